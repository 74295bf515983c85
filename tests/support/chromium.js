// Headless Chromium driven over --remote-debugging-pipe, for the page's tests and
// benchmarks: commands go to its fd 3, answers and events come from its fd 4, each a
// JSON text ended by a NUL byte. No network port is opened.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawn } = require("node:child_process");

const CHROMIUM = process.env.CHROMIUM || "chromium";

class Browser {
  // `args`: more switches (an extension to load); `profile`: the user data folder
  // (a fresh one in the temporary folder when not given).
  constructor({ args = [], profile, env } = {}) {
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.stderr = "";
    this.profile = profile ?? fs.mkdtempSync(path.join(os.tmpdir(), "mirel-chromium-"));
    this.ownProfile = profile === undefined;
    this.proc = spawn(
      CHROMIUM,
      [
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--remote-debugging-pipe",
        "--no-first-run",
        "--no-default-browser-check",
        "--user-data-dir=" + this.profile,
        ...args,
        "about:blank",
      ],
      { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"], env: env ?? process.env },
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

  // The next event of that name (in that session) for which `accept` holds.
  event(method, sessionId, accept = () => true) {
    return new Promise((resolve) =>
      this.listeners.push((m) => {
        if (m.method !== method || m.sessionId !== sessionId || !accept(m.params)) return false;
        resolve(m.params);
        return true;
      }),
    );
  }

  // A tab showing `url`, once its load event has fired; `before(tab)` runs before it
  // navigates (to set the colour scheme, say).
  async open(url, before) {
    const tab = await this.blank();
    if (before) await before(tab);
    await tab.navigate(url);
    return tab;
  }

  // A tab showing about:blank, attached and in front.
  async blank() {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const tab = new Tab(this, sessionId, targetId);
    await tab.send("Page.enable");
    // Keys go to the focused tab: this one, whether or not the window has the focus.
    await tab.send("Page.bringToFront");
    await tab.send("Emulation.setFocusEmulationEnabled", { enabled: true });
    return tab;
  }

  async close() {
    this.send("Browser.close").catch(() => {});
    await this.exited;
    if (this.ownProfile) fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

// The key events of one key: its DOM key, code and Windows key code, and the text it
// types (none for the keys that type nothing).
function keyOf(key) {
  const named = {
    ArrowDown: { code: "ArrowDown", windowsVirtualKeyCode: 40 },
    ArrowUp: { code: "ArrowUp", windowsVirtualKeyCode: 38 },
    Escape: { code: "Escape", windowsVirtualKeyCode: 27 },
    Backspace: { code: "Backspace", windowsVirtualKeyCode: 8 },
    Enter: { code: "Enter", windowsVirtualKeyCode: 13, text: "\r" },
    "/": { code: "Slash", windowsVirtualKeyCode: 191, text: "/" },
    " ": { code: "Space", windowsVirtualKeyCode: 32, text: " " },
  };
  if (named[key]) return { key, ...named[key] };
  const upper = key.toUpperCase();
  const letter = /^[A-Z]$/.test(upper);
  return {
    key,
    code: letter ? "Key" + upper : /^[0-9]$/.test(key) ? "Digit" + key : "",
    windowsVirtualKeyCode: letter || /^[0-9]$/.test(key) ? upper.charCodeAt(0) : 0,
    text: key,
  };
}

class Tab {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
  }

  send(method, params) {
    return this.browser.send(method, params, this.sessionId);
  }

  event(method, accept) {
    return this.browser.event(method, this.sessionId, accept);
  }

  async navigate(url) {
    const loaded = this.event("Page.loadEventFired");
    await this.send("Page.navigate", { url });
    await loaded;
  }

  async evaluate(expression) {
    const r = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
    return r.result.value;
  }

  // Sends one key, down and up, as the keyboard does.
  async key(key) {
    const k = keyOf(key);
    await this.send("Input.dispatchKeyEvent", { type: k.text ? "keyDown" : "rawKeyDown", ...k });
    await this.send("Input.dispatchKeyEvent", { type: "keyUp", ...k, text: undefined });
  }

  // Sends a key and waits until the page has handled it: the window hears a keydown
  // after the document's own listeners have run.
  async press(key) {
    await this.evaluate(`window.mirelKeyed = new Promise((done) =>
      window.addEventListener("keydown", () => done(), { once: true })); undefined`);
    await this.key(key);
    await this.evaluate("window.mirelKeyed");
  }
}

module.exports = { Browser, Tab, keyOf };
