// The extension's background script against a small fake of the browser's API.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");

const EXT = process.env.MIREL_EXTENSION_DIR || path.join(__dirname, "../../resources/browser");

const { load } = require("./fakebrowser.js");

const FLAVOURS = ["firefox", "chromium"];

test("both items exist on links and images, once however often the browser starts", async () => {
  for (const f of FLAVOURS) {
    const b = load(f);
    await b.api.runtime.onInstalled.fire({ reason: "install" });
    await b.api.runtime.onStartup.fire();
    assert.deepEqual(
      b.menus.map((m) => [m.title, m.contexts]),
      [
        ["Add to &Tabrook", ["link", "image"]],
        ["Del from Tabrook", ["link", "image"]],
      ],
      f,
    );
  }
});

test("an item sends the link to the native host", async () => {
  const cases = [
    // [info, message]; Firefox gives a link's text, empty for a link without any.
    [{ menuItemId: "mirel-add", linkUrl: "http://a/", linkText: "A site" }, { action: "add", link: "http://a/", text: "A site" }],
    [{ menuItemId: "mirel-add", linkUrl: "http://a/", selectionText: "chosen" }, { action: "add", link: "http://a/", text: "chosen" }],
    [{ menuItemId: "mirel-add", linkUrl: "http://a/" }, { action: "add", link: "http://a/", text: "" }],
    [{ menuItemId: "mirel-add", srcUrl: "http://img/p.png" }, { action: "add", link: "http://img/p.png", text: "" }],
    [{ menuItemId: "mirel-add", linkUrl: "http://l/", srcUrl: "http://img/p.png" }, { action: "add", link: "http://l/", text: "" }],
    [{ menuItemId: "mirel-del", linkUrl: "http://a/", linkText: "A site" }, { action: "del", link: "http://a/" }],
  ];
  for (const f of FLAVOURS) {
    for (const [given, message] of cases) {
      // Firefox gives every link's text, Chromium none.
      const info = f === "firefox" && given.linkUrl ? { linkText: "", ...given } : given;
      const b = load(f);
      await b.click(info);
      assert.deepEqual(b.sent, [{ host: "mirel.native_host", message }], f + " " + JSON.stringify(info));
      assert.deepEqual(b.tabs, []);
    }
  }
});

test("Chromium reads the link's text from the page when the browser gives none", async () => {
  const denied = new Error("Cannot access contents of the page");
  const cases = [
    // [info, the page's answers, text sent, times the page was asked]
    [{ menuItemId: "mirel-add", linkUrl: "http://a/", frameId: 3 }, "From the page", "From the page", 1],
    [{ menuItemId: "mirel-add", linkUrl: "http://a/", selectionText: "chosen" }, "From the page", "chosen", 0],
    [{ menuItemId: "mirel-add", linkUrl: "http://a/" }, "", "", 1],
    [{ menuItemId: "mirel-add", srcUrl: "http://img/p.png" }, "unused", "", 0],
    // Right after the browser starts, the click's grant of the tab comes late.
    [{ menuItemId: "mirel-add", linkUrl: "http://a/" }, [denied, denied, "Late text"], "Late text", 3],
    [{ menuItemId: "mirel-add", linkUrl: "http://a/" }, [undefined, "Late text"], "Late text", 2],
  ];
  for (const [info, pageText, text, asked] of cases) {
    const b = load("chromium", undefined, pageText);
    await b.click(info);
    assert.equal(b.sent.length, 1, JSON.stringify(info));
    assert.equal(b.sent[0].message.text, text, JSON.stringify(info));
    assert.equal(b.scripted.length, asked);
    for (const target of b.scripted) assert.deepEqual(target, { tabId: 7, frameIds: [info.frameId ?? 0] });
    assert.deepEqual(b.tabs, []);
  }
});

test("a link whose text cannot be read is not sent without it unseen", async () => {
  const b = load("chromium", undefined, new Error("Cannot access contents of url \"chrome://newtab/\""));
  await b.click({ menuItemId: "mirel-add", linkUrl: "http://a/?x=1" });
  assert.deepEqual(b.sent, []);
  assert.equal(b.scripted.length, 5, "asked again a few times");
  assert.ok(b.waits.length === 4 && b.waits.every((ms) => ms > 0 && ms <= 1000), String(b.waits));
  assert.equal(b.tabs.length, 1);
  const url = new URL(b.tabs[0]);
  assert.equal(url.pathname, "/add_to_TB.htm");
  assert.equal(url.searchParams.get("link"), "http://a/?x=1");
  assert.equal(url.searchParams.get("text"), "");
  assert.equal(url.searchParams.has("error"), false);
  assert.match(url.searchParams.get("note"), /could not be read from the page \(Cannot access contents of url "chrome:\/\/newtab\/"\)/);
});

test("a delete that took nothing away opens the page saying so; one that did, nothing", async () => {
  for (const f of FLAVOURS) {
    for (const [deleted, pages] of [[0, 1], [2, 0]]) {
      const b = load(f, () => ({ ok: true, deleted }));
      await b.click({ menuItemId: "mirel-del", linkUrl: "http://gone/?a=1" });
      assert.equal(b.tabs.length, pages, f + " " + deleted);
      if (!pages) continue;
      const url = new URL(b.tabs[0]);
      assert.equal(url.pathname, "/del_from_TB.htm");
      assert.equal(url.searchParams.get("link"), "http://gone/?a=1");
      assert.match(url.searchParams.get("note"), /not in Tabrook/);
      assert.equal(url.searchParams.has("error"), false);
    }
  }
});

test("other menus' items are left alone", async () => {
  const b = load("firefox");
  await b.click({ menuItemId: "someone-else", linkUrl: "http://a/" });
  assert.deepEqual(b.sent, []);
  assert.deepEqual(b.tabs, []);
});

test("a failure opens the item's page with the link and the reason", async () => {
  const cases = [
    [() => ({ ok: false, error: "Cannot create file /home/u/links.htm" }), "Cannot create file /home/u/links.htm"],
    [() => { throw new Error("Specified native messaging host not found."); }, "Tabrook cannot be reached: Specified native messaging host not found."],
    [() => undefined, "No answer from Tabrook"],
  ];
  for (const [reply, reason] of cases) {
    const b = load("chromium", reply);
    await b.click({ menuItemId: "mirel-add", linkUrl: "http://a/?x=1&y=2", linkText: "A & B" });
    assert.equal(b.tabs.length, 1);
    const url = new URL(b.tabs[0]);
    assert.equal(url.pathname, "/add_to_TB.htm");
    assert.equal(url.searchParams.get("link"), "http://a/?x=1&y=2");
    assert.equal(url.searchParams.get("text"), "A & B");
    assert.equal(url.searchParams.get("error"), reason);
    assert.equal(b.errors.length, 1);
  }
  const b = load("firefox", () => ({ ok: false, error: "x" }));
  await b.click({ menuItemId: "mirel-del", linkUrl: "http://a/" });
  const url = new URL(b.tabs[0]);
  assert.equal(url.pathname, "/del_from_TB.htm");
  assert.equal(url.searchParams.has("text"), false);
});

test("both manifests load the same scripts and ask only for what is needed", () => {
  for (const f of FLAVOURS) {
    const m = JSON.parse(fs.readFileSync(path.join(EXT, "manifest." + f + ".json"), "utf8"));
    assert.equal(m.manifest_version, 3, f);
    const needed =
      f === "chromium"
        ? ["activeTab", "contextMenus", "nativeMessaging", "scripting", "storage", "tabs", "unlimitedStorage"]
        : ["contextMenus", "nativeMessaging", "storage", "tabs", "unlimitedStorage"];
    assert.deepEqual(m.permissions.sort(), needed, f);
    for (const file of [].concat(m.background.scripts ?? [], m.background.service_worker ?? []))
      assert.ok(fs.existsSync(path.join(EXT, file)), f + ": " + file);
  }
});

test("the hosts' manifests allow exactly our extension", () => {
  const crypto = require("node:crypto");
  const chromium = JSON.parse(fs.readFileSync(path.join(EXT, "manifest.chromium.json"), "utf8"));
  // Chromium derives an extension's id from its key: the first 32 hex digits of the
  // key's SHA-256, written with the letters a to p.
  const hex = crypto.createHash("sha256").update(Buffer.from(chromium.key, "base64")).digest("hex").slice(0, 32);
  const id = [...hex].map((d) => String.fromCharCode(97 + parseInt(d, 16))).join("");
  const host = (b) => JSON.parse(fs.readFileSync(path.join(EXT, "native-host." + b + ".json.in"), "utf8"));
  assert.deepEqual(host("chromium").allowed_origins, ["chrome-extension://" + id + "/"]);
  const firefox = JSON.parse(fs.readFileSync(path.join(EXT, "manifest.firefox.json"), "utf8"));
  assert.deepEqual(host("firefox").allowed_extensions, [firefox.browser_specific_settings.gecko.id]);
  for (const b of FLAVOURS) assert.equal(host(b).name, "mirel.native_host");
});
