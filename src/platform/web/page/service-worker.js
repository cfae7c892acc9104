// Keeps the game playable offline after its first load. The network comes
// first, so a new build is seen as soon as it is served; the copy kept from
// the last visit answers when there is no network. The cache is named after
// the build (stamped in by the build), and older ones are removed.
const CACHE = 'numbercubes-@NC_BUILD_STAMP@';
const FILES = [
  './',
  'index.html',
  'numbercubes.js',
  'numbercubes.wasm',
  'numbercubes.data',
  'manifest.webmanifest',
  'icon-192.png',
  'icon-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() =>
        caches.match(request, { ignoreSearch: true }).then((cached) => cached || Promise.reject(new Error('offline'))),
      ),
  );
});
