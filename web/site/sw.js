// Keeps the site for offline use: the shell, the wasm, the assets and the demo snapshot are fetched
// when a build's worker installs; pictures fetched later (the gallery's) are kept as they come.
// Each build has its own cache; activating a new build's worker deletes every other build's cache.
'use strict';

const VERSION = new URL(self.location.href).searchParams.get('v') || 'dev';
const CACHE = 'orvane-' + VERSION;
const PREFIX = 'orvane-';
const SHELL = ['./', 'index.html', 'bootstrap.js', 'orvane.css', 'manifest.webmanifest', 'precache.json'];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const list = await (await fetch('precache.json', { cache: 'no-store' })).json();
    // Checked with the host past the HTTP cache's own guess, so the new build's files are the ones
    // kept; a file the page has just loaded costs only the host's "not modified".
    await cache.addAll([...new Set([...SHELL, ...list.files])].map((file) => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// Same-origin GETs come from the cache first, except the settings and the version list, which come
// from the network first (a changed file wins while online). Range requests (the concert video
// streamed by the video element) go to the network, as do other origins (the content service's
// own caching and the app's storage keep those).
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin || request.headers.has('range')) return;
  const networkFirst = /\/(settings|precache)\.json$/.test(url.pathname);
  event.respondWith(networkFirst ? fromNetwork(request) : fromCache(request));
});

async function fromCache(request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(request, { ignoreSearch: true });
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok && response.type === 'basic') await cache.put(request, response.clone());
  return response;
}

async function fromNetwork(request) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request, { cache: 'no-store' });
    if (response.ok) await cache.put(request, response.clone());
    return response;
  } catch (error) {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    throw error;
  }
}
