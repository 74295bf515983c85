// The page's search, driven from the keyboard: typing anywhere goes into the field,
// "/" focuses it, the arrow keys choose among the links shown, Enter opens the chosen
// one (the first shown when none is chosen) and Esc empties the field. Written inline
// into the page by the program and loaded as a file by the extension's new tab, so it
// keeps to ASCII and holds no end tag.
(function () {
  var field = document.querySelector("input.search");
  if (!field) return;
  var links = null, cells = null, shown = [], chosen = -1, last = "";

  // Each link with its text, address and description in small letters, found once.
  function index() {
    if (links) return;
    links = [];
    cells = [];
    var tds = document.querySelectorAll("table.table td");
    for (var i = 0; i < tds.length; i++) {
      var cell = { td: tds[i], on: tds[i].getElementsByTagName("a").length, off: false };
      cells.push(cell);
      var as = tds[i].getElementsByTagName("a");
      for (var j = 0; j < as.length; j++) {
        var a = as[j], br = a.nextSibling;
        links.push({
          a: a,
          br: br && br.nodeName == "BR" ? br : null,
          cell: cell,
          on: true,
          text: (a.textContent + " " + (a.getAttribute("href") || "") + " " +
                 (a.getAttribute("title") || "")).toLowerCase(),
          seen: a.textContent != ""
        });
      }
    }
    list();
  }

  function list() {
    shown = [];
    for (var i = 0; i < links.length; i++) if (links[i].on && links[i].seen) shown.push(links[i].a);
  }

  function choose(k) {
    if (chosen >= 0 && shown[chosen]) shown[chosen].classList.remove("mirel-chosen");
    chosen = k;
    if (k < 0 || !shown[k]) return;
    shown[k].classList.add("mirel-chosen");
    shown[k].scrollIntoView({ block: "nearest" });
  }

  // Shows the links that hold q and the cells left with one. A longer text can only
  // hide links that are shown, a shorter one only show links that are hidden.
  function filter(q) {
    q = q.toLowerCase();
    index();
    choose(-1);
    var narrower = q.indexOf(last) >= 0, wider = last.indexOf(q) >= 0;
    last = q;
    for (var i = 0; i < links.length; i++) {
      var l = links[i];
      if ((narrower && !l.on) || (wider && l.on)) continue;
      var on = l.text.indexOf(q) >= 0;
      if (on == l.on) continue;
      l.on = on;
      l.a.style.display = on ? "" : "none";
      if (l.br) l.br.style.display = on ? "" : "none";
      l.cell.on += on ? 1 : -1;
    }
    for (var c = 0; c < cells.length; c++) {
      var off = q != "" && cells[c].on == 0;
      if (off != cells[c].off) cells[c].td.style.display = off ? "none" : "";
      cells[c].off = off;
    }
    list();
  }

  function clear() {
    field.value = "";
    filter("");
  }

  field.addEventListener("input", function () {
    filter(field.value);
  });
  field.addEventListener("focus", index);

  document.addEventListener("keydown", function (e) {
    if (e.defaultPrevented || e.metaKey || e.ctrlKey != e.altKey) return;
    var t = e.target;
    if (t != field) {
      if (e.key == "Escape") return clear();
      if (t.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(t.tagName)) return;
      // The character itself goes into the field, which has the focus by then.
      if (e.key == "/" || (e.key.length == 1 && e.key != " ")) {
        if (e.key == "/") e.preventDefault();
        field.focus();
        field.setSelectionRange(field.value.length, field.value.length);
      }
      return;
    }
    if (e.key == "ArrowDown" || e.key == "ArrowUp") {
      e.preventDefault();
      index();
      if (!shown.length) return;
      var step = e.key == "ArrowDown" ? 1 : -1;
      choose(chosen < 0 ? (step > 0 ? 0 : shown.length - 1)
                        : (chosen + step + shown.length) % shown.length);
    } else if (e.key == "Enter") {
      e.preventDefault();
      index();
      var a = shown[chosen < 0 ? 0 : chosen];
      if (a) a.click();
    } else if (e.key == "Escape") {
      e.preventDefault();
      clear();
    }
  });
})();
