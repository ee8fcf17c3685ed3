// The web benchmarks: the built site in Chromium as a phone, CPU slowed 4x, on a slow 4G network
// (150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up), each run in a fresh profile. Runs alternate
// the app with its floor: the site's own page without its program, that is Home as the page's
// static first paint shows it; medians are printed.
//   node bench/web/run.mjs [runs]        (tests/web's packages; the site from scripts/web --build-only)
import { access, cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { launchChromium, PHONE } from '../../tests/web/support/phone.mjs';
import { SiteServer } from '../../tests/web/support/site_server.mjs';
import { BUILT_SITE, builtSiteExists, ROOT } from '../../tests/web/support/site.mjs';
import { Finger } from '../../tests/web/support/fingers.mjs';

const RUNS = Number(process.argv[2] || 5);
// The site of the big gallery (bench/web/gallery-site): the demo site on 300 gallery items.
const GALLERY_SITE = process.env.ORVANE_GALLERY_SITE || path.join(ROOT, 'build/web/bench-gallery/site');
const exists = (file) => access(file).then(() => true, () => false);
const SLOW_4G = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// A fresh, throttled phone in a context of its own (no cache, no worker from an earlier run).
async function freshPhone(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate(PHONE);
  const session = await page.createCDPSession();
  await session.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await session.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', SLOW_4G);
  // When Home's About button is shown, and the slowest interaction's event-to-paint time.
  await page.evaluateOnNewDocument(() => {
    window.benchReady = 0;
    const watch = () => {
      const about = document.querySelector('[aria-label="About"]');
      if (about && about.checkVisibility({ opacityProperty: true })) window.benchReady = performance.now();
      else requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
    window.benchInteractions = [];
    new PerformanceObserver((list) => { for (const entry of list.getEntries()) if (entry.interactionId) window.benchInteractions.push(entry.duration); })
      .observe({ type: 'event', durationThreshold: 16, buffered: true });
  });
  return { context, page, session, finger: new Finger(page, session) };
}

// LCP once Home's last part is drawn: the About button shown, and two frames later.
async function homeLcp(page, url, homeShown) {
  await page.goto(url, { waitUntil: 'load', timeout: 120000 });
  await homeShown();
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return largestPaint(page);
}

// The last largest-contentful-paint entry so far, from the browser's buffer: an observer's own
// callback may not have run yet just after a page's load.
function largestPaint(page) {
  return page.evaluate(() => new Promise((resolve) => {
    new PerformanceObserver((list, observer) => {
      observer.disconnect();
      resolve(list.getEntries().at(-1).startTime);
    }).observe({ type: 'largest-contentful-paint', buffered: true });
  }));
}

async function appRun(browser, server) {
  const phone = await freshPhone(browser);
  server.resetCount();
  const lcp = await homeLcp(phone.page, server.url, () => phone.finger.centreOfNamed('button', 'About', 120000));
  // When Home is there to be used: its About button shown, from the start of the navigation.
  const ready = await phone.page.evaluate(() => window.benchReady);
  // The first visit's bytes: the page's and the worker's, until the worker keeps the site.
  await phone.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 120000, polling: 200 });
  const bytes = server.bytesSent;
  // A tap's effect: About's modules appear.
  await phone.finger.tapNamed('About');
  await phone.finger.centreOfNamed('button', 'Gallery', 30000);
  const interactions = await phone.page.evaluate(() => window.benchInteractions);
  await phone.context.close();
  return { lcp, ready, bytes, inp: interactions.length ? Math.max(...interactions) : 0 };
}

async function floorRun(browser, floorServer) {
  const phone = await freshPhone(browser);
  // Every picture decoded, then ten frames for its paint to be reported.
  const lcp = await homeLcp(phone.page, floorServer.url, () => phone.page.evaluate(async () => {
    await Promise.all([...document.images].map((image) => image.decode().catch(() => {})));
    for (let frame = 0; frame < 10; ++frame) await new Promise((resolve) => requestAnimationFrame(resolve));
  }));
  await phone.context.close();
  return { lcp };
}

// The gallery scrolled by a finger, unthrottled network (the pictures are in): frames a second
// over the swipes, and the memory of the page's JavaScript heap and the program's wasm memory.
// `swipes` finger strokes up the screen (the grid moves on), then as many back down.
async function galleryRun(browser, server, swipes) {
  const phone = await freshPhone(browser);
  await phone.session.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await phone.page.goto(server.url, { waitUntil: 'load' });
  await phone.finger.tapNamed('About');
  await phone.finger.tapNamed('Gallery');
  await phone.finger.centreOf('GalleryModule/_GalleryItemContainer/Cell[0]/_Button', 60000);
  await phone.finger.settled();
  await phone.page.evaluate(() => {
    window.benchFrames = [];
    const tick = (time) => { window.benchFrames.push(time); if (!window.benchStop) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  for (let i = 0; i < swipes; ++i) await phone.finger.swipe({ x: 195, y: 650 }, { x: 195, y: 200 }, 20);
  const cells = await phone.page.evaluate(() => [...document.querySelectorAll('[data-path^="GalleryModule/_GalleryItemContainer/Cell["]')]
    .filter((box) => /^GalleryModule\/_GalleryItemContainer\/Cell\[\d+\]$/.test(box.dataset.path)).length);
  for (let i = 0; i < swipes; ++i) await phone.finger.swipe({ x: 195, y: 200 }, { x: 195, y: 650 }, 20);
  const frames = await phone.page.evaluate(() => { window.benchStop = true; return window.benchFrames; });
  const seconds = (frames[frames.length - 1] - frames[0]) / 1000;
  const { usedSize } = await phone.session.send('Runtime.getHeapUsage');
  const wasm = await phone.page.evaluate(() => window.orvane?.HEAPU8?.length ?? 0);
  await phone.context.close();
  return { fps: (frames.length - 1) / seconds, heapMb: usedSize / 1e6, wasmMb: wasm / 1e6, cells };
}

async function main() {
  if (!(await builtSiteExists())) throw new Error(`no built site in ${BUILT_SITE}: scripts/web --build-only`);
  const floorFolder = await mkdtemp(path.join(os.tmpdir(), 'orvane-floor-'));
  // The floor: the site's page with no program (the script that starts it left out).
  const page = (await readFile(path.join(BUILT_SITE, 'index.html'), 'utf8')).replace(/<script src="bootstrap.js"[^>]*><\/script>\n/, '');
  if (!page.includes('id="orvane-first-paint"')) throw new Error('the site\'s page has no first paint of Home to measure as the floor');
  await writeFile(path.join(floorFolder, 'index.html'), page);
  await cp(path.join(BUILT_SITE, 'orvane.css'), path.join(floorFolder, 'orvane.css'));
  await cp(path.join(BUILT_SITE, 'assets/images'), path.join(floorFolder, 'assets/images'), { recursive: true });
  const server = await new SiteServer(BUILT_SITE).start();
  const floorServer = await new SiteServer(floorFolder).start();
  const browser = await launchChromium();
  const gallerySite = (await exists(path.join(GALLERY_SITE, 'orvane.wasm'))) && await new SiteServer(GALLERY_SITE).start();
  if (!gallerySite) console.log(`no site of the big gallery in ${GALLERY_SITE} (bench/web/gallery-site): its figures are left out`);
  const app = [], floor = [], gallery = [], bigGallery = [];
  try {
    for (let run = 0; run < RUNS; ++run) {
      floor.push(await floorRun(browser, floorServer));
      app.push(await appRun(browser, server));
      console.log(`run ${run + 1}: app LCP ${app[run].lcp.toFixed(0)} ms, floor ${floor[run].lcp.toFixed(0)} ms, ${app[run].bytes} bytes, INP ${app[run].inp} ms`);
    }
    for (let run = 0; run < Math.min(RUNS, 3); ++run) {
      gallery.push(await galleryRun(browser, server, 4));
      if (gallerySite) bigGallery.push(await galleryRun(browser, gallerySite, 16));
    }
  } finally {
    await browser.close();
    await server.stop();
    await floorServer.stop();
    if (gallerySite) await gallerySite.stop();
    await rm(floorFolder, { recursive: true, force: true });
  }
  const lcp = median(app.map((run) => run.lcp)), floorLcp = median(floor.map((run) => run.lcp));
  console.log(`\n| Figure (median of ${RUNS}) | Goal | Measured |\n|---|---|---|`);
  console.log(`| first visit, bytes sent compressed (no concert video) | <= 1.5 MB | ${(median(app.map((run) => run.bytes)) / 1e6).toFixed(3)} MB |`);
  console.log(`| Home LCP, app | <= 2.5 s | ${(lcp / 1000).toFixed(2)} s |`);
  console.log(`| Home LCP, static floor | | ${(floorLcp / 1000).toFixed(2)} s |`);
  console.log(`| app / floor | <= 1.5 | ${(lcp / floorLcp).toFixed(2)} |`);
  console.log(`| Home ready to use (its About button shown) | | ${(median(app.map((run) => run.ready)) / 1000).toFixed(2)} s |`);
  console.log(`| tap About, slowest event to next paint (0: none over 16 ms) | <= 100 ms | ${median(app.map((run) => run.inp))} ms |`);
  for (const [name, runs] of [['the demo gallery', gallery], ['the big gallery', bigGallery]]) {
    if (runs.length === 0) continue;
    console.log(`| ${name} (${median(runs.map((run) => run.cells))} cells made) scrolled by a finger, frames a second | 60 | ${median(runs.map((run) => run.fps)).toFixed(1)} |`);
    console.log(`| ${name}: JavaScript heap + wasm memory, after the scroll | < 150 MB | ${median(runs.map((run) => run.heapMb)).toFixed(1)} + ${median(runs.map((run) => run.wasmMb)).toFixed(1)} MB |`);
  }
}

await main();
