// Starts Orvane in the page: registers the service worker that keeps the site for offline use,
// then loads the wasm program, which builds the view under #orvane by itself.
'use strict';

(function () {
  // The worker's URL carries the build's version, so a new build installs a new worker, which
  // replaces the old build's caches. Offline (or without the list) the registered worker stays.
  async function registerWorker() {
    if (!('serviceWorker' in navigator)) return;
    try {
      const response = await fetch('precache.json', { cache: 'no-store' });
      if (!response.ok) throw new Error('precache.json: HTTP ' + response.status);
      const { version } = await response.json();
      await navigator.serviceWorker.register('sw.js?v=' + encodeURIComponent(version));
    } catch (error) {
      console.info('orvane: service worker not (re)registered:', error.message);
    }
  }

  function showFailure(message) {
    document.getElementById('orvane-first-paint')?.remove(); // Home's picture, over the note
    const note = document.getElementById('orvane-loading');
    if (note) note.textContent = 'Orvane could not start: ' + message;
    console.error('orvane: ' + message);
  }

  // The program's three parts download side by side, not one after the other.
  function startProgram() {
    for (const [file, type] of [['orvane.wasm', 'application/wasm'], ['orvane.data', '']]) {
      const link = document.createElement('link');
      Object.assign(link, { rel: 'preload', href: file, as: 'fetch', crossOrigin: 'anonymous' });
      if (type) link.type = type;
      document.head.appendChild(link);
    }
    const script = document.createElement('script');
    script.src = 'orvane.js';
    script.onload = () => {
      window.createOrvane({ canvas: undefined })
        .then((program) => { window.orvane = program; }) // for the benchmarks' memory figures
        .catch((error) => showFailure(String(error)));
    };
    script.onerror = () => showFailure('orvane.js did not load');
    document.head.appendChild(script);
  }

  // The page's first paint of Home gets the network first: the program, four times its bytes,
  // starts once its pictures are in and on the screen, so that a phone on a slow network shows
  // Home first. On the screen: as the browser reports its largest paint, or two frames on where it
  // reports none (a browser without that report, a picture that failed); a hidden page reports no
  // paint, hence the time limit.
  function afterFirstPaint(start) {
    const pictures = [...document.querySelectorAll('#orvane-first-paint img')];
    const loaded = pictures.filter((image) => !image.complete).map((image) => new Promise((resolve) => {
      image.addEventListener('load', resolve, { once: true });
      image.addEventListener('error', resolve, { once: true });
    }));
    const twoFrames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const painted = () => new Promise((resolve) => {
      if (!PerformanceObserver.supportedEntryTypes?.includes('largest-contentful-paint') || pictures.some((image) => !image.naturalWidth))
        return twoFrames().then(resolve);
      new PerformanceObserver((list, observer) => {
        if (!list.getEntries().some((entry) => pictures.includes(entry.element))) return;
        observer.disconnect();
        resolve();
      }).observe({ type: 'largest-contentful-paint', buffered: true });
      setTimeout(resolve, 1000);
    });
    Promise.all(loaded).then(painted).then(() => setTimeout(start, 0));
  }

  afterFirstPaint(startProgram);
  window.addEventListener('load', registerWorker);
})();
