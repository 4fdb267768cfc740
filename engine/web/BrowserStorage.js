// The browser's lasting copies of the game's stored files (the preference store), in two places:
// localStorage, written before each write returns, and IndexedDB, written by a transaction with
// strict durability (on disk when it completes) after every write, coalesced while one is under
// way, and pushed out again when the page is hidden or goes. localStorage alone is not enough:
// a browser killed outright loses its last seconds of localStorage writes.
//
// Each copy carries a stamp (milliseconds, growing with every write): on load the newer of the
// two copies wins. A copy that cannot be read is reported, and the game moves it aside.
//
// localStorage: "glassrange:<path>" = "v2:<stamp>:<base64>" (a plain base64 copy, written by
// earlier builds, has stamp 0). IndexedDB: database "glassrange", store "files", key <path>,
// value {stamp, bytes: Uint8Array}.
var grStore = (function () {
  "use strict";
  var PREFIX = "glassrange:", DB = "glassrange", FILES = "files";
  var db = null;          // the open database, null when the browser has none to give
  var idbCopies = {};     // path -> the IndexedDB value read at start
  var lastStamp = 0;
  var pending = {};       // path -> {stamp, bytes} not yet handed to a transaction
  var inFlight = 0;       // transactions under way
  var idleWaiters = [];

  function openDb() {
    return new Promise(function (resolve) {
      var rq;
      try {
        if (typeof indexedDB === "undefined") return resolve(null);
        rq = indexedDB.open(DB, 1);
      } catch (e) { return resolve(null); }
      rq.onupgradeneeded = function () { rq.result.createObjectStore(FILES); };
      rq.onsuccess = function () { resolve(rq.result); };
      rq.onerror = function () { resolve(null); };
      rq.onblocked = function () { resolve(null); };
    });
  }

  function readAll(d) {
    return new Promise(function (resolve) {
      try {
        var rq = d.transaction(FILES, "readonly").objectStore(FILES).openCursor();
        rq.onsuccess = function () {
          var c = rq.result;
          if (!c) return resolve();
          idbCopies[String(c.key)] = c.value;
          c.continue();
        };
        rq.onerror = function () { resolve(); };
      } catch (e) { resolve(); }
    });
  }

  function toBase64(bytes) {
    var parts = [];
    for (var i = 0; i < bytes.length; i += 8192) parts.push(String.fromCharCode.apply(null, bytes.subarray(i, i + 8192)));
    return btoa(parts.join(""));
  }

  // {stamp, bytes} from a localStorage text; null when it is not one this code writes.
  function parseLocal(text) {
    var stamp = 0, body = text;
    var m = /^v2:(\d+):/.exec(text);
    if (m) {
      stamp = Number(m[1]);
      body = text.substring(m[0].length);
    }
    var bin;
    try { bin = atob(body); } catch (e) { return null; }
    var bytes = new Uint8Array(bin.length);
    for (var i = 0; i < bin.length; ++i) bytes[i] = bin.charCodeAt(i);
    return { stamp: stamp, bytes: bytes };
  }

  function validIdb(v) {
    return v && typeof v === "object" && v.bytes instanceof Uint8Array && typeof v.stamp === "number" && isFinite(v.stamp);
  }

  function settle() {
    if (inFlight || Object.keys(pending).length) return;
    var w = idleWaiters;
    idleWaiters = [];
    w.forEach(function (f) { f(); });
  }

  // Hands every pending copy to one strict transaction; another follows when writes came in
  // meanwhile. `now`: start one even while another is under way (the page is going).
  function flush(now) {
    if (!db || (inFlight && !now)) return;
    var paths = Object.keys(pending);
    if (!paths.length) return;
    var tx;
    try {
      tx = db.transaction(FILES, "readwrite", { durability: "strict" });
      var st = tx.objectStore(FILES);
      paths.forEach(function (p) { st.put(pending[p], p); });
    } catch (e) {
      console.error("[error] The browser refused to store " + paths.join(", ") + " in IndexedDB: " + e.message);
      return;
    }
    pending = {};
    ++inFlight;
    var done = function (ok) {
      return function () {
        --inFlight;
        if (!ok) console.error("[error] The browser could not store " + paths.join(", ") + " in IndexedDB" + (tx.error ? ": " + tx.error.message : ""));
        flush(false);
        settle();
      };
    };
    tx.oncomplete = done(true);
    tx.onabort = done(false);
    tx.onerror = function () {};
    if (tx.commit) tx.commit();
  }

  function onLeave() { flush(true); }
  if (typeof document !== "undefined") {
    document.addEventListener("visibilitychange", function () { if (document.visibilityState === "hidden") onLeave(); });
    window.addEventListener("pagehide", onLeave);
  }

  return {
    // Opens IndexedDB and reads its copies; resolves when done (or when the browser has none).
    load: function () {
      return openDb().then(function (d) {
        db = d;
        return d ? readAll(d) : null;
      });
    },

    // The newer readable copy of `path`: {bytes, damaged}, damaged a list of the places
    // ("localStorage", "IndexedDB") whose copy could not be read. bytes is null when no copy is.
    read: function (path) {
      var damaged = [], best = null, text = null;
      try { text = window.localStorage.getItem(PREFIX + path); } catch (e) {}
      if (text !== null) {
        var local = parseLocal(text);
        if (local) best = local;
        else damaged.push("localStorage");
      }
      if (Object.prototype.hasOwnProperty.call(idbCopies, path)) {
        var v = idbCopies[path];
        if (!validIdb(v)) damaged.push("IndexedDB");
        else if (!best || v.stamp > best.stamp) best = { stamp: v.stamp, bytes: v.bytes };
      }
      if (best) lastStamp = Math.max(lastStamp, best.stamp);
      return { bytes: best ? best.bytes : null, damaged: damaged };
    },

    // Stores a copy of these bytes; true when at least one place took it (localStorage now,
    // IndexedDB by its transaction).
    write: function (path, bytes) {
      var stamp = Math.max(Date.now(), lastStamp + 1);
      lastStamp = stamp;
      var local = false;
      try {
        window.localStorage.setItem(PREFIX + path, "v2:" + stamp + ":" + toBase64(bytes));
        local = true;
      } catch (e) {}
      if (db) {
        pending[path] = { stamp: stamp, bytes: new Uint8Array(bytes) };
        flush(false);
      }
      return local || !!db;
    },

    rename: function (from, to) {
      try {
        var s = window.localStorage, v = s.getItem(PREFIX + from);
        if (v !== null) s.setItem(PREFIX + to, v);
        s.removeItem(PREFIX + from);
      } catch (e) {}
      if (Object.prototype.hasOwnProperty.call(idbCopies, from)) {
        idbCopies[to] = idbCopies[from];
        delete idbCopies[from];
      }
      delete pending[from];
      if (!db) return;
      try {
        var tx = db.transaction(FILES, "readwrite", { durability: "strict" }), st = tx.objectStore(FILES);
        ++inFlight;
        var g = st.get(from);
        g.onsuccess = function () {
          if (g.result !== undefined) st.put(g.result, to);
          st.delete(from);
        };
        tx.oncomplete = tx.onabort = function () { --inFlight; settle(); };
      } catch (e) {}
    },

    remove: function (path) {
      try { window.localStorage.removeItem(PREFIX + path); } catch (e) {}
      delete idbCopies[path];
      delete pending[path];
      if (!db) return;
      try {
        var tx = db.transaction(FILES, "readwrite", { durability: "strict" });
        ++inFlight;
        tx.objectStore(FILES).delete(path);
        tx.oncomplete = tx.onabort = function () { --inFlight; settle(); };
      } catch (e) {}
    },

    // Resolves once every copy handed over so far is on disk.
    idle: function () {
      flush(true);
      return new Promise(function (resolve) {
        idleWaiters.push(resolve);
        settle();
      });
    },
  };
})();
if (typeof window !== "undefined") window.grStore = grStore;

// The copies are read before the game starts; where the page first makes sure that it is the
// one tab playing (window.glassrangeTab), they are read once it is.
Module["preRun"] = [].concat(Module["preRun"] || [], [function () {
  addRunDependency("glassrange-store");
  var ready = window.glassrangeTab && window.glassrangeTab.ready ? window.glassrangeTab.ready : Promise.resolve();
  ready.then(function () { return grStore.load(); }).then(function () { removeRunDependency("glassrange-store"); });
}]);
