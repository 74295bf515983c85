// The new tab: Tabrook's page as Start wrote it, read by the native host (a browser
// lets no extension show a local file here). Its style goes into this page's head,
// its body becomes this page's body; its inline script cannot run under the
// extension's rules, so the same search comes from the extension's own file.
// The page shown last is kept, so the next new tab shows it at once; the host is
// asked all the same, and a page that has changed since is shown instead.
"use strict";

(async function () {
  const ext = globalThis.browser ?? globalThis.chrome;
  const root = document.documentElement;

  // The rows of the first screens show at once, the rest a frame later, so the top of
  // a large page is on screen before the whole of it is laid out.
  const FIRST_LINKS = 400;

  function show({ html, url }) {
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
    const body = document.adoptNode(doc.body);
    const rows = [...(body.querySelector("table.table")?.rows ?? [])];
    let first = 0;
    for (let links = 0; first < rows.length && links < FIRST_LINKS; first++)
      links += rows[first].getElementsByTagName("a").length;
    const later = rows.slice(first);
    for (const row of later) row.remove();
    document.body.replaceWith(body);
    const rest = () => {
      if (later.length) rows[0].parentNode.append(...later);
      if (document.querySelector("input.search")) {
        const search = document.createElement("script");
        search.src = ext.runtime.getURL("pagesearch.js");
        document.body.append(search);
      }
      root.dataset.mirel = "shown";
      performance.mark("mirel-shown");
    };
    if (later.length) requestAnimationFrame(() => setTimeout(rest, 0));
    else rest();
  }

  let kept = null;
  try {
    kept = (await ext.storage.local.get({ mirelPage: null })).mirelPage;
  } catch (e) {
    // No page kept: the host's answer is awaited.
  }
  if (kept) show(kept);
  let page;
  try {
    page = await Tabrook.page();
    performance.mark("mirel-received");
  } catch (e) {
    if (kept) return;
    const status = document.getElementById("mirel-status");
    status.textContent = e.message;
    status.hidden = false;
    root.dataset.mirel = "failed";
    return;
  }
  if (kept && kept.html === page.html && kept.url === page.url) return;
  try {
    await ext.storage.local.set({ mirelPage: page });
  } catch (e) {
    // Too large to keep: the next new tab asks the host first again.
  }
  if (kept) location.reload();
  else show(page);
})();
