#!/usr/bin/env node
// What headless Chromium makes of written start pages: every element of the table of
// each page with its attributes, the text of each heading and link, and what script
// did when the page opened (a dialog it opened, the title it set, a script element).
//
//     CHROMIUM=chromium node pagedom.js PAGE...
//
// For each page, in order, the line "page PATH", then one line per item:
//     tag NAME                    an element
//     attr NAME ATTRIBUTE VALUE   each of its attributes
//     text NAME TEXT              the text inside an h2 or an a
//     script N                    the page's script elements, when there are any
//     dialog TYPE MESSAGE         a dialog script opened (alert, confirm, prompt)
//     title TITLE                 the document's title, when script gave it one
// (\n and \\ escaped in values and texts). The page is opened from file://, through
// the DevTools protocol over a pipe (no network port), and read once it has loaded and
// drawn twice, so script run by autofocus or an image's onerror has run by then.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawn } = require("node:child_process");
const { pathToFileURL } = require("node:url");

const CHROMIUM = process.env.CHROMIUM || "chromium";

class Browser {
  constructor(profile) {
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.stderr = "";
    this.proc = spawn(
      CHROMIUM,
      ["--headless", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe", "--no-first-run",
       "--no-default-browser-check", "--user-data-dir=" + profile, "about:blank"],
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
    for (const l of this.listeners) l(message);
  }

  send(method, params = {}, sessionId) {
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { method, resolve, reject });
      this.proc.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + "\0");
    });
  }

  async close() {
    this.send("Browser.close").catch(() => {});
    await this.exited;
  }
}

const escape = (s) => String(s).replace(/\\/g, "\\\\").replace(/\n/g, "\\n");

// Runs in the page: its table as lines, and its script elements.
const readPage = `(async () => {
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const esc = ${escape.toString()};
  const out = [];
  const table = document.querySelector("table");
  const walk = (e) => {
    const name = e.localName;
    out.push("tag " + name);
    for (const a of e.attributes) out.push("attr " + name + " " + a.name + " " + esc(a.value));
    for (const c of e.children) walk(c);
    if (name === "h2" || name === "a") out.push("text " + name + " " + esc(e.textContent));
  };
  if (table) walk(table);
  const scripts = document.querySelectorAll("script").length;
  if (scripts) out.push("script " + scripts);
  if (document.title) out.push("title " + esc(document.title));
  return out;
})()`;

async function main() {
  const pages = process.argv.slice(2);
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-pagedom-"));
  const browser = new Browser(scratch);
  const lines = [];
  try {
    for (const page of pages) {
      const { targetId } = await browser.send("Target.createTarget", { url: "about:blank" });
      const { sessionId } = await browser.send("Target.attachToTarget", { targetId, flatten: true });
      const dialogs = [];
      const onEvent = (m) => {
        if (m.sessionId !== sessionId) return;
        if (m.method === "Page.javascriptDialogOpening") {
          dialogs.push("dialog " + m.params.type + " " + escape(m.params.message));
          browser.send("Page.handleJavaScriptDialog", { accept: false }, sessionId).catch(() => {});
        }
      };
      browser.listeners.push(onEvent);
      await browser.send("Page.enable", {}, sessionId);
      await browser.send("Page.bringToFront", {}, sessionId);
      await browser.send("Emulation.setFocusEmulationEnabled", { enabled: true }, sessionId);
      const loaded = new Promise((resolve) =>
        browser.listeners.push((m) => {
          if (m.sessionId === sessionId && m.method === "Page.loadEventFired") resolve();
        }),
      );
      await browser.send("Page.navigate", { url: pathToFileURL(path.resolve(page)).href }, sessionId);
      await loaded;
      const r = await browser.send(
        "Runtime.evaluate", { expression: readPage, awaitPromise: true, returnByValue: true }, sessionId);
      if (r.exceptionDetails) throw new Error(JSON.stringify(r.exceptionDetails));
      lines.push("page " + page, ...r.result.value, ...dialogs);
      await browser.send("Target.closeTarget", { targetId });
    }
  } finally {
    await browser.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  process.stdout.write(lines.map((l) => l + "\n").join(""));
}

main().catch((e) => {
  process.stderr.write(String(e.stack || e) + "\n");
  process.exit(1);
});
