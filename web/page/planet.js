// "Planet": a second mass beside the lens. On and off; the mass ratio q on
// a logarithmic slider, the separation s and the angle of the lens axis;
// and the core's presets, each of which also sets the passage's height and
// the star behind the lens. Every change reaches the core at once and
// wipes the display as a lens move does.

export class PlanetPanel {
  constructor(form) {
    this.form = form;
    const { core, limits, el } = form;
    this.presets = core.planetPresets();
    el.PlanetQ.min = String(Math.log10(limits.minMassRatio));
    el.PlanetQ.max = String(Math.log10(limits.maxMassRatio));
    el.PlanetS.min = String(limits.minSeparation);
    el.PlanetS.max = String(limits.maxSeparation);
    el.PlanetAngle.min = '0';
    el.PlanetAngle.max = String(limits.maxAngle);
    this.presets.forEach((preset, k) => {
      const option = new Option(form.texts.text(preset.nameKey, {}), String(k));
      option.dataset.text = preset.nameKey;
      el.PlanetPreset.add(option);
    });
    el.PlanetOn.addEventListener('change', () => this.changed());
    // The slider holds q's logarithm, rounded to its step; q itself is
    // kept whole, so that a preset's q is exactly the preset's.
    el.PlanetQ.addEventListener('input', () => {
      this.massRatio = Number((10 ** Number(el.PlanetQ.value)).toPrecision(3));
      this.changed();
    });
    el.PlanetS.addEventListener('input', () => this.changed());
    el.PlanetAngle.addEventListener('input', () => this.changed());
    el.PlanetPreset.addEventListener('change', () => this.choose(el.PlanetPreset.value));
    this.reset();
  }

  // Off, at the Jupiter-like planet's values.
  reset() {
    const jupiter = this.presets.find((preset) => preset.nameKey === 'planet.preset.jupiter') ?? this.presets[0];
    this.set(jupiter);
    this.form.el.PlanetOn.checked = false;
    this.form.el.PlanetPreset.value = '';
    this.showValues();
    this.form.core.setPlanet(this.form.state, false, this.massRatio, jupiter.separation, jupiter.angle);
  }

  set({ massRatio, separation, angle }) {
    const { el } = this.form;
    this.massRatio = massRatio;
    el.PlanetQ.value = String(Math.log10(massRatio));
    el.PlanetS.value = String(separation);
    el.PlanetAngle.value = String(angle);
  }

  get setting() {
    const { el } = this.form;
    return {
      on: el.PlanetOn.checked, massRatio: this.massRatio,
      separation: Number(el.PlanetS.value), angle: Number(el.PlanetAngle.value),
    };
  }

  // The planet the core holds, null when off.
  get active() {
    const setting = this.setting;
    return setting.on ? setting : null;
  }

  changed() {
    this.form.el.PlanetPreset.value = '';
    this.apply();
  }

  apply() {
    this.showValues();
    this.form.changePlanet(this.setting);
  }

  // A preset: the planet on at its values, the passage's height and its star.
  choose(value) {
    const preset = this.presets[Number(value)];
    if (value === '' || !preset)
      return;
    const { el } = this.form;
    this.set(preset);
    el.PlanetOn.checked = true;
    this.form.scrollBar2.moveTo(preset.scrollY);
    this.form.pictures.pick(preset.smallStar ? 'kleinerstern' : 'stern');
    this.apply();
    el.PlanetPreset.value = value;
  }

  showValues() {
    const { core, texts, el } = this.form;
    const { massRatio, separation, angle } = this.setting;
    const show = (output, slider, text) => {
      output.textContent = text;
      slider.setAttribute('aria-valuetext', text);
    };
    show(el.PlanetQValue, el.PlanetQ, core.massRatioText(texts, massRatio));
    show(el.PlanetSValue, el.PlanetS, texts.number(separation, 2));
    show(el.PlanetAngleValue, el.PlanetAngle, texts.text('page.planet.angle.value', { value: texts.number(angle, 0) }));
    for (const option of el.PlanetPreset.options)
      if (option.dataset.text)
        option.textContent = texts.text(option.dataset.text, {});
  }
}
