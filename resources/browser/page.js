// The script of add_to_TB.htm and del_from_TB.htm inside the extension: fills the form
// from the address (?link=&text=&error=) and sends it when the button is pressed.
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
  link.value = q.get("link") ?? "";
  if (text) text.value = q.get("text") ?? "";
  status.textContent = q.get("error") ?? "";
  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    status.textContent = "Sending...";
    try {
      if (text) await Tabrook.addLink(link.value, text.value);
      else await Tabrook.delLink(link.value);
      status.textContent = "Done.";
    } catch (e) {
      status.textContent = e.message;
    }
  });
})();
