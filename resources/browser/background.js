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

// Firefox gives the link's text; Chromium only a selection.
function textOf(info) {
  return info.linkText || info.selectionText || "";
}

async function onClicked(info) {
  const item = MENU.find((m) => m.id === info.menuItemId);
  if (!item) return;
  const link = linkOf(info);
  const text = item.action === "add" ? textOf(info) : "";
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
