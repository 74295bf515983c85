// The toolbar button's window for a page that is saved: the sections that keep it.
"use strict";

(async function () {
  const ext = globalThis.browser ?? globalThis.chrome;
  const status = document.getElementById("status");
  const list = document.getElementById("sections");
  try {
    const [tab] = await ext.tabs.query({ active: true, currentWindow: true });
    const sections = tab ? await Tabrook.saved(tab.url) : [];
    status.textContent = sections.length
      ? sections.length === 1 ? "In the section:" : "In the sections:"
      : "Not in Tabrook's catalogue (any more).";
    for (const name of sections) {
      const li = document.createElement("li");
      li.textContent = name;
      list.append(li);
    }
  } catch (e) {
    status.textContent = e.message;
  }
})();
