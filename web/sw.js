// The page's service worker: it keeps the page's files in the browser's
// cache, so that the game starts without a network after the first visit.
// A new build comes with a new worker (its version below is made from the
// files), which fetches the new files, takes over from the old one and
// drops the old files; the next visit plays the new build.
// web/make-site.mjs fills in the version and the file list.
'use strict';

const kVersion = '@QUARLEN_VERSION@';
const kFiles = @QUARLEN_FILES@;
const kPrefix = 'quarlen ' + self.registration.scope + ' ';
const kCache = kPrefix + kVersion;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    // Asked again of the server (a file unchanged costs a short answer), so
    // that a copy in the HTTP cache from an older build is never kept.
    await cache.addAll(kFiles.map((name) => new Request(name, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kPrefix) && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page's own files come from the cache; anything else, and anything the
// cache lacks, from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === '') name = 'index.html';
  if (!kFiles.includes(name)) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const kept = await cache.match(name);
    return kept || fetch(request);
  })());
});
