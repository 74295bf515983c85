// The extension's retry pages (add_to_TB.htm, del_from_TB.htm) against a small fake of
// their document: what the status line says, and in which colour, for each answer.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const EXT = process.env.MIREL_EXTENSION_DIR || path.join(__dirname, "../../resources/browser");
const PAGES = path.join(__dirname, "../../resources");
// The real helper's words for what the program did; only its calls are played.
const { outcome } = require(path.join(EXT, "tabrook.js"));

// The page with `search` as its query; `answer` plays the program (a reply, or an Error
// to throw). Returns the page's elements and its submit.
function open(action, search, answer) {
  const el = (extra) => ({ hidden: false, value: "", textContent: "", className: "", ...extra });
  let submit;
  const elements = {
    form: el({ hidden: true, addEventListener: (type, f) => (submit = f) }),
    outside: el(),
    link: el(),
    status: el(),
  };
  if (action === "add") elements.text = el({ focused: false, focus() { this.focused = true; } });
  const sent = [];
  const reply = async (...args) => {
    sent.push(args);
    if (answer instanceof Error) throw answer;
    return answer;
  };
  const context = vm.createContext({
    URLSearchParams,
    location: { search },
    document: { getElementById: (id) => elements[id] ?? null },
    Tabrook: { addLink: reply, delLink: reply, outcome },
  });
  vm.runInContext(fs.readFileSync(path.join(EXT, "page.js"), "utf8"), context, { filename: "page.js" });
  return { elements, sent, submit: () => submit({ preventDefault() {} }) };
}

test("the page is filled from its address; an error is red, a note is not", () => {
  const cases = [
    // [query, status text, its kind, text field focused]
    ["?link=http%3A%2F%2Fa%2F&text=A", "", "", false],
    ["?link=a&text=&error=Cannot+create+file", "Cannot create file", "error", false],
    ["?link=a&text=&note=Type+the+text", "Type the text", "note", true],
  ];
  for (const [query, status, kind, focused] of cases) {
    const p = open("add", query);
    assert.equal(p.elements.form.hidden, false);
    assert.equal(p.elements.outside.hidden, true);
    assert.equal(p.elements.status.textContent, status, query);
    assert.equal(p.elements.status.className, kind, query);
    assert.equal(p.elements.text.focused, focused, query);
  }
  assert.equal(open("add", "?link=http%3A%2F%2Fa%2F&text=A").elements.link.value, "http://a/");
});

test("the status says what the program did, and never Done after a Cancel", async () => {
  const cases = [
    // [page, answer, status, kind]
    ["add", { ok: true, added: 1 }, "Added to Tabrook.", "done"],
    ["add", { ok: true, added: 0 }, "Not added: the dialog was cancelled in Tabrook.", "note"],
    ["add", { ok: true }, "Sent to Tabrook.", "done"],
    ["add", new Error("Tabrook cannot be reached: gone"), "Tabrook cannot be reached: gone", "error"],
    ["del", { ok: true, deleted: 0 }, "Nothing was deleted: the link is not in Tabrook, or it was kept there.", "note"],
    ["del", { ok: true, deleted: 1 }, "Deleted from Tabrook.", "done"],
    ["del", { ok: true, deleted: 3 }, "Deleted from Tabrook 3 times.", "done"],
    ["del", new Error("Cannot create file /x"), "Cannot create file /x", "error"],
  ];
  for (const [action, answer, status, kind] of cases) {
    const p = open(action, "?link=http%3A%2F%2Fa%2F&text=T&error=earlier", answer);
    assert.equal(p.elements.status.className, "error");
    await p.submit();
    assert.deepEqual(p.sent, action === "add" ? [["http://a/", "T"]] : [["http://a/"]]);
    assert.equal(p.elements.status.textContent, status, JSON.stringify(answer));
    assert.equal(p.elements.status.className, kind, JSON.stringify(answer));
  }
});

test("only an error is shown in red", () => {
  for (const page of ["add_to_TB.htm", "del_from_TB.htm"]) {
    const css = fs.readFileSync(path.join(PAGES, page), "utf8");
    const rule = (selector) => (css.match(new RegExp(selector.replace(/[.#]/g, "\\$&") + "\\s*\\{([^}]*)\\}")) ?? [])[1] ?? "";
    assert.doesNotMatch(rule("#status"), /color/, page);
    assert.match(rule("#status.error"), /color:\s*#a00/, page);
    for (const kind of ["#status.done", "#status.note"]) assert.doesNotMatch(rule(kind), /#a00|red/, page + " " + kind);
  }
});
