// Talks to Tabrook through its native-messaging host, which hands the request to the
// running program (or starts it). Shared by the background script and the two pages.
"use strict";

(function (root) {
  const HOST = "mirel.native_host";

  function api() {
    return root.browser ?? root.chrome;
  }

  // Resolves with the program's answer ({ ok: true, added: 0 or 1 } or
  // { ok: true, deleted: n }) when it has done the request; rejects with its error text.
  async function request(message) {
    let reply;
    try {
      reply = await api().runtime.sendNativeMessage(HOST, message);
    } catch (e) {
      throw new Error("Tabrook cannot be reached: " + (e && e.message ? e.message : e));
    }
    if (!reply || reply.ok !== true)
      throw new Error(reply && typeof reply.error === "string" ? reply.error : "No answer from Tabrook");
    return reply;
  }

  const Tabrook = {
    HOST,
    addLink(link, text) {
      return request({ action: "add", link: String(link), text: String(text ?? "") });
    },
    delLink(link) {
      return request({ action: "del", link: String(link) });
    },
    // What the program did, as its answer says: [text, kind], kind "done" or "note".
    outcome(action, reply) {
      if (action === "add") {
        if (reply.added === 0) return ["Not added: the dialog was cancelled in Tabrook.", "note"];
        if (reply.added > 0) return ["Added to Tabrook.", "done"];
      } else {
        if (reply.deleted === 0) return ["Nothing was deleted: the link is not in Tabrook, or it was kept there.", "note"];
        if (reply.deleted === 1) return ["Deleted from Tabrook.", "done"];
        if (reply.deleted > 1) return ["Deleted from Tabrook " + reply.deleted + " times.", "done"];
      }
      return ["Sent to Tabrook.", "done"];
    },
    // The names of the sections that keep the address (none: it is not saved).
    async saved(link) {
      const reply = await request({ action: "saved", link: String(link) });
      return Array.isArray(reply.sections) ? reply.sections.map(String) : [];
    },
    // The page that Start writes, read by the host: { html, url } (its file URL). It
    // comes in parts, a browser taking messages of up to 1 MB.
    page() {
      return new Promise((resolve, reject) => {
        let port;
        try {
          port = api().runtime.connectNative(HOST);
        } catch (e) {
          reject(new Error("Tabrook cannot be reached: " + (e && e.message ? e.message : e)));
          return;
        }
        const parts = [];
        let got = 0;
        let url = "";
        let done = false;
        const end = (error, value) => {
          if (done) return;
          done = true;
          port.disconnect();
          if (error) reject(error);
          else resolve(value);
        };
        port.onMessage.addListener((m) => {
          if (!m || m.ok !== true || !Number.isInteger(m.part) || typeof m.text !== "string") {
            end(new Error(m && typeof m.error === "string" ? m.error : "No answer from Tabrook"));
            return;
          }
          if (m.part === 0 && typeof m.url === "string") url = m.url;
          if (parts[m.part] === undefined) got++;
          parts[m.part] = m.text;
          if (got === m.parts) end(null, { html: parts.join(""), url });
        });
        port.onDisconnect.addListener((p) => {
          const why = (p && p.error && p.error.message) || api().runtime.lastError?.message;
          end(new Error("Tabrook cannot be reached: " + (why || "its host ended")));
        });
        port.postMessage({ action: "page" });
      });
    },
    // The page that shows a request again: to retry it after `error`, or to complete
    // it as `note` says.
    pageUrl(action, link, text, error, note) {
      const q = new URLSearchParams({ link: link ?? "" });
      if (action === "add") q.set("text", text ?? "");
      if (error) q.set("error", error);
      if (note) q.set("note", note);
      const page = action === "add" ? "add_to_TB.htm" : "del_from_TB.htm";
      return api().runtime.getURL(page) + "?" + q.toString();
    },
  };

  root.Tabrook = Tabrook;
  if (typeof module !== "undefined") module.exports = Tabrook;
})(globalThis);
