// The page's search field in a real browser: `mirel -start` writes a page with
// [Main] PageSearch=1, headless Chromium opens it from file://, the test types into
// the field through the DevTools protocol (over a pipe, no network port) and reads
// which links the page still shows.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync, spawn } = require("node:child_process");
const { pathToFileURL } = require("node:url");

const EXE = process.env.MIREL_EXE;
const CHROMIUM = process.env.CHROMIUM || "chromium";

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

// Headless Chromium driven over --remote-debugging-pipe: commands go to its fd 3,
// answers and events come from its fd 4, each a JSON text ended by a NUL byte.
class Browser {
  constructor() {
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.stderr = "";
    this.proc = spawn(
      CHROMIUM,
      [
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--remote-debugging-pipe",
        "--no-first-run",
        "--no-default-browser-check",
        "--user-data-dir=" + fs.mkdtempSync(path.join(scratch, "profile-")),
        "about:blank",
      ],
      { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] },
    );
    this.proc.stderr.on("data", (d) => (this.stderr += d));
    this.exited = new Promise((resolve) => this.proc.on("exit", resolve));
    this.proc.on("exit", (code) => {
      for (const { reject } of this.waiting.values())
        reject(new Error(`chromium ended (${code}):\n${this.stderr}`));
      this.waiting.clear();
    });
    let pending = Buffer.alloc(0);
    this.proc.stdio[4].on("data", (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      for (let end; (end = pending.indexOf(0)) >= 0; pending = pending.subarray(end + 1))
        this.receive(JSON.parse(pending.subarray(0, end).toString("utf8")));
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const call = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (message.error) call.reject(new Error(`${call.method}: ${JSON.stringify(message.error)}`));
      else call.resolve(message.result);
      return;
    }
    this.listeners = this.listeners.filter((l) => !l(message));
  }

  send(method, params = {}, sessionId) {
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { method, resolve, reject });
      this.proc.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + "\0");
    });
  }

  // The next event of that name (in that session).
  event(method, sessionId) {
    return new Promise((resolve) =>
      this.listeners.push((m) => {
        if (m.method !== method || m.sessionId !== sessionId) return false;
        resolve(m.params);
        return true;
      }),
    );
  }

  // A tab showing `url`, once its load event has fired.
  async open(url) {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const tab = new Tab(this, sessionId);
    await tab.send("Page.enable");
    // Keys go to the focused tab: this one, whether or not the window has the focus.
    await tab.send("Page.bringToFront");
    await tab.send("Emulation.setFocusEmulationEnabled", { enabled: true });
    const loaded = this.event("Page.loadEventFired", sessionId);
    await tab.send("Page.navigate", { url });
    await loaded;
    return tab;
  }

  async close() {
    this.send("Browser.close").catch(() => {});
    await this.exited;
  }
}

class Tab {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
  }

  send(method, params) {
    return this.browser.send(method, params, this.sessionId);
  }

  async evaluate(expression) {
    const r = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
    return r.result.value;
  }

  // Runs `act` (keys sent to the page) and waits until the field has had its input
  // event, so the page's own handler has run.
  async typed(act) {
    await this.evaluate(`window.mirelTyped = new Promise((done) =>
      document.querySelector("input.search").addEventListener("input", () => done(), { once: true }));
      undefined`);
    await act();
    await this.evaluate("window.mirelTyped");
  }

  // The field gets the focus, its text is selected and `text` typed over it.
  async type(text) {
    await this.evaluate(`document.querySelector("input.search").focus(), document.querySelector("input.search").select()`);
    await this.typed(() => this.send("Input.insertText", { text }));
  }

  // Everything in the field deleted, as with Backspace over the selection.
  async clear() {
    await this.evaluate(`document.querySelector("input.search").focus(), document.querySelector("input.search").select()`);
    const key = { key: "Backspace", code: "Backspace", windowsVirtualKeyCode: 8 };
    await this.typed(async () => {
      await this.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...key });
      await this.send("Input.dispatchKeyEvent", { type: "keyUp", ...key });
    });
  }

  // What the page shows: per section cell on screen, its heading and the texts of
  // its links on screen; and whether each <br> shows exactly when its link does.
  shown() {
    return this.evaluate(`(() => {
      const onScreen = (e) => e.getClientRects().length > 0;
      const cells = [...document.querySelectorAll("table.table td")].filter(onScreen);
      const brsFollow = [...document.querySelectorAll("a")].every(
        (a) => a.nextSibling?.nodeName !== "BR" ||
          getComputedStyle(a.nextSibling).display === getComputedStyle(a).display);
      return {
        cells: cells.map((td) => [td.querySelector("h2")?.textContent ?? "",
                                  ...[...td.querySelectorAll("a")].filter(onScreen).map((a) => a.textContent)]),
        brsFollow,
        field: document.querySelector("input.search")?.value,
      };
    })()`);
  }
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
  assert.deepEqual(await tab.shown(), { cells: all, brsFollow: true, field: "" });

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
    await tab.type(c.typed);
    assert.deepEqual(await tab.shown(), { cells: c.cells, brsFollow: true, field: c.typed }, c.what);
  }

  await tab.clear();
  assert.deepEqual(await tab.shown(), { cells: all, brsFollow: true, field: "" }, "clearing shows all");
});

test("without the key the page has no search field", () => {
  const page = fs.readFileSync(writePage(catalogue, ["Col=2"]));
  assert.equal(page.includes("<script>"), false);
  assert.equal(page.includes("mirelFilter"), false);
  assert.deepEqual(fs.readFileSync(writePage(catalogue, ["Col=2", "PageSearch=0"])), page);
});
