// The two context-menu items on links and images. A click sends the link to Tabrook;
// when that fails, the item's page opens with the link and the reason, to try again.
"use strict";

if (typeof Tabrook === "undefined" && typeof importScripts === "function") importScripts("tabrook.js");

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

// The text of the link the menu was opened on, read from the page (the click grants
// this tab to the extension); "" when it cannot be read.
async function linkTextInPage(info, tab) {
  if (!ext.scripting || !tab || !info.linkUrl) return "";
  try {
    const [result] = await ext.scripting.executeScript({
      target: { tabId: tab.id, frameIds: [info.frameId ?? 0] },
      func: (url) => {
        const a = Array.from(document.links).find((l) => l.href === url);
        return a ? a.innerText.trim() : "";
      },
      args: [info.linkUrl],
    });
    return typeof result?.result === "string" ? result.result : "";
  } catch {
    return "";
  }
}

// Firefox gives the link's text; Chromium does not, so it is read from the page.
async function textOf(info, tab) {
  return info.linkText || info.selectionText || (await linkTextInPage(info, tab));
}

async function onClicked(info, tab) {
  const item = MENU.find((m) => m.id === info.menuItemId);
  if (!item) return;
  const link = linkOf(info);
  const text = item.action === "add" ? await textOf(info, tab) : "";
  try {
    if (item.action === "add") await Tabrook.addLink(link, text);
    else await Tabrook.delLink(link);
  } catch (e) {
    console.error("Tabrook:", e.message);
    await ext.tabs.create({ url: Tabrook.pageUrl(item.action, link, text, e.message) });
  }
}

ext.runtime.onInstalled.addListener(createMenus);
ext.runtime.onStartup.addListener(createMenus);
ext.contextMenus.onClicked.addListener(onClicked);
