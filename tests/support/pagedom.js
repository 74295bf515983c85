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

const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { Browser } = require("./chromium.js");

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
  const browser = new Browser();
  const lines = [];
  try {
    for (const page of pages) {
      const tab = await browser.blank();
      const dialogs = [];
      browser.listeners.push((m) => {
        if (m.sessionId !== tab.sessionId || m.method !== "Page.javascriptDialogOpening") return false;
        dialogs.push("dialog " + m.params.type + " " + escape(m.params.message));
        tab.send("Page.handleJavaScriptDialog", { accept: false }).catch(() => {});
        return false;
      });
      await tab.navigate(pathToFileURL(path.resolve(page)).href);
      lines.push("page " + page, ...(await tab.evaluate(readPage)), ...dialogs);
      await browser.send("Target.closeTarget", { targetId: tab.targetId });
    }
  } finally {
    await browser.close();
  }
  process.stdout.write(lines.map((l) => l + "\n").join(""));
}

main().catch((e) => {
  process.stderr.write(String(e.stack || e) + "\n");
  process.exit(1);
});
