// The page's words, all from the core's catalogue: the language chosen,
// the decimal separator that goes with it, and the static texts of the
// page put in place. An element names its text by key: data-text for its
// content, data-label for its accessible name, data-alt for a picture's
// alternative text. The build fills in the source language's texts, so
// the page reads right before the core has loaded.

const StoredLanguage = 'lenssim-language';

// The language asked for in the address (?lang=en), else the one chosen
// before on this browser, else the catalogue's source language; only
// languages the core accepts count.
export function chosenLanguage(languages) {
  const asked = new URLSearchParams(window.location.search).get('lang');
  if (asked && languages.includes(asked))
    return asked;
  let stored = null;
  try {
    stored = window.localStorage.getItem(StoredLanguage);
  } catch {
    // Storage may be switched off; the choice then lasts as long as the page.
  }
  return stored && languages.includes(stored) ? stored : languages[0];
}

export function keepLanguage(language) {
  try {
    window.localStorage.setItem(StoredLanguage, language);
  } catch {
    // As above.
  }
}

// The browser's decimal separator. Looking it up loads the browser's number
// formats, which takes a slow laptop a fifth of a second; the page's helper
// thread (helper.js) looks it up while the page opens.
export function lookUpSeparator() {
  const part = new Intl.NumberFormat().formatToParts(1.5).find((p) => p.type === 'decimal');
  return part ? part.value : '.';
}

// German follows the browser's decimal separator (browserSeparator), as the
// desktop window follows the system's; every other language writes numbers
// its own way, as its catalogue says.
export function decimalSeparator(core, language, browserSeparator) {
  return language === core.languages()[0] ? browserSeparator : core.ownDecimalPoint(language);
}

// The pictures with words drawn in, in the language's version where the
// build gave one (data-sources: the pictures by language).
function localisePictures(root, language) {
  for (const image of root.querySelectorAll('img[data-sources]')) {
    image.dataset.source ??= image.getAttribute('src');
    const wanted = JSON.parse(image.dataset.sources)[language] ?? image.dataset.source;
    if (image.getAttribute('src') !== wanted)
      image.src = wanted;
  }
}

export function localise(root, texts, language) {
  document.documentElement.lang = language;
  localisePictures(root, language);
  for (const element of root.querySelectorAll('[data-text]'))
    element.textContent = texts.text(element.dataset.text, {});
  for (const element of root.querySelectorAll('[data-label]'))
    element.setAttribute('aria-label', texts.text(element.dataset.label, {}));
  for (const element of root.querySelectorAll('[data-alt]'))
    element.alt = texts.text(element.dataset.alt, {});
}
