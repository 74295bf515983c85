// The page's search field in a real browser: `mirel -start` writes a page with
// [Main] PageSearch=1, headless Chromium opens it from file://, the test types into
// the field and presses keys through the DevTools protocol (over a pipe, no network
// port) and reads which links the page still shows.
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

const cp1251 = (text) => {
  // Enough of windows-1251 for the test's text: ASCII and the Cyrillic letters.
  const out = [];
  for (const ch of text) {
    const c = ch.codePointAt(0);
    if (c < 0x80) out.push(c);
    else if (c >= 0x410 && c <= 0x44f) out.push(c - 0x410 + 0xc0);
    else throw new Error("not in the test's code page: " + ch);
  }
  return Buffer.from(out);
};

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-pagesearch-"));
test.after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// Writes the page of a catalogue in a fresh portable program folder; its path.
function writePage(lines, iniLines) {
  const dir = fs.mkdtempSync(path.join(scratch, "folder-"));
  fs.copyFileSync(EXE, path.join(dir, "mirel"));
  fs.chmodSync(path.join(dir, "mirel"), 0o755);
  fs.writeFileSync(path.join(dir, "main.tex"), cp1251(lines.map((l) => l + "\r\n").join("")));
  const page = path.join(dir, "links.htm");
  fs.writeFileSync(path.join(dir, "mirel.ini"), ["[Main]", "File=" + page, ...iniLines, ""].join("\r\n"));
  execFileSync(path.join(dir, "mirel"), ["-start"]);
  return page;
}

// What the page shows: per section cell on screen, its heading and the texts of its
// links on screen; whether each <br> shows exactly when its link does; the field's
// text and whether it has the focus; the text of the link the arrow keys chose.
function shown(tab) {
  return tab.evaluate(`(() => {
    const onScreen = (e) => e.getClientRects().length > 0;
    const cells = [...document.querySelectorAll("table.table td")].filter(onScreen);
    const brsFollow = [...document.querySelectorAll("a")].every(
      (a) => a.nextSibling?.nodeName !== "BR" ||
        getComputedStyle(a.nextSibling).display === getComputedStyle(a).display);
    const field = document.querySelector("input.search");
    const chosen = [...document.querySelectorAll("a.mirel-chosen")];
    return {
      cells: cells.map((td) => [td.querySelector("h2")?.textContent ?? "",
                                ...[...td.querySelectorAll("a")].filter(onScreen).map((a) => a.textContent)]),
      brsFollow,
      field: field?.value,
      focused: document.activeElement === field,
      chosen: chosen.map((a) => a.textContent + (getComputedStyle(a).outlineStyle === "solid" ? "" : " (unmarked)")),
    };
  })()`);
}

// Runs `act` (keys sent to the page) and waits until the field has had its input
// event, so the page's own handler has run.
async function typed(tab, act) {
  await tab.evaluate(`window.mirelTyped = new Promise((done) =>
    document.querySelector("input.search").addEventListener("input", () => done(), { once: true }));
    undefined`);
  await act();
  await tab.evaluate("window.mirelTyped");
}

// The field gets the focus, its text is selected and `text` typed over it.
async function typeInField(tab, text) {
  await tab.evaluate(`document.querySelector("input.search").focus(), document.querySelector("input.search").select()`);
  await typed(tab, () => tab.send("Input.insertText", { text }));
}

// Everything in the field deleted, as with Backspace over the selection.
async function clearField(tab) {
  await tab.evaluate(`document.querySelector("input.search").focus(), document.querySelector("input.search").select()`);
  await typed(tab, () => tab.key("Backspace"));
}

// Each character typed as a key of the keyboard, wherever the focus is.
async function typeKeys(tab, text) {
  for (const ch of text) await typed(tab, () => tab.key(ch));
}

const catalogue = [
  "[Новости]",
  "https://news.example/|Новости дня|Главное",
  "https://weather.example/|Погода",
  "[Разное]",
  "https://x.example/|Misc|новости спорта",
  "https://maps.example/|Maps",
  "[Пусто]",
];

// Three sections in two columns: the second row is "Пусто" (whose empty link the page
// writes as an empty anchor) and its filler cell.
const all = [
  ["Новости", "Новости дня", "Погода"],
  ["Разное", "Misc", "Maps"],
  ["Пусто", ""],
  ["\u00a0"],
];

test("typing in the page's search field filters the links", async (t) => {
  const page = writePage(catalogue, ["PageSearch=1", "Col=2"]);
  const text = fs.readFileSync(page, "latin1");
  const script = text.slice(text.indexOf("<script>") + 8, text.indexOf("</script>"));
  assert.match(script, /^[\x00-\x7f]+$/, "the script is ASCII, the same in every code page");

  const browser = new Browser();
  t.after(() => browser.close());
  const tab = await browser.open(pathToFileURL(page).href);
  assert.deepEqual(await shown(tab), { cells: all, brsFollow: true, field: "", focused: false, chosen: [] });

  const cases = [
    // What is typed, then the cells and links on screen.
    {
      what: "a Latin word, in the title",
      typed: "Maps",
      cells: [["Разное", "Maps"]],
    },
    {
      what: "a Latin word in another case, in the address",
      typed: "WEATHER.EXAMPLE",
      cells: [["Новости", "Погода"]],
    },
    {
      what: "Cyrillic in another case: a title and a description",
      typed: "НОВОСТИ",
      cells: [
        ["Новости", "Новости дня"],
        ["Разное", "Misc"],
      ],
    },
    { what: "no match hides every link and section", typed: "nothing like it", cells: [] },
  ];
  for (const c of cases) {
    await typeInField(tab, c.typed);
    assert.deepEqual(await shown(tab), { cells: c.cells, brsFollow: true, field: c.typed, focused: true, chosen: [] }, c.what);
  }

  await clearField(tab);
  assert.deepEqual(await shown(tab), { cells: all, brsFollow: true, field: "", focused: true, chosen: [] }, "clearing shows all");
});

test("without the key the page has no search field", () => {
  const page = fs.readFileSync(writePage(catalogue, ["Col=2"]));
  assert.equal(page.includes("<script>"), false);
  assert.equal(page.includes("mirelFilter"), false);
  assert.deepEqual(fs.readFileSync(writePage(catalogue, ["Col=2", "PageSearch=0"])), page);
});

// Pages for the links to open: files beside the page, so nothing leaves the machine.
function targets(names) {
  const dir = fs.mkdtempSync(path.join(scratch, "targets-"));
  const urls = {};
  for (const n of names) {
    fs.writeFileSync(path.join(dir, n + ".htm"), `<title>${n}</title>${n}`);
    urls[n] = pathToFileURL(path.join(dir, n + ".htm")).href;
  }
  return urls;
}

test("the keyboard drives the page's search", async (t) => {
  const url = targets(["alpha", "beta", "gamma"]);
  const page = writePage(
    ["[Tools]", url.alpha + "|Alpha tools", url.beta + "|Beta tools", "[Reading]", url.gamma + "|Gamma news|tools of the trade", "https://other.example/|Other"],
    ["PageSearch=1", "Col=2"],
  );
  const browser = new Browser();
  t.after(() => browser.close());
  const tab = await browser.open(pathToFileURL(page).href);
  const everything = [["Tools", "Alpha tools", "Beta tools"], ["Reading", "Gamma news", "Other"]];
  const tools = [["Tools", "Alpha tools", "Beta tools"], ["Reading", "Gamma news"]];
  const state = (cells, field, chosen = [], focused = true) => ({ cells, brsFollow: true, field, focused, chosen });

  await typeKeys(tab, "to");
  assert.deepEqual(await shown(tab), state(tools, "to"), "typing on the page types into the field");

  const arrows = [
    // Key, then the link chosen (marked with an outline).
    ["ArrowDown", "Alpha tools"],
    ["ArrowDown", "Beta tools"],
    ["ArrowDown", "Gamma news"],
    ["ArrowDown", "Alpha tools"],
    ["ArrowUp", "Gamma news"],
  ];
  for (const [key, chosen] of arrows) {
    await tab.press(key);
    assert.deepEqual(await shown(tab), state(tools, "to", [chosen]), key + " to " + chosen);
  }
  await typeKeys(tab, "o");
  assert.deepEqual(await shown(tab), state(tools, "too"), "typing again drops the choice");

  await tab.press("Escape");
  assert.deepEqual(await shown(tab), state(everything, ""), "Esc empties the field and shows all");

  await typeKeys(tab, "zz");
  await tab.evaluate("document.activeElement.blur()");
  await tab.press("/");
  assert.deepEqual(await shown(tab), state([], "zz"), '"/" focuses the field and types nothing');
  await typeKeys(tab, "/");
  assert.equal((await shown(tab)).field, "zz/", 'in the field "/" is typed');
  await tab.evaluate("document.activeElement.blur()");
  await tab.press("Escape");
  assert.deepEqual(await shown(tab), state(everything, "", [], false), "Esc outside the field empties it too");
  await tab.press("ArrowDown");
  assert.deepEqual(await shown(tab), state(everything, "", [], false), "arrows outside the field choose nothing");
});

test("Enter opens the first link shown or the one chosen", async (t) => {
  const url = targets(["alpha", "beta", "gamma"]);
  const lines = ["[Tools]", url.alpha + "|Alpha tools", url.beta + "|Beta tools", "[Reading]", url.gamma + "|Gamma"];
  const browser = new Browser();
  t.after(() => browser.close());
  await browser.send("Target.setDiscoverTargets", { discover: true });
  const cases = [
    // Settings, keys typed (arrows by name), the page that opens, and whether in a new tab.
    { what: "the first link shown", ini: [], keys: ["tools"], opens: url.alpha, newTab: false },
    { what: "the link chosen", ini: [], keys: ["tools", "ArrowDown", "ArrowDown"], opens: url.beta, newTab: false },
    { what: "with the field empty", ini: [], keys: [], opens: url.alpha, newTab: false },
    { what: "the page's target", ini: ["Target=_blank"], keys: ["gam"], opens: url.gamma, newTab: true },
  ];
  for (const c of cases) {
    const page = writePage(lines, ["PageSearch=1", ...c.ini]);
    const tab = await browser.open(pathToFileURL(page).href);
    for (const k of c.keys) {
      if (k.startsWith("Arrow")) await tab.press(k);
      else await typeKeys(tab, k);
    }
    const opened = c.newTab
      ? browser.event("Target.targetInfoChanged", undefined, (p) => p.targetInfo.url === c.opens)
      : tab.event("Page.frameNavigated", (p) => !p.frame.parentId);
    if (!c.keys.length) await tab.evaluate('document.querySelector("input.search").focus()');
    await tab.key("Enter");
    const target = await opened;
    assert.equal(c.newTab ? target.targetInfo.url : target.frame.url, c.opens, c.what);
    await browser.send("Target.closeTarget", { targetId: tab.targetId });
  }
});

test("on a large page each key filters the top at once and the rest after it", async (t) => {
  // 3,000 links: more than one key changes at once, so the rest of the page follows
  // in later frames, and keys typed meanwhile start again from the top.
  const words = ["north", "west", "river", "news", "maps", "wind", "tea", "art"];
  const lines = [];
  const links = [];
  for (let i = 0; i < 3000; i++) {
    if (i % 50 === 0) lines.push(`[Section ${i / 50}]`);
    const title = `${words[i % 8]} ${words[(i * 3 + 1) % 8]} ${i}`;
    const address = `https://${words[(i * 5 + 2) % 8]}${i}.example/`;
    lines.push(`${address}|${title}`);
    links.push({ title, hay: `${title} ${address} `.toLowerCase(), section: Math.floor(i / 50) });
  }
  const page = writePage(lines, ["PageSearch=1", "Col=3"]);
  const browser = new Browser();
  t.after(() => browser.close());
  const tab = await browser.open(pathToFileURL(page).href);
  const settled = () =>
    tab.evaluate(`new Promise((done) => {
      const field = document.querySelector("input.search");
      if (field.getAttribute("data-filtering") !== "1") return done();
      new MutationObserver((_, o) => {
        if (field.getAttribute("data-filtering") === "1") return;
        o.disconnect();
        done();
      }).observe(field, { attributes: true });
    })`);
  const expected = (q) => {
    const on = links.filter((l) => l.hay.includes(q));
    const sections = [...new Set(on.map((l) => l.section))];
    return sections.map((s) => [`Section ${s}`, ...on.filter((l) => l.section === s).map((l) => l.title)]);
  };
  const cases = [
    // Keys sent one after the other, each handled before the next but without waiting
    // for the page to finish; then the text and what the page shows once it has.
    { keys: "ri", field: "ri" },
    { keys: "\b\bwe", field: "we" },
    { keys: "s", field: "wes" },
    { keys: "\b\b\bnews 1", field: "news 1" },
    { keys: "\b\b\b\b\b\b", field: "" },
  ];
  for (const c of cases) {
    for (const ch of c.keys) await typed(tab, () => tab.key(ch === "\b" ? "Backspace" : ch));
    await settled();
    const s = await shown(tab);
    assert.equal(s.field, c.field);
    assert.deepEqual(s.cells, expected(c.field), `after "${c.keys}"`);
    assert.ok(s.brsFollow);
  }
});
