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
    const note = document.getElementById('orvane-loading');
    if (note) note.textContent = 'Orvane could not start: ' + message;
    console.error('orvane: ' + message);
  }

  function startProgram() {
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

  startProgram();
  window.addEventListener('load', registerWorker);
})();
