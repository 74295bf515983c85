// The extension's options: the new tab shows Tabrook's page, off unless ticked.
"use strict";

(async function () {
  const ext = globalThis.browser ?? globalThis.chrome;
  const box = document.getElementById("newTab");
  box.checked = (await ext.storage.local.get({ newTab: false })).newTab;
  box.addEventListener("change", () => ext.storage.local.set({ newTab: box.checked }));
})();
