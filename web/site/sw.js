'use strict';
// Keeps the whole site in a cache named after the build, and serves it from there first, so the
// game starts again without a network. A new build has a new name: it fills its own cache on
// install and drops the old ones on activate.
// scripts/web-site writes the build's version (a hash of every file) and its files here.
const VERSION = 'unbuilt';
const FILES = [];
const CACHE_PREFIX = 'barbershop-';
const CACHE = CACHE_PREFIX + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      // Revalidated, so a file the browser holds from this visit costs a 304 but is never stale.
      await cache.addAll(['./', ...FILES].map((file) => new Request(file, { cache: 'no-cache' })));
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      const names = await caches.keys();
      await Promise.all(
        names
          .filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE)
          .map((name) => caches.delete(name)),
      );
      await self.clients.claim();
    })(),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      // The start page may carry a query (a shortcut's or a tracker's): it is still the page.
      const options = request.mode === 'navigate' ? { ignoreSearch: true } : {};
      return (await cache.match(request, options)) || fetch(request);
    })(),
  );
});
