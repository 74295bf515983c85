// A small fake of the browser's extension API with the extension's background loaded,
// for the background's tests: what it sends to the native host, which tabs it opens
// or changes, and what its toolbar button shows in each tab.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const EXT = process.env.MIREL_EXTENSION_DIR || path.join(__dirname, "../../resources/browser");

function event() {
  const listeners = [];
  return { listeners, addListener: (f) => listeners.push(f), fire: (...a) => Promise.all(listeners.map((f) => f(...a))) };
}

// A browser with the extension's background loaded. `flavour` is "firefox" (browser.*,
// the scripts listed in the manifest) or "chromium" (chrome.*, a service worker that
// imports its helpers). `reply` answers each native message. `open` holds the tabs
// the browser has, by id; `stored` the extension's storage.
function load(flavour, reply = () => ({ ok: true }), pageText = "", { open = {}, stored = {} } = {}) {
  const sent = [];
  const tabs = [];
  const menus = [];
  const updated = [];
  // The toolbar button in each tab: { badge, title, popup }.
  const button = {};
  const set = (key) => async (d) => {
    button[d.tabId] = { ...button[d.tabId], [key]: d[key === "badge" ? "text" : key] };
  };
  const api = {
    runtime: {
      onInstalled: event(),
      onStartup: event(),
      getURL: (p) => "moz-extension://id/" + p,
      sendNativeMessage: async (host, message) => {
        // The browser sends JSON; copying through it also leaves the script's realm.
        sent.push({ host, message: JSON.parse(JSON.stringify(message)) });
        return reply(message);
      },
    },
    contextMenus: {
      onClicked: event(),
      removeAll: (done) => {
        menus.length = 0;
        done();
      },
      create: (item) => {
        if (menus.some((m) => m.id === item.id)) throw new Error("duplicate id " + item.id);
        menus.push(JSON.parse(JSON.stringify(item)));
      },
    },
    tabs: {
      create: async (t) => tabs.push(t.url),
      get: async (id) => open[id],
      update: async (id, change) => updated.push([id, change.url]),
      onCreated: event(),
      onUpdated: event(),
      onActivated: event(),
    },
    action: {
      onClicked: event(),
      setBadgeText: set("badge"),
      setBadgeBackgroundColor: async () => {},
      setTitle: set("title"),
      setPopup: set("popup"),
    },
    storage: { local: { get: async (defaults) => ({ ...defaults, ...stored }) } },
  };
  // Chromium reads the link's text from the page; `pageText` plays that page.
  // A list plays the page once per attempt (its last entry for every later one).
  const scripted = [];
  if (flavour === "chromium")
    api.scripting = {
      executeScript: async (details) => {
        scripted.push(JSON.parse(JSON.stringify(details.target)));
        const answer = Array.isArray(pageText) ? pageText[Math.min(scripted.length, pageText.length) - 1] : pageText;
        if (answer instanceof Error) throw answer;
        return [{ frameId: 0, result: answer }];
      },
    };
  const errors = [];
  const waits = [];
  const context = vm.createContext({
    Promise,
    URLSearchParams,
    console: { error: (...a) => errors.push(a.join(" ")), log() {} },
    // The extension's pauses pass at once, noted.
    setTimeout: (f, ms) => {
      waits.push(ms);
      f();
    },
  });
  const run = (file) => vm.runInContext(fs.readFileSync(path.join(EXT, file), "utf8"), context, { filename: file });
  if (flavour === "firefox") {
    context.browser = api;
    const manifest = JSON.parse(fs.readFileSync(path.join(EXT, "manifest.firefox.json"), "utf8"));
    for (const file of manifest.background.scripts) run(file);
  } else {
    context.chrome = api;
    context.importScripts = (...files) => files.forEach(run);
    run("background.js");
  }
  const click = (info) => api.contextMenus.onClicked.fire(info, { id: 7 });
  return { api, sent, tabs, menus, errors, click, scripted, waits, updated, button, context };
}

module.exports = { load, event };
