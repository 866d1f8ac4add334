// The page's static texts in the catalogue's source language, written in at
// build time from the core itself (the same module the page loads, run
// here under node), so that the page reads right before the core has
// loaded, and the failure messages in every language for when it cannot.

import { createRequire } from 'node:module';

function escaped(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

// Every data-text element gets its text as content (it holds nothing
// else), every data-label its aria-label, every data-alt its alt.
function filled(html, text) {
  return html
    .replace(/<(\w+)([^>]*\sdata-text="([^"]+)"[^>]*)><\/\1>/g,
      (_, tag, attributes, key) => `<${tag}${attributes}>${escaped(text(key))}</${tag}>`)
    .replace(/\sdata-label="([^"]+)"/g, (whole, key) => `${whole} aria-label="${escaped(text(key))}"`)
    .replace(/\sdata-alt="([^"]+)"/g, (whole, key) => `${whole} alt="${escaped(text(key))}"`);
}

export async function withTexts(html, corePath) {
  const require = createRequire(import.meta.url);
  const core = await require(corePath)();
  const languages = core.languages();
  // The long language is accepted from the address but offered nowhere.
  const accepted = [...languages, core.longLanguage()];
  const failures = { languages, accepted, texts: {} };
  for (const language of accepted) {
    const texts = new core.Texts(language, '.');
    failures.texts[language] = Object.fromEntries(['page.failure.noWasm', 'page.failure.start']
      .map((key) => [key, texts.text(key, {})]));
    texts.delete();
  }
  const source = new core.Texts(languages[0], '.');
  const text = (key) => {
    const words = source.text(key, {});
    if (words === `[${key}]`)
      throw new Error(`the catalogue has no text ${key}`);
    return words;
  };
  let result = filled(html, text).replace('<html lang="de">', `<html lang="${languages[0]}">`);
  result = result.replace('<script type="application/json" id="FailureTexts">{}</script>',
    `<script type="application/json" id="FailureTexts">${JSON.stringify(failures).replace(/</g, '\\u003c')}</script>`);
  source.delete();
  return result;
}
