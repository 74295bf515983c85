// The page with its links' icons in a real browser, opened from file://: each host's
// icon shows beside its links, a host without one gets its letter, and opening the
// page asks nothing of anyone: the links' own server counts no request, and the
// browser sends none but for the page itself.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { pathToFileURL } = require("node:url");
const { Browser } = require("../support/chromium.js");

const EXE = process.env.MIREL_EXE;
const ICONS = path.join(__dirname, "../../resources/desktop/icons");

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-pageicons-"));
test.after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// The file name the program gives a host's icons: a-z, 0-9 and "-" as they are,
// every other byte "_" and two hexadecimal digits.
const stem = (host) => [...Buffer.from(host)].map((b) => (/[a-z0-9-]/.test(String.fromCharCode(b)) ? String.fromCharCode(b) : "_" + b.toString(16).padStart(2, "0"))).join("");

test("icons show on the page and opening it asks nothing of anyone", async (t) => {
  const asked = [];
  const server = http.createServer((req, res) => {
    asked.push(req.url);
    res.end("");
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => server.close());
  const port = server.address().port;

  fs.copyFileSync(EXE, path.join(scratch, "mirel"));
  fs.chmodSync(path.join(scratch, "mirel"), 0o755);
  fs.copyFileSync(path.join(__dirname, "../../resources/user/main.css"), path.join(scratch, "main.css"));
  fs.mkdirSync(path.join(scratch, "icons"));
  for (const size of [16, 32])
    fs.copyFileSync(path.join(ICONS, `org.example.mirel-${size}.png`), path.join(scratch, "icons", `${stem("127.0.0.1:" + port)}-${size}.png`));
  const lines = ["[Local]", `http://127.0.0.1:${port}/a|With icon`, `http://127.0.0.1:${port}/b|Same host`, `http://localhost:${port}/c|Letter`, "page.htm|Local file"];
  fs.writeFileSync(path.join(scratch, "main.tex"), lines.map((l) => l + "\r\n").join(""));
  const page = path.join(scratch, "links.htm");
  fs.writeFileSync(path.join(scratch, "mirel.ini"), ["[Main]", "File=" + page, "Icons=1", "PageSearch=1", ""].join("\r\n"));
  execFileSync(path.join(scratch, "mirel"), ["-start"]);

  const browser = new Browser();
  t.after(() => browser.close());
  const tab = await browser.blank();
  const requests = [];
  await tab.send("Network.enable");
  browser.listeners.push((m) => {
    if (m.method === "Network.requestWillBeSent") requests.push(m.params.request.url);
    return false;
  });
  await tab.navigate(pathToFileURL(page).href);
  const shown = await tab.evaluate(`(async () => {
    const links = [...document.querySelectorAll("table.table a")];
    const out = [];
    for (const a of links) {
      const image = getComputedStyle(a).backgroundImage;
      const data = image.match(/url\\("(data:image\\/png;base64,[^"]+)"\\)/);
      let decoded = false;
      if (data) {
        const img = new Image();
        img.src = data[1];
        await img.decode();
        decoded = img.naturalWidth === 16;
      }
      out.push({ text: a.textContent, icon: decoded, letter: getComputedStyle(a, "::before").content });
    }
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    return out;
  })()`);
  assert.deepEqual(shown, [
    { text: "With icon", icon: true, letter: "none" },
    { text: "Same host", icon: true, letter: "none" },
    { text: "Letter", icon: false, letter: '"L"' },
    { text: "Local file", icon: false, letter: "none" },
  ]);
  assert.deepEqual(asked, [], "the links' server was asked nothing");
  assert.deepEqual(requests.filter((u) => !u.startsWith("data:")), [pathToFileURL(page).href], "the browser fetched the page alone");
  const html = fs.readFileSync(page, "latin1");
  assert.equal(html.split(`a.i-${stem("127.0.0.1:" + port)} {`).length - 1, 2, "the icon is written once, in its two sizes");
});
