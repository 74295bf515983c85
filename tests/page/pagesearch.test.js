// The page's search field: `mirel -start` writes a page with [Main] PageSearch=1, and
// its inline script, run over a stand-in for the browser's document built from that
// page, hides the links that do not hold what is typed.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const vm = require("node:vm");
const { execFileSync } = require("node:child_process");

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

// Writes the page of a catalogue in a fresh portable program folder.
function writePage(lines, iniLines) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-pagesearch-"));
  fs.copyFileSync(EXE, path.join(dir, "mirel"));
  fs.chmodSync(path.join(dir, "mirel"), 0o755);
  fs.writeFileSync(path.join(dir, "main.tex"), cp1251(lines.map((l) => l + "\r\n").join("")));
  const page = path.join(dir, "links.htm");
  fs.writeFileSync(path.join(dir, "mirel.ini"), ["[Main]", "File=" + page, ...iniLines, ""].join("\r\n"));
  execFileSync(path.join(dir, "mirel"), ["-start"]);
  const text = new TextDecoder("windows-1251").decode(fs.readFileSync(page));
  fs.rmSync(dir, { recursive: true, force: true });
  return text;
}

// The document as the script sees it: the section cells of the table, their anchors,
// each followed by its <br>.
function documentOf(page) {
  const cells = [];
  for (const [cell] of page.matchAll(/<td[^>]*>.*?<\/td>/g)) {
    const anchors = [];
    for (const [, attrs, text] of cell.matchAll(/<a ([^>]*)>(.*?)<\/a><br>/g)) {
      const href = (attrs.match(/href=([^ >]*)/) || [])[1];
      const title = (attrs.match(/title="([^"]*)"/) || [])[1];
      const br = { nodeName: "BR", style: { display: "" } };
      anchors.push({
        textContent: text,
        style: { display: "" },
        nextSibling: br,
        getAttribute: (name) => (name === "href" ? href : name === "title" ? title : undefined) ?? null,
      });
    }
    cells.push({ style: { display: "" }, anchors, getElementsByTagName: (t) => (t === "a" ? anchors : []) });
  }
  return {
    cells,
    querySelectorAll: (selector) => {
      assert.equal(selector, "table.table td");
      return cells;
    },
  };
}

function shown(doc) {
  const out = [];
  for (const cell of doc.cells) {
    if (cell.style.display === "none") continue;
    for (const a of cell.anchors) {
      assert.equal(a.nextSibling.style.display, a.style.display, "the <br> goes with its link");
      if (a.style.display !== "none") out.push(a.textContent);
    }
  }
  return out;
}

const catalogue = [
  "[Новости]",
  "https://news.example/|Новости дня|Главное",
  "https://weather.example/|Погода",
  "[Разное]",
  "https://x.example/|Misc|НОВОСТИ спорта",
  "https://maps.example/|Maps",
  "[Пусто]",
];

test("typing filters the links without regard to case, Cyrillic included", () => {
  const page = writePage(catalogue, ["PageSearch=1", "Col=2"]);
  const lines = page.split("\r\n");
  const body = lines.indexOf('<body class="body">');
  assert.ok(body > 0);
  assert.match(lines[body + 1], /^<div class="search"><input type="search"[^>]* oninput="mirelFilter\(this\.value\)"><\/div>$/);
  const script = page.slice(page.indexOf("<script>") + 8, page.indexOf("</script>"));
  assert.match(script, /^[\x00-\x7f]*$/, "ASCII only, for every code page");

  const doc = documentOf(page);
  const context = vm.createContext({ document: doc });
  vm.runInContext(script, context);
  const all = ["Новости дня", "Погода", "Misc", "Maps", ""];
  assert.deepEqual(shown(doc), all);

  context.mirelFilter("новости"); // title of one, description of another
  assert.deepEqual(shown(doc), ["Новости дня", "Misc"]);
  assert.equal(doc.cells[2].style.display, "none", "a section without a match is hidden");
  assert.equal(doc.cells[3].style.display, "none", "so is the filler cell");

  context.mirelFilter("MAPS.EXAMPLE"); // the address
  assert.deepEqual(shown(doc), ["Maps"]);
  context.mirelFilter("nothing like it");
  assert.deepEqual(shown(doc), []);
  context.mirelFilter("");
  assert.deepEqual(shown(doc), all);
});

test("without the key the page has no search field", () => {
  const page = writePage(catalogue, ["Col=2"]);
  assert.equal(page.includes("<script>"), false);
  assert.equal(page.includes("mirelFilter"), false);
  assert.equal(writePage(catalogue, ["Col=2", "PageSearch=0"]), page);
});
