// The supplied style sheet in a real browser, light and dark: every text on the page,
// also while hovered, focused or visited, stands out from what is behind it by a
// contrast of at least 4.5:1.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { pathToFileURL } = require("node:url");
const { Browser } = require("../support/chromium.js");

const EXE = process.env.MIREL_EXE;
const CSS = path.join(__dirname, "../../resources/user/main.css");

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-pagecolours-"));
test.after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// A page with every kind of text the page has: heading, sections (one with the style
// name the Favorites import gives), links, the search field, a footer with a link.
function writePage() {
  fs.copyFileSync(EXE, path.join(scratch, "mirel"));
  fs.chmodSync(path.join(scratch, "mirel"), 0o755);
  fs.copyFileSync(CSS, path.join(scratch, "main.css"));
  const lines = ["[News]", "https://a.example/|Alpha|First", "https://b.example/", "[Favorites|ie]", "https://c.example/|Gamma", "[Misc]"];
  fs.writeFileSync(path.join(scratch, "main.tex"), lines.map((l) => l + "\r\n").join(""));
  const page = path.join(scratch, "links.htm");
  const ini = ["[Main]", "File=" + page, "Title=My links", "Foot=Made by <a href=https://d.example/>me</a>", "Col=2", "PageSearch=1", ""];
  fs.writeFileSync(path.join(scratch, "mirel.ini"), ini.join("\r\n"));
  execFileSync(path.join(scratch, "mirel"), ["-start"]);
  return page;
}

// In the page: the colour behind an element (the backgrounds of the element and its
// parents, laid over the canvas), and the elements that show text, each marked.
const IN_PAGE = `
  window.mirelRgba = (text) => {
    const n = text.match(/[0-9.]+/g).map(Number);
    return { r: n[0], g: n[1], b: n[2], a: n.length > 3 ? n[3] : 1 };
  };
  window.mirelBehind = (el) => {
    const probe = document.createElement("div");
    probe.style.background = "Canvas";
    document.documentElement.append(probe);
    const canvas = mirelRgba(getComputedStyle(probe).backgroundColor);
    probe.remove();
    const layers = [];
    for (let e = el; e; e = e.parentElement) {
      const c = mirelRgba(getComputedStyle(e).backgroundColor);
      if (c.a > 0) layers.push(c);
      if (c.a === 1) break;
    }
    let out = layers.length && layers[layers.length - 1].a === 1 ? layers.pop() : canvas;
    for (const c of layers.reverse())
      out = { r: c.r * c.a + out.r * (1 - c.a), g: c.g * c.a + out.g * (1 - c.a), b: c.b * c.a + out.b * (1 - c.a), a: 1 };
    return out;
  };
  document.querySelector("input.search").value = "typed";
  [...document.body.querySelectorAll("*")]
    .filter((el) => el.getClientRects().length > 0 && !["SCRIPT", "STYLE"].includes(el.tagName) &&
      (el.tagName === "INPUT" || [...el.childNodes].some((n) => n.nodeType === 3 && /\\S/.test(n.data))))
    .map((el) => {
      el.dataset.mirelText = el.tagName.toLowerCase() + (el.className ? "." + el.className : "") +
        (el.textContent.trim() ? " " + JSON.stringify(el.textContent.trim().slice(0, 20)) : "");
      return el.dataset.mirelText;
    });
`;

// Each text's colour, and the colour behind it, in every state a link can be in (the
// browser is made to take each state as the user's pointer, focus or history would).
async function textPairs(tab) {
  await tab.evaluate(IN_PAGE);
  await tab.send("DOM.enable");
  await tab.send("CSS.enable");
  const { root } = await tab.send("DOM.getDocument", {});
  const { nodeIds } = await tab.send("DOM.querySelectorAll", { nodeId: root.nodeId, selector: "[data-mirel-text]" });
  const pairs = [];
  for (const nodeId of nodeIds) {
    const { attributes } = await tab.send("DOM.getAttributes", { nodeId });
    const what = attributes[attributes.indexOf("data-mirel-text") + 1];
    const { object } = await tab.send("DOM.resolveNode", { nodeId });
    for (const state of [[], ["hover"], ["focus"], ["visited"]]) {
      await tab.send("CSS.forcePseudoState", { nodeId, forcedPseudoClasses: state });
      const { computedStyle } = await tab.send("CSS.getComputedStyleForNode", { nodeId });
      const fg = computedStyle.find((p) => p.name === "color").value;
      const { result } = await tab.send("Runtime.callFunctionOn", {
        objectId: object.objectId,
        functionDeclaration: "function () { return mirelBehind(this); }",
        returnByValue: true,
      });
      pairs.push({ what: what + (state.length ? ":" + state[0] : ""), fg: rgba(fg), bg: result.value });
    }
    await tab.send("CSS.forcePseudoState", { nodeId, forcedPseudoClasses: [] });
  }
  const body = await tab.evaluate("mirelBehind(document.body)");
  return { pairs, body };
}

const rgba = (text) => {
  const n = text.match(/[0-9.]+/g).map(Number);
  return { r: n[0], g: n[1], b: n[2], a: n.length > 3 ? n[3] : 1 };
};

const luminance = ({ r, g, b }) => {
  const lin = (c) => ((c /= 255) <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
};
const contrast = (x, y) => {
  const [hi, lo] = [luminance(x), luminance(y)].sort((p, q) => q - p);
  return (hi + 0.05) / (lo + 0.05);
};

test("every text colour of the supplied style sheet reads well, light and dark", async (t) => {
  const page = writePage();
  const browser = new Browser();
  t.after(() => browser.close());
  const seen = {};
  for (const scheme of ["light", "dark"]) {
    const tab = await browser.open(pathToFileURL(page).href, (tab) =>
      tab.send("Emulation.setEmulatedMedia", { features: [{ name: "prefers-color-scheme", value: scheme }] }));
    const { pairs, body } = await textPairs(tab);
    seen[scheme] = luminance(body);
    const whats = pairs.map((p) => p.what);
    for (const expected of ["h1.h1", "h2.h2", "h2.ieh2", "a ", "p.foot", "input.search", 'a "Alpha":visited', 'a "me":hover'])
      assert.ok(whats.some((w) => w.startsWith(expected)), `${scheme}: no ${expected} among ${whats.join(", ")}`);
    const poor = pairs
      .map((p) => ({ ...p, ratio: contrast(p.fg, p.bg) }))
      .filter((p) => p.ratio < 4.5)
      .map((p) => `${p.what}: ${p.ratio.toFixed(2)} (${JSON.stringify(p.fg)} on ${JSON.stringify(p.bg)})`);
    assert.deepEqual(poor, [], scheme + " scheme");
  }
  assert.ok(seen.light > 0.8 && seen.dark < 0.05, `light ${seen.light}, dark ${seen.dark}: the dark scheme is dark`);
});
