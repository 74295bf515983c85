// The two context-menu items on links and images. A click sends the link to Tabrook;
// when that fails, the item's page opens with the link and the reason, to try again.
"use strict";

if (typeof Tabrook === "undefined" && typeof importScripts === "function") importScripts("tabrook.js", "toolbar.js");

const ext = globalThis.browser ?? globalThis.chrome;

const MENU = [
  { id: "mirel-add", title: "Add to &Tabrook", action: "add" },
  { id: "mirel-del", title: "Del from Tabrook", action: "del" },
];

function createMenus() {
  ext.contextMenus.removeAll(() => {
    for (const item of MENU)
      ext.contextMenus.create({ id: item.id, title: item.title, contexts: ["link", "image"] });
  });
}

// The link under the mouse, or the image's own address when it is no link.
function linkOf(info) {
  return info.linkUrl || info.srcUrl || "";
}

// Waits before the page is asked again: right after the browser starts, the click's
// grant of the tab may reach the page after the first attempt.
const RETRY_MS = [100, 200, 400, 800];
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The text of the link the menu was opened on, read from the page (the click grants
// this tab to the extension): { text } ("" for a link without any), or { error } when
// the page could not be read even after a few attempts.
async function linkTextInPage(info, tab) {
  let error = "the browser lets no extension read it";
  if (!ext.scripting || !tab) return { error };
  for (let attempt = 0; ; attempt++) {
    try {
      const [result] = await ext.scripting.executeScript({
        target: { tabId: tab.id, frameIds: [info.frameId ?? 0] },
        func: (url) => {
          const a = Array.from(document.links).find((l) => l.href === url);
          if (!a) return "";
          const img = a.querySelector("img[alt]");
          return a.innerText.trim() || a.title || (img ? img.alt.trim() : "");
        },
        args: [info.linkUrl],
      });
      if (typeof result?.result === "string") return { text: result.result };
      error = "the page gave no answer";
    } catch (e) {
      error = e && e.message ? e.message : String(e);
    }
    if (attempt >= RETRY_MS.length) return { error };
    await pause(RETRY_MS[attempt]);
  }
}

// Firefox gives the link's text (empty for a link without any); Chromium does not, so
// it is read from the page. An image that is no link has no text.
async function textOf(info, tab) {
  if (info.linkText || info.selectionText) return { text: info.linkText || info.selectionText };
  if (typeof info.linkText === "string" || !info.linkUrl) return { text: "" };
  return linkTextInPage(info, tab);
}

async function onClicked(info, tab) {
  const item = MENU.find((m) => m.id === info.menuItemId);
  if (!item) return;
  const link = linkOf(info);
  let text = "";
  if (item.action === "add") {
    const read = await textOf(info, tab);
    // The link is not sent without its text unseen: the page shows it with the reason,
    // to type the text or send it as it is.
    if (read.error !== undefined) {
      await ext.tabs.create({
        url: Tabrook.pageUrl("add", link, "", "", "The link's text could not be read from the page (" +
          read.error + "). Type it here, or add the link without it."),
      });
      return;
    }
    text = read.text;
  }
  try {
    if (item.action === "add") {
      await Tabrook.addLink(link, text);
    } else {
      // A delete that took nothing away is told, with the link, to correct and send again.
      const reply = await Tabrook.delLink(link);
      if (reply.deleted === 0) {
        const [note] = Tabrook.outcome("del", reply);
        await ext.tabs.create({ url: Tabrook.pageUrl("del", link, "", "", note) });
      }
    }
  } catch (e) {
    console.error("Tabrook:", e.message);
    await ext.tabs.create({ url: Tabrook.pageUrl(item.action, link, text, e.message) });
  }
}

ext.runtime.onInstalled.addListener(createMenus);
ext.runtime.onStartup.addListener(createMenus);
ext.contextMenus.onClicked.addListener(onClicked);
