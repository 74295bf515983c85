#!/usr/bin/env node
// The extension's two answers from the native host, in headless Chromium (the one the
// tests use) with the built extension and host:
// - the new tab at 10,000 links against the same page opened as a file: the time from
//   the start of the navigation to the first paint of the page's content (and, for the
//   file, to its load event), paired round by round, the order turned each round; the
//   limit is 1.5 times the file's; for the new tab that shows the page kept from the
//   last one (as every new tab but a profile's first) and for one with none kept;
// - "already saved" at 100,000 links: the host started, asked and answered, as the
//   browser does for each tab, against the host started and ended without a question
//   (the floor); the limit is 50 ms.
//
//   node bench/extension_bench.js [BUILD_DIR] [--rounds=9]
//
// The folders are made in $MIREL_BENCH_DIR or /var/tmp (on a disk, never a memory-backed folder).
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { execFileSync, spawnSync } = require("node:child_process");
const { pathToFileURL } = require("node:url");
const { Browser } = require("../tests/support/chromium.js");
const { catalogueLines, median, spread } = require("./pagebenchutil.js");

const args = process.argv.slice(2);
const option = (name, def) => (args.find((a) => a.startsWith(`--${name}=`)) ?? `=${def}`).split("=")[1];
const BUILD = path.resolve(args.find((a) => !a.startsWith("--")) ?? "build");
const ROUNDS = Number(option("rounds", 9));
const ROOT = fs.mkdtempSync(path.join(process.env.MIREL_BENCH_DIR || "/var/tmp", "mirel-extbench-"));
const ID = "fjkicnfokkhoignjdaflebkhngcdfbki";

function folder(links) {
  const dir = fs.mkdtempSync(path.join(ROOT, `folder-${links}-`));
  for (const exe of ["mirel", "mirel-native-host"]) {
    fs.copyFileSync(path.join(BUILD, exe), path.join(dir, exe));
    fs.chmodSync(path.join(dir, exe), 0o755);
  }
  fs.copyFileSync(path.join(__dirname, "../resources/user/main.css"), path.join(dir, "main.css"));
  fs.writeFileSync(path.join(dir, "main.tex"), catalogueLines(links).map((l) => l + "\r\n").join(""));
  fs.writeFileSync(path.join(dir, "mirel.ini"), ["[Main]", "File=" + path.join(dir, "links.htm"), "Col=3", "PageSearch=1", ""].join("\r\n"));
  execFileSync(path.join(dir, "mirel"), ["-start"]);
  return dir;
}

function frame(message) {
  const body = Buffer.from(JSON.stringify(message));
  const head = Buffer.alloc(4);
  head.writeUInt32LE(body.length);
  return Buffer.concat([head, body]);
}

// The wall time of one run of the host with `input`, in ms.
function hostRun(host, input) {
  const start = process.hrtime.bigint();
  const r = spawnSync(host, [], { input });
  if (r.status !== 0) throw new Error("the host failed: " + r.stderr);
  return { ms: Number(process.hrtime.bigint() - start) / 1e6, out: r.stdout };
}

// The first paint of content and the load event, from the start of the navigation;
// `after` runs in the tab once they are known.
async function shown(browser, url, ready, after) {
  const tab = await browser.open(url);
  if (ready) await tab.evaluate(ready);
  const times = await tab.evaluate(`new Promise((done) => {
    const nav = performance.getEntriesByType("navigation")[0];
    const paint = () => performance.getEntriesByName("first-contentful-paint")[0];
    // And the frame after everything is in place: the whole page drawn.
    const give = () => requestAnimationFrame(() => requestAnimationFrame(() =>
      done({ paint: paint().startTime, load: nav.loadEventStart, whole: performance.now() })));
    if (paint()) return give();
    new PerformanceObserver((_, o) => paint() && (o.disconnect(), give())).observe({ type: "paint", buffered: true });
  })`);
  if (after) await tab.evaluate(after);
  await browser.send("Target.closeTarget", { targetId: tab.targetId });
  return times;
}

const fmt = (xs) => `${median(xs).toFixed(1)} ms (${spread(xs)})`;

(async () => {
  try {
    // The new tab at 10,000 links.
    const dir = folder(10000);
    const profile = fs.mkdtempSync(path.join(ROOT, "profile-"));
    fs.mkdirSync(path.join(profile, "NativeMessagingHosts"));
    fs.writeFileSync(path.join(profile, "NativeMessagingHosts", "mirel.native_host.json"), JSON.stringify({
      name: "mirel.native_host", description: "Tabrook", path: path.join(dir, "mirel-native-host"),
      type: "stdio", allowed_origins: [`chrome-extension://${ID}/`],
    }));
    const extension = path.join(BUILD, "browser/chromium");
    const browser = new Browser({ profile, args: ["--load-extension=" + extension, "--disable-extensions-except=" + extension] });
    const page = pathToFileURL(path.join(dir, "links.htm")).href;
    const tab = `chrome-extension://${ID}/newtab.html`;
    const waitShown = `new Promise((done) => {
      const root = document.documentElement;
      const look = () => root.dataset.mirel && (done(), true);
      if (!look()) new MutationObserver((_, o) => look() && o.disconnect()).observe(root, { attributes: true });
    })`;
    // The page the new tab keeps for the next one, and none (as in a new profile).
    const settled = `new Promise((done) => setTimeout(done, 0))`;
    const forget = `chrome.storage.local.clear()`;
    const filePaint = [], fileLoad = [], warmPaint = [], coldPaint = [], warmRatios = [], coldRatios = [];
    const fileWhole = [], warmWhole = [], coldWhole = [];
    try {
      await shown(browser, page);
      await shown(browser, tab, waitShown);
      for (let r = 0; r < ROUNDS; r++) {
        const order = [
          async () => {
            const f = await shown(browser, page);
            filePaint.push(f.paint);
            fileLoad.push(f.load);
            fileWhole.push(f.whole);
          },
          async () => {
            const w = await shown(browser, tab, waitShown, settled);
            warmPaint.push(w.paint);
            warmWhole.push(w.whole);
          },
          async () => {
            await shown(browser, tab, waitShown, forget);
            const c = await shown(browser, tab, waitShown);
            coldPaint.push(c.paint);
            coldWhole.push(c.whole);
          },
        ];
        for (let k = 0; k < order.length; k++) await order[(k + r) % order.length]();
        warmRatios.push(warmPaint[r] / filePaint[r]);
        coldRatios.push(coldPaint[r] / filePaint[r]);
      }
    } finally {
      await browser.close();
    }
    console.log(`new tab at 10,000 links (${(fs.statSync(path.join(dir, "links.htm")).size / 1048576).toFixed(2)} MB page):`);
    console.log(`  the page as a file: first paint ${fmt(filePaint)}, load event ${fmt(fileLoad)}, whole page drawn ${fmt(fileWhole)}`);
    console.log(`  new tab, the page kept from the last: first paint ${fmt(warmPaint)}, ratio ${median(warmRatios).toFixed(2)} (${spread(warmRatios, 2)}), limit 1.5; whole page drawn ${fmt(warmWhole)}`);
    console.log(`  new tab, nothing kept (a profile's first): first paint ${fmt(coldPaint)}, ratio ${median(coldRatios).toFixed(2)} (${spread(coldRatios, 2)}); whole page drawn ${fmt(coldWhole)}`);

    // "Already saved" at 100,000 links.
    const big = folder(100000);
    const host = path.join(big, "mirel-native-host");
    const lines = catalogueLines(100000);
    const last = lines[lines.length - 1].split("|")[0];
    const ask = Buffer.concat([frame({ action: "saved", link: last })]);
    const none = Buffer.concat([frame({ action: "saved", link: "https://nowhere.example/" })]);
    const asked = [], missed = [], floor = [];
    hostRun(host, ask);
    for (let r = 0; r < ROUNDS; r++) {
      asked.push(hostRun(host, ask).ms);
      missed.push(hostRun(host, none).ms);
      floor.push(hostRun(host, Buffer.alloc(0)).ms);
    }
    const answer = hostRun(host, ask).out.subarray(4).toString();
    console.log("already saved at 100,000 links (the host started, asked, answered):");
    console.log(`  a saved page ${fmt(asked)}, a page not saved ${fmt(missed)}; the host without a question ${fmt(floor)}; limit 50 ms`);
    console.log(`  answer: ${answer}`);
  } finally {
    fs.rmSync(ROOT, { recursive: true, force: true });
  }
})();
