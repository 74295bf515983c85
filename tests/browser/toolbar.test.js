// The toolbar button and the new tab, against the fake browser: what the button shows
// for each tab's address as the native host answers, what a click does, which new tabs
// get Tabrook's page, and the page read from the host in parts.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { load, event } = require("./fakebrowser.js");

const FLAVOURS = ["firefox", "chromium"];
const NOT_SAVED = { badge: "", title: "Add this page to Tabrook", popup: "" };

// The native host: "saved" answers with the sections named in `catalogue` for the link.
function host(catalogue) {
  return (m) => {
    if (m.action === "saved") return { ok: true, sections: catalogue[m.link] ?? [] };
    if (m.action === "add") return { ok: true, added: 1 };
    return { ok: false, error: "unexpected " + m.action };
  };
}

test("the button shows whether the tab's address is in the catalogue", async () => {
  const catalogue = { "https://saved.example/": ["News", "Работа"] };
  const cases = [
    // The tab's address, the button, the host asked
    ["https://saved.example/", { badge: "\u2713", title: "In Tabrook: News, Работа", popup: "saved.html" }, true],
    ["https://new.example/", NOT_SAVED, true],
    ["chrome://extensions/", { badge: "", title: "Tabrook keeps web pages (http and https)", popup: "" }, false],
    ["about:newtab", { badge: "", title: "Tabrook keeps web pages (http and https)", popup: "" }, false],
  ];
  for (const f of FLAVOURS) {
    for (const [url, shown, asked] of cases) {
      const b = load(f, host(catalogue), "", { open: { 4: { id: 4, url } } });
      await b.api.tabs.onActivated.fire({ tabId: 4 });
      assert.deepEqual(b.button[4], shown, `${f} ${url}`);
      assert.deepEqual(b.sent, asked ? [{ host: "mirel.native_host", message: { action: "saved", link: url } }] : [], url);
    }
  }
});

test("the button follows the tab to each address, and says when the host cannot answer", async () => {
  const b = load("chromium", host({ "https://b.example/": ["B"] }));
  await b.api.tabs.onUpdated.fire(5, { url: "https://a.example/" }, { id: 5, url: "https://a.example/" });
  assert.deepEqual(b.button[5], NOT_SAVED);
  await b.api.tabs.onUpdated.fire(5, { title: "A" }, { id: 5, url: "https://a.example/" });
  assert.equal(b.sent.length, 1, "a new title asks nothing");
  await b.api.tabs.onUpdated.fire(5, { status: "complete" }, { id: 5, url: "https://b.example/" });
  assert.equal(b.button[5].title, "In Tabrook: B");

  const down = load("firefox", () => {
    throw new Error("No such native application mirel.native_host");
  });
  down.api.tabs.get = async () => ({ id: 1, url: "https://a.example/" });
  await down.api.tabs.onActivated.fire({ tabId: 1 });
  assert.deepEqual(down.button[1], {
    badge: "",
    title: "Tabrook cannot be reached: No such native application mirel.native_host",
    popup: "",
  });
});

test("a click adds the page with its title, then the button shows it saved", async () => {
  for (const f of FLAVOURS) {
    const catalogue = {};
    const b = load(f, (m) => {
      if (m.action === "add") catalogue[m.link] = ["Inbox"];
      return host(catalogue)(m);
    });
    await b.api.action.onClicked.fire({ id: 2, url: "https://new.example/?a=1&b=2", title: "New & shiny" });
    assert.deepEqual(
      b.sent.map((s) => s.message),
      [
        { action: "add", link: "https://new.example/?a=1&b=2", text: "New & shiny" },
        { action: "saved", link: "https://new.example/?a=1&b=2" },
      ],
      f,
    );
    assert.equal(b.button[2].title, "In Tabrook: Inbox");
  }
  const failing = load("chromium", () => ({ ok: false, error: "Cannot create file /x" }));
  await failing.api.action.onClicked.fire({ id: 2, url: "https://a.example/", title: "A" });
  assert.equal(failing.tabs.length, 1);
  const page = new URL(failing.tabs[0]);
  assert.equal(page.pathname, "/add_to_TB.htm");
  assert.equal(page.searchParams.get("error"), "Cannot create file /x");
});

test("a new tab shows Tabrook's page only with the option on", async () => {
  const page = "moz-extension://id/newtab.html";
  for (const newTab of [false, true]) {
    const chromium = load("chromium", host({}), "", { stored: { newTab } });
    await chromium.api.tabs.onCreated.fire({ id: 8, pendingUrl: "chrome://newtab/", url: "" });
    await chromium.api.tabs.onCreated.fire({ id: 9, pendingUrl: "https://a.example/", url: "" });
    assert.deepEqual(chromium.updated, newTab ? [[8, page]] : [], "chromium " + newTab);

    // Firefox may make the tab before it names its address.
    const firefox = load("firefox", host({}), "", { stored: { newTab } });
    await firefox.api.tabs.onCreated.fire({ id: 3, url: "about:blank" });
    await firefox.api.tabs.onUpdated.fire(3, { url: "about:newtab" }, { id: 3, url: "about:newtab" });
    await firefox.api.tabs.onUpdated.fire(3, { url: "https://a.example/" }, { id: 3, url: "https://a.example/" });
    assert.deepEqual(firefox.updated, newTab ? [[3, page]] : [], "firefox " + newTab);
  }
});

// A port to the host whose answers are the given messages, sent once it is asked.
function portAnswering(messages, endEarly) {
  const onMessage = event();
  const onDisconnect = event();
  const port = {
    posted: [],
    disconnected: false,
    onMessage,
    onDisconnect,
    disconnect() {
      this.disconnected = true;
    },
    postMessage(m) {
      this.posted.push(JSON.parse(JSON.stringify(m)));
      for (const answer of messages) onMessage.fire(answer);
      if (endEarly) onDisconnect.fire({ error: { message: "Native application has exited" } });
    },
  };
  return port;
}

test("the new tab's page comes from the host in parts", async () => {
  const cases = [
    {
      what: "parts in order",
      messages: [
        { ok: true, part: 0, parts: 2, url: "file:///home/u/links.htm", text: "<html>" },
        { ok: true, part: 1, parts: 2, text: "</html>" },
      ],
      page: { html: "<html></html>", url: "file:///home/u/links.htm" },
    },
    {
      what: "an error of the host",
      messages: [{ ok: false, error: "The page /home/u/links.htm has not been written yet" }],
      error: "The page /home/u/links.htm has not been written yet",
    },
    {
      what: "the host ends before the last part",
      messages: [{ ok: true, part: 0, parts: 2, text: "<html>" }],
      endEarly: true,
      error: "Tabrook cannot be reached: Native application has exited",
    },
  ];
  for (const c of cases) {
    const b = load("firefox");
    const port = portAnswering(c.messages, c.endEarly);
    b.api.runtime.connectNative = (name) => {
      assert.equal(name, "mirel.native_host");
      return port;
    };
    const got = b.context.Tabrook.page();
    if (c.error) await assert.rejects(got, { message: c.error }, c.what);
    else assert.deepEqual(JSON.parse(JSON.stringify(await got)), c.page, c.what);
    assert.deepEqual(port.posted, [{ action: "page" }], c.what);
    assert.ok(port.disconnected, c.what);
  }
});
