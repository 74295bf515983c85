// The script of add_to_TB.htm and del_from_TB.htm inside the extension: fills the form
// from the address (?link=&text=&error=&note=) and sends it when the button is pressed.
"use strict";

(function () {
  const form = document.getElementById("form");
  if (!form || typeof Tabrook === "undefined") return;
  document.getElementById("outside").hidden = true;
  form.hidden = false;
  const q = new URLSearchParams(location.search);
  const link = document.getElementById("link");
  const text = document.getElementById("text");
  const status = document.getElementById("status");
  // "error" in red; "done" and "note" are no errors.
  const show = (message, kind) => {
    status.textContent = message;
    status.className = kind;
  };
  link.value = q.get("link") ?? "";
  if (text) text.value = q.get("text") ?? "";
  if (q.get("error")) show(q.get("error"), "error");
  else if (q.get("note")) show(q.get("note"), "note");
  if (text && q.get("note")) text.focus();


  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    show("Sending...", "note");
    try {
      const reply = text ? await Tabrook.addLink(link.value, text.value) : await Tabrook.delLink(link.value);
      show(...Tabrook.outcome(text ? "add" : "del", reply ?? {}));
    } catch (e) {
      show(e.message, "error");
    }
  });
})();
