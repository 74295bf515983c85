// The new tab: Tabrook's page as Start wrote it, read by the native host (a browser
// lets no extension show a local file here). Its style goes into this page's head,
// its body becomes this page's body; its inline script cannot run under the
// extension's rules, so the same search comes from the extension's own file.
"use strict";

(async function () {
  const ext = globalThis.browser ?? globalThis.chrome;
  try {
    const { html, url } = await Tabrook.page();
    performance.mark("mirel-received");
    const doc = new DOMParser().parseFromString(html, "text/html");
    for (const s of doc.querySelectorAll("script")) s.remove();
    // Links written relative to the page lead where they lead from the page.
    if (url) {
      const base = document.createElement("base");
      base.href = url;
      document.head.prepend(base);
    }
    if (doc.title) document.title = doc.title;
    for (const style of doc.head.querySelectorAll("style")) document.head.append(document.adoptNode(style));
    document.body.replaceWith(document.adoptNode(doc.body));
    if (document.querySelector("input.search")) {
      const search = document.createElement("script");
      search.src = ext.runtime.getURL("pagesearch.js");
      document.body.append(search);
    }
    document.documentElement.dataset.mirel = "shown";
    performance.mark("mirel-shown");
  } catch (e) {
    const status = document.getElementById("mirel-status");
    status.textContent = e.message;
    status.hidden = false;
    document.documentElement.dataset.mirel = "failed";
  }
})();
