// The toolbar button and the new tab. The button shows whether the tab's address is
// in Tabrook's catalogue (the native host reads it, the program is not started): a
// mark and the sections in its tooltip when it is, and a click then says in which
// sections (saved.html); otherwise a click adds the page (Tabrook's add dialog).
// With the option on (options.html), each new tab shows Tabrook's page (newtab.html).
"use strict";

(function (root) {
  const ext = root.browser ?? root.chrome;

  // The addresses of the browsers' own new tab.
  const NEW_TAB = ["chrome://newtab/", "chrome://new-tab-page/", "about:newtab", "about:home"];
  const asked = (url) => /^https?:\/\//i.test(url ?? "");

  // Shows the state of the tab's address on the button; resolves when it is shown.
  async function showState(tabId, url) {
    let sections = [];
    let title = "Add this page to Tabrook";
    if (asked(url)) {
      try {
        sections = await Tabrook.saved(url);
      } catch (e) {
        title = e.message;
      }
    } else {
      title = "Tabrook keeps web pages (http and https)";
    }
    const saved = sections.length > 0;
    await Promise.all([
      ext.action.setBadgeText({ tabId, text: saved ? "\u2713" : "" }),
      ext.action.setBadgeBackgroundColor({ tabId, color: "#2e7d32" }),
      ext.action.setTitle({ tabId, title: saved ? "In Tabrook: " + sections.join(", ") : title }),
      ext.action.setPopup({ tabId, popup: saved ? "saved.html" : "" }),
    ]);
    return sections;
  }

  async function onClicked(tab) {
    if (!asked(tab.url)) return;
    try {
      await Tabrook.addLink(tab.url, tab.title ?? "");
    } catch (e) {
      await ext.tabs.create({ url: Tabrook.pageUrl("add", tab.url, tab.title ?? "", e.message) });
    }
    await showState(tab.id, tab.url);
  }

  // The option is read at each new tab: a worker that slept has none in memory.
  async function toPage(tabId, url) {
    if (!NEW_TAB.includes(url)) return;
    const { newTab } = await ext.storage.local.get({ newTab: false });
    if (newTab) await ext.tabs.update(tabId, { url: ext.runtime.getURL("newtab.html") });
  }

  ext.tabs.onActivated.addListener(async ({ tabId }) => {
    const tab = await ext.tabs.get(tabId);
    await showState(tabId, tab.url);
  });
  ext.tabs.onUpdated.addListener(async (tabId, change, tab) => {
    if (change.url) await toPage(tabId, change.url);
    if (change.url || change.status === "complete") await showState(tabId, tab.url);
  });
  ext.tabs.onCreated.addListener((tab) => toPage(tab.id, tab.pendingUrl || tab.url));
  ext.action.onClicked.addListener(onClicked);

  root.TabrookToolbar = { showState, onClicked, toPage };
})(globalThis);
