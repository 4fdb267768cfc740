// The page's files for play without a network, kept as one set per build. Every file but the
// page itself is asked for with the build's version in its address (?v=VERSION), so a page
// only ever gets the files of its own build: the set of a build stays whole in its own cache,
// and a page still running an older build keeps finding its set while the newer one arrives.
// The page is asked of the network first (a new build shows on the next load) and of the
// cache when there is no answer.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;  // the build's files, each with ?v=VERSION but the page
const CACHE = "glassrange-" + VERSION;
const PAGE = "glassrange.html";

const INSTALLED = "installed-at";  // an entry of each set: when it was made

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const c = await caches.open(CACHE);
    await c.addAll(FILES);
    await c.put(INSTALLED, new Response(String(Date.now())));
    await self.skipWaiting();
  })());
});

// The new set is in place: every other build's set goes but the one just before it, which a
// page opened before the switch may still be reading.
self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    const others = [];
    for (const n of await caches.keys()) {
      if (!n.startsWith("glassrange-") || n === CACHE) continue;
      const at = await caches.match(INSTALLED, { cacheName: n });
      others.push({ n, at: at ? Number(await at.text()) : 0 });
    }
    others.sort((a, b) => b.at - a.at);
    for (const o of others.slice(1)) await caches.delete(o.n);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  if (event.request.mode === "navigate" || url.pathname.endsWith("/" + PAGE)) {
    event.respondWith((async () => {
      try {
        return await fetch(event.request);
      } catch (e) {
        const hit = await caches.match(PAGE, { cacheName: CACHE, ignoreSearch: true });
        if (hit) return hit;
        throw e;
      }
    })());
    return;
  }
  const v = url.searchParams.get("v");
  if (!v) return;
  event.respondWith((async () => {
    const hit = await caches.match(event.request, { cacheName: "glassrange-" + v });
    return hit || fetch(event.request);
  })());
});
