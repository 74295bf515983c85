#!/usr/bin/env node
// The page in a real browser at 1,000, 10,000 and 100,000 links, in headless Chromium
// (the one the tests use), over file:// from a disk folder:
// - load: the browser's own time from the start of the navigation to the load event,
//   against the same bytes opened as a plain text file (the floor: reading and showing
//   them without any markup), paired round by round, the order swapped each round;
// - key: one key typed into the search field, from the key's event to the frame that
//   shows the top of the page filtered (the script, style and layout; the frame's
//   budget is 16 ms), for the first key of a page and the keys after; and to the
//   whole page filtered, which the page does in the frames that follow.
//
//   node bench/page_bench.js [MIREL_EXE] [--sizes=1000,10000,100000] [--rounds=9]
//
// The folder is $MIREL_BENCH_DIR or /var/tmp (never a memory-backed folder: the page is read from a
// disk as a user's is).
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { pathToFileURL } = require("node:url");
const { Browser } = require("../tests/support/chromium.js");
const { catalogueLines, median, spread } = require("./pagebenchutil.js");

const args = process.argv.slice(2);
const option = (name, def) => (args.find((a) => a.startsWith(`--${name}=`)) ?? `=${def}`).split("=")[1];
const EXE = path.resolve(args.find((a) => !a.startsWith("--")) ?? "build/mirel");
const SIZES = option("sizes", "1000,10000,100000").split(",").map(Number);
const ROUNDS = Number(option("rounds", 9));
const ROOT = fs.mkdtempSync(path.join(process.env.MIREL_BENCH_DIR || "/var/tmp", "mirel-pagebench-"));

function writePage(links) {
  const dir = fs.mkdtempSync(path.join(ROOT, `folder-${links}-`));
  fs.copyFileSync(EXE, path.join(dir, "mirel"));
  fs.chmodSync(path.join(dir, "mirel"), 0o755);
  fs.copyFileSync(path.join(__dirname, "../resources/user/main.css"), path.join(dir, "main.css"));
  fs.writeFileSync(path.join(dir, "main.tex"), catalogueLines(links).map((l) => l + "\r\n").join(""));
  const page = path.join(dir, "links.htm");
  fs.writeFileSync(path.join(dir, "mirel.ini"), ["[Main]", "File=" + page, "Col=3", "PageSearch=1", ""].join("\r\n"));
  execFileSync(path.join(dir, "mirel"), ["-start"]);
  const text = path.join(dir, "links.txt");
  fs.copyFileSync(page, text);
  return { page, text, bytes: fs.statSync(page).size };
}

// The browser's time to the load event of a fresh tab showing `file`, in ms.
async function loadTime(browser, file) {
  const tab = await browser.open(pathToFileURL(file).href);
  const ms = await tab.evaluate(`performance.getEntriesByType("navigation")[0].loadEventStart`);
  await browser.send("Target.closeTarget", { targetId: tab.targetId });
  return ms;
}

// Each key typed (the focus outside the field first): the time from its event to the
// frame that shows the top of the page filtered (the links filtered at once, laid out
// again), and to the whole page filtered and laid out.
async function keyTimes(browser, page, keys) {
  const tab = await browser.open(pathToFileURL(page).href);
  await tab.evaluate(`(() => {
    const field = document.querySelector("input.search");
    window.mirelKeys = [];
    const key = () => window.mirelKeys[window.mirelKeys.length - 1];
    window.addEventListener("keydown", (e) => window.mirelKeys.push({ start: e.timeStamp }), true);
    field.addEventListener("input", () => {
      document.body.offsetHeight;  // the layout the change needs
      key().frame = performance.now() - key().start;
    });
    new MutationObserver(() => {
      if (field.getAttribute("data-filtering") !== "0") return;
      document.body.offsetHeight;
      key().all = performance.now() - key().start;
      window.mirelDone?.();
    }).observe(field, { attributes: true, attributeFilter: ["data-filtering"] });
  })()`);
  for (const k of keys) {
    await tab.evaluate(`window.mirelTyped = new Promise((done) => (window.mirelDone = done)); undefined`);
    await tab.key(k);
    await tab.evaluate("window.mirelTyped");
  }
  const times = await tab.evaluate("window.mirelKeys");
  const shown = await tab.evaluate(`[...document.querySelectorAll("table.table a")].filter((a) => a.style.display !== "none").length`);
  await browser.send("Target.closeTarget", { targetId: tab.targetId });
  return { times, shown };
}

const fmt = (xs) => `${median(xs).toFixed(1)} ms (${spread(xs)})`;

(async () => {
  const browser = new Browser();
  try {
    // One page opened first, so that no figure carries the browser's own start.
    const warm = writePage(100);
    await loadTime(browser, warm.page);
    for (const links of SIZES) {
      const { page, text, bytes } = writePage(links);
      const pageMs = [], textMs = [], ratios = [];
      for (let r = 0; r < ROUNDS; r++) {
        let p, t;
        if (r % 2) {
          t = await loadTime(browser, text);
          p = await loadTime(browser, page);
        } else {
          p = await loadTime(browser, page);
          t = await loadTime(browser, text);
        }
        pageMs.push(p);
        textMs.push(t);
        ratios.push(p / t);
      }
      const first = [], later = [], whole = [];
      let shown = 0;
      for (let r = 0; r < ROUNDS; r++) {
        // "n" hides many links, "e" more, Backspace shows them again, "w" hides most.
        const k = await keyTimes(browser, page, ["n", "e", "Backspace", "w"]);
        first.push(k.times[0].frame);
        later.push(...k.times.slice(1).map((t) => t.frame));
        whole.push(...k.times.map((t) => t.all));
        shown = k.shown;
      }
      console.log(`${links} links, page ${(bytes / 1024 / 1024).toFixed(2)} MB:`);
      console.log(`  load event: page ${fmt(pageMs)}, same bytes as text ${fmt(textMs)}, ratio ${median(ratios).toFixed(2)} (${spread(ratios, 2)})`);
      console.log(`  one key to its frame: first ${fmt(first)}, later keys ${fmt(later)} (limit 16 ms)`);
      console.log(`  one key to the whole page filtered: ${fmt(whole)} (${shown} of ${links} links shown for "nw")`);
    }
  } finally {
    await browser.close();
    fs.rmSync(ROOT, { recursive: true, force: true });
  }
})();
