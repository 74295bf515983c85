// The extension in a real browser: headless Chromium loads the built extension, which
// reaches the built native host through a host manifest in the browser's own profile.
// The new tab shows the page that `mirel -start` wrote, with its search working under
// the extension's rules; the toolbar button tells a saved page from a new one; the
// option decides which new tabs get the page. No program window is ever started: the
// host finds no session bus.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { Browser } = require("../support/chromium.js");

const EXE = process.env.MIREL_EXE;
const HOST = process.env.MIREL_HOST_EXE;
const EXTENSION = process.env.MIREL_BUILT_EXTENSION;
const ID = "fjkicnfokkhoignjdaflebkhngcdfbki";
const PAGE = `chrome-extension://${ID}/newtab.html`;

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-extension-"));
test.after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// A local server whose pages say their path; the addresses it has been asked for.
async function server() {
  const asked = [];
  const s = http.createServer((req, res) => {
    asked.push(req.url);
    res.setHeader("Content-Type", "text/html");
    res.end(`<title>${req.url}</title>${req.url}`);
  });
  await new Promise((resolve) => s.listen(0, "127.0.0.1", resolve));
  return { url: (p) => `http://127.0.0.1:${s.address().port}${p}`, asked, close: () => s.close() };
}

// A portable program folder with its page written, and a browser whose profile knows
// the folder's host.
function setUp(catalogue, ini) {
  const folder = fs.mkdtempSync(path.join(scratch, "folder-"));
  for (const [exe, name] of [[EXE, "mirel"], [HOST, "mirel-native-host"]]) {
    fs.copyFileSync(exe, path.join(folder, name));
    fs.chmodSync(path.join(folder, name), 0o755);
  }
  fs.copyFileSync(path.join(__dirname, "../../resources/user/main.css"), path.join(folder, "main.css"));
  fs.writeFileSync(path.join(folder, "main.tex"), catalogue.map((l) => l + "\r\n").join(""));
  fs.writeFileSync(path.join(folder, "mirel.ini"), ["[Main]", "File=" + path.join(folder, "links.htm"), ...ini, ""].join("\r\n"));
  execFileSync(path.join(folder, "mirel"), ["-start"]);
  const profile = fs.mkdtempSync(path.join(scratch, "profile-"));
  fs.mkdirSync(path.join(profile, "NativeMessagingHosts"));
  fs.writeFileSync(
    path.join(profile, "NativeMessagingHosts", "mirel.native_host.json"),
    JSON.stringify({
      name: "mirel.native_host",
      description: "Tabrook",
      path: path.join(folder, "mirel-native-host"),
      type: "stdio",
      allowed_origins: [`chrome-extension://${ID}/`],
    }),
  );
  const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: "unix:path=" + path.join(scratch, "no-bus") };
  return new Browser({ profile, env, args: ["--load-extension=" + EXTENSION, "--disable-extensions-except=" + EXTENSION] });
}

// Waits until the new tab has put the page in place (or said why not).
function shown(tab) {
  return tab.evaluate(`new Promise((done) => {
    const root = document.documentElement;
    const look = () => root.dataset.mirel && (done(root.dataset.mirel), true);
    if (!look()) new MutationObserver((_, o) => look() && o.disconnect()).observe(root, { attributes: true });
  })`);
}

// The extension's service worker, attached.
async function worker(browser) {
  const ours = (t) => t.type === "service_worker" && t.url.startsWith(`chrome-extension://${ID}/`);
  // Told of every target there is, and of those that come.
  const found = browser.event("Target.targetCreated", undefined, (p) => ours(p.targetInfo));
  await browser.send("Target.setDiscoverTargets", { discover: true });
  const info = (await found).targetInfo;
  const { sessionId } = await browser.send("Target.attachToTarget", { targetId: info.targetId, flatten: true });
  const sw = {
    async evaluate(expression) {
      const r = await browser.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true }, sessionId);
      if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
      return r.result.value;
    },
  };
  // A worker that starts while the browser is watched waits for its debugger, and
  // may not have run its scripts yet.
  await browser.send("Runtime.runIfWaitingForDebugger", {}, sessionId);
  await sw.evaluate(`new Promise((done) => {
    const look = () => (self.TabrookToolbar ? done() : setTimeout(look, 5));
    look();
  })`);
  return sw;
}

test("the new tab shows the page through the host, its search working there", async (t) => {
  const web = await server();
  t.after(() => web.close());
  const browser = setUp(
    ["[Tools]", web.url("/alpha") + "|Alpha tools", web.url("/beta") + "|Beta", "[Reading]", "relative.htm|Relative"],
    ["Title=My links", "PageSearch=1"],
  );
  t.after(() => browser.close());
  const tab = await browser.blank();
  const refused = [];
  await tab.send("Log.enable");
  browser.listeners.push((m) => {
    if (m.method === "Log.entryAdded" && /Content Security Policy|Refused/.test(m.params.entry.text)) refused.push(m.params.entry.text);
    return false;
  });
  await tab.navigate(PAGE);
  assert.equal(await shown(tab), "shown");
  const page = await tab.evaluate(`({
    title: document.title,
    heading: document.querySelector("h1.h1")?.textContent,
    links: [...document.querySelectorAll("table.table a")].map((a) => [a.textContent, a.href]),
    styled: getComputedStyle(document.querySelector("table.table td")).borderRadius,
    scripts: [...document.scripts].map((s) => s.src.replace(/^.*\\//, "")),
  })`);
  assert.deepEqual(page.links.slice(0, 2), [
    ["Alpha tools", web.url("/alpha")],
    ["Beta", web.url("/beta")],
  ]);
  assert.equal(page.links[2][0], "Relative");
  assert.match(page.links[2][1], /^file:\/\/\/.*\/folder-[^/]*\/relative\.htm$/, "a relative link leads where it does from the page");
  assert.equal(page.heading, "My links");
  assert.equal(page.styled, "10px", "the page's style sheet applies");
  assert.deepEqual(page.scripts, ["pagesearch.js"], "the page's own script is gone, the extension's came");

  // Typed anywhere, filtered, opened with Enter: the extension's own search file.
  for (const ch of "beta") {
    await tab.evaluate(`window.mirelTyped = new Promise((done) =>
      document.querySelector("input.search").addEventListener("input", () => done(), { once: true })); undefined`);
    await tab.key(ch);
    await tab.evaluate("window.mirelTyped");
  }
  const visible = await tab.evaluate(`[...document.querySelectorAll("table.table a")]
    .filter((a) => a.getClientRects().length).map((a) => a.textContent)`);
  assert.deepEqual(visible, ["Beta"]);
  const opened = tab.event("Page.frameNavigated", (p) => !p.frame.parentId);
  await tab.key("Enter");
  assert.equal((await opened).frame.url, web.url("/beta"));
  assert.deepEqual(refused, [], "nothing on the page broke the extension's rules");
});

test("the toolbar button tells a saved page from a new one", async (t) => {
  const web = await server();
  t.after(() => web.close());
  const browser = setUp(["[Local]", web.url("/saved") + "|Saved", "[Работа]", web.url("/saved/") + "|Again"], []);
  t.after(() => browser.close());
  const sw = await worker(browser);
  const states = {};
  for (const p of ["/saved", "/new"]) {
    const tab = await browser.open(web.url(p));
    states[p] = await sw.evaluate(`(async () => {
      const [tab] = await chrome.tabs.query({ url: ${JSON.stringify(web.url(p))} });
      await TabrookToolbar.showState(tab.id, tab.url);
      return { badge: await chrome.action.getBadgeText({ tabId: tab.id }),
               title: await chrome.action.getTitle({ tabId: tab.id }),
               popup: (await chrome.action.getPopup({ tabId: tab.id })).replace(/^.*\\//, "") };
    })()`);
    await browser.send("Target.closeTarget", { targetId: tab.targetId });
  }
  assert.deepEqual(states, {
    "/saved": { badge: "\u2713", title: "In Tabrook: Local", popup: "saved.html" },
    "/new": { badge: "", title: "Add this page to Tabrook", popup: "" },
  });
  // The popup of a saved page names its sections, from the host again.
  const popup = await browser.open(`chrome-extension://${ID}/saved.html`);
  assert.match(await popup.evaluate(`new Promise((done) => {
    const s = document.getElementById("status");
    const look = () => s.textContent !== "Looking..." && (done(s.textContent), true);
    if (!look()) new MutationObserver((_, o) => look() && o.disconnect()).observe(s, { childList: true });
  })`), /^(In the section|Not in)/);
});

test("only with the option on does a new tab show the page", async (t) => {
  const browser = setUp(["[A]", "https://a.example/|A"], []);
  t.after(() => browser.close());
  const sw = await worker(browser);
  // Off, as it is at first: the browser's own new tab stays, loaded in full.
  const { targetId: off } = await browser.send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await browser.send("Target.attachToTarget", { targetId: off, flatten: true });
  await browser.send("Page.enable", {}, sessionId);
  const loaded = browser.event("Page.loadEventFired", sessionId);
  await browser.send("Page.navigate", { url: "chrome://newtab/" }, sessionId);
  await loaded;
  await sw.evaluate(`chrome.storage.local.set({ newTab: true })`);
  const redirected = browser.event("Target.targetInfoChanged", undefined, (p) => p.targetInfo.url === PAGE);
  const { targetId: on } = await browser.send("Target.createTarget", { url: "chrome://newtab/" });
  assert.equal((await redirected).targetInfo.targetId, on);
  const { targetInfos } = await browser.send("Target.getTargets");
  assert.match(targetInfos.find((i) => i.targetId === off).url, /^chrome:\/\/new/);
});
