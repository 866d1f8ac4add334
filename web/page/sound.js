// "Ton": during a passage a tone whose pitch follows the amplification,
// as the core reckons it (toneFrequency). Off at first; the audio context
// is made when it is first switched on, by the user's own click, as
// browsers ask.

const Volume = 0.06;

export class Tone {
  constructor(core, button) {
    this.core = core;
    this.button = button;
    this.on = false;
    this.context = null;
    this.oscillator = null;
    button.addEventListener('click', () => this.switchOn(!this.on));
  }

  switchOn(on) {
    this.on = on;
    this.button.setAttribute('aria-pressed', String(on));
    if (!on) {
      this.silence();
      return;
    }
    this.context ??= new AudioContext();
    this.context.resume();
  }

  // A step of a passage with its measured amplification.
  follow(amplification) {
    if (!this.on)
      return;
    if (!this.oscillator) {
      const gain = this.context.createGain();
      gain.gain.value = Volume;
      gain.connect(this.context.destination);
      this.oscillator = this.context.createOscillator();
      this.oscillator.type = 'sine';
      this.oscillator.connect(gain);
      this.oscillator.start();
    }
    this.oscillator.frequency.setValueAtTime(this.core.toneFrequency(amplification), this.context.currentTime);
  }

  // The passage stopped or ended.
  silence() {
    if (!this.oscillator)
      return;
    this.oscillator.stop();
    this.oscillator.disconnect();
    this.oscillator = null;
  }
}
