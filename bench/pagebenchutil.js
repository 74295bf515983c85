// What the page benchmarks share: a catalogue of real-looking links, and the figures.
"use strict";

// Words for addresses, titles and descriptions: a table, so no two links are alike
// and no search is flattered by one repeated text.
const WORDS = ("news weather maps mail music video photo travel books recipes garden code " +
  "science sport market bank school library museum theatre cinema radio forum shop " +
  "health cars homes jobs games film poetry history nature ocean mountain river city " +
  "design art craft coffee tea bread wine cheese tools repair energy solar wind rail").split(" ");
const TLDS = ["example", "test", "invalid", "localhost"];

function word(i) {
  return WORDS[i % WORDS.length];
}

// `links` links in sections of 50, with a description on every third link.
function catalogueLines(links) {
  const lines = [];
  for (let i = 0; i < links; i++) {
    if (i % 50 === 0) lines.push(`[${word(i / 50)} ${word(i / 50 + 7)} ${i / 50}]`);
    const a = word(i * 7), b = word(i * 13 + 3), c = word(i * 31 + 5);
    const address = `https://${a}${i}.${TLDS[i % TLDS.length]}/${b}/${c}.html`;
    const title = `${a[0].toUpperCase()}${a.slice(1)} ${b} ${c} ${i}`;
    lines.push(i % 3 === 0 ? `${address}|${title}|All about ${c} and ${a}` : `${address}|${title}`);
  }
  return lines;
}

function median(xs) {
  const s = [...xs].sort((p, q) => p - q);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}

// "min-max".
function spread(xs, digits = 1) {
  return `${Math.min(...xs).toFixed(digits)}-${Math.max(...xs).toFixed(digits)}`;
}

module.exports = { catalogueLines, median, spread };
