// The page's search, driven from the keyboard: typing anywhere goes into the field,
// "/" focuses it, the arrow keys choose among the links shown, Enter opens the chosen
// one (the first shown when none is chosen) and Esc empties the field. Written inline
// into the page by the program and loaded as a file by the extension's new tab, so it
// keeps to ASCII and holds no end tag.
(function () {
  var field = document.querySelector("input.search");
  if (!field) return;
  var cells = null, shown = null, chosen = -1, next = 0, pending = 0, query = "";
  // A key must show its result within a frame: the cells are filtered from the top,
  // a few links changed at once and the rest in larger lots in the frames after, so
  // the part of the page on screen is done first.
  var FIRST = 400, LATER = 2400;

  // Each cell's links with their text, address and description in small letters,
  // found once; each cell remembers the text its links are filtered by.
  function index() {
    if (cells) return;
    cells = [];
    var tds = document.querySelectorAll("table.table td");
    for (var i = 0; i < tds.length; i++) {
      var as = tds[i].getElementsByTagName("a"), links = [];
      for (var j = 0; j < as.length; j++) {
        var a = as[j], br = a.nextSibling;
        links.push({
          a: a,
          br: br && br.nodeName == "BR" ? br : null,
          on: true,
          text: (a.textContent + " " + (a.getAttribute("href") || "") + " " +
                 (a.getAttribute("title") || "")).toLowerCase(),
          seen: a.textContent != ""
        });
      }
      cells.push({ td: tds[i], links: links, on: links.length, off: false, q: "" });
    }
  }

  // Shows the links of the cell that hold q, and the cell when it has one; returns how
  // many links changed. A longer text can only hide links that are shown, a shorter
  // one only show links that are hidden.
  function apply(cell, q) {
    var narrower = q.indexOf(cell.q) >= 0, wider = cell.q.indexOf(q) >= 0, changed = 0;
    cell.q = q;
    for (var i = 0; i < cell.links.length; i++) {
      var l = cell.links[i];
      if ((narrower && !l.on) || (wider && l.on)) continue;
      var on = l.text.indexOf(q) >= 0;
      if (on == l.on) continue;
      l.on = on;
      l.a.style.display = on ? "" : "none";
      if (l.br) l.br.style.display = on ? "" : "none";
      cell.on += on ? 1 : -1;
      changed++;
    }
    var off = q != "" && cell.on == 0;
    if (off != cell.off) cell.td.style.display = off ? "none" : "";
    cell.off = off;
    return changed;
  }

  // Filters the cells from `next` on, up to about `most` changes, or all of them.
  function run(most) {
    pending = 0;
    var changes = 0, looks = 0;
    while (next < cells.length && (!most || (changes < most && looks < 10 * most))) {
      looks += cells[next].links.length;
      changes += apply(cells[next++], query);
    }
    if (next < cells.length) pending = setTimeout(run, 0, LATER);
    field.setAttribute("data-filtering", next < cells.length ? "1" : "0");
  }

  function finish() {
    index();
    if (pending) clearTimeout(pending);
    run(0);
    if (!shown) {
      shown = [];
      for (var c = 0; c < cells.length; c++)
        for (var i = 0; i < cells[c].links.length; i++)
          if (cells[c].links[i].on && cells[c].links[i].seen) shown.push(cells[c].links[i].a);
    }
  }

  function choose(k) {
    if (shown && chosen >= 0 && shown[chosen]) shown[chosen].classList.remove("mirel-chosen");
    chosen = k;
    if (k < 0 || !shown[k]) return;
    shown[k].classList.add("mirel-chosen");
    shown[k].scrollIntoView({ block: "nearest" });
  }

  function filter(q) {
    index();
    choose(-1);
    shown = null;
    query = q.toLowerCase();
    next = 0;
    if (pending) clearTimeout(pending);
    run(FIRST);
  }

  function clear() {
    field.value = "";
    filter("");
  }

  field.addEventListener("input", function () {
    filter(field.value);
  });
  field.addEventListener("focus", index);
  // The links are indexed while the browser has nothing else to do.
  function later() {
    (window.requestIdleCallback || setTimeout)(index);
  }
  if (document.readyState == "complete") later();
  else window.addEventListener("load", later);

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
      finish();
      if (!shown.length) return;
      var step = e.key == "ArrowDown" ? 1 : -1;
      choose(chosen < 0 ? (step > 0 ? 0 : shown.length - 1)
                        : (chosen + step + shown.length) % shown.length);
    } else if (e.key == "Enter") {
      e.preventDefault();
      finish();
      var a = shown[chosen < 0 ? 0 : chosen];
      if (a) a.click();
    } else if (e.key == "Escape") {
      e.preventDefault();
      clear();
    }
  });
})();
