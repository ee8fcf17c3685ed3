// Orvane in the phone's browser, by touch: every screen walked with a finger, judged by its
// screenshot and by what a screen reader finds, then the site reloaded with the server gone, its
// installability and the tilt of the phone. Runs on the built site (scripts/web --build-only).
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { launchChromium, openPhone } from './support/phone.mjs';
import { SiteServer } from './support/site_server.mjs';
import { BUILT_SITE, builtSiteExists } from './support/site.mjs';
import { Finger } from './support/fingers.mjs';
import { shoot, readerNodes } from './support/judge.mjs';

const skip = !(await builtSiteExists()) && `no built site in ${BUILT_SITE} (scripts/web --build-only)`;
// Where the screenshots go: a fresh folder, or the one ORVANE_WEB_SHOTS names (the docs' pictures).
let shots, ownShots;
let browser, server, phone, finger;
// What the page logged as faults while it started, before the walk's own.
let startProblems = [];

before(async () => {
  if (skip) return;
  shots = process.env.ORVANE_WEB_SHOTS || (ownShots = await mkdtemp(path.join(os.tmpdir(), 'orvane-shots-')));
  server = await new SiteServer(BUILT_SITE).start();
  browser = await launchChromium();
  phone = await openPhone(browser);
  finger = new Finger(phone.page, phone.session);
});
// Each walk starts from a fresh start of the app on Home, whatever the walk before it left open.
beforeEach(async () => {
  if (skip || !server?._server) return;
  await phone.page.goto(server.url, { waitUntil: 'load' });
  await finger.centreOfNamed('button', 'About', 30000);
  startProblems = phone.problems.splice(0);
});
after(async () => {
  await browser?.close();
  await server?.stop();
  if (ownShots) await rm(ownShots, { recursive: true, force: true });
});

// A screenshot that shows a screen, not a blank page: many colours, much unlike the background.
async function looksDrawn(name, { unlike = 0.02 } = {}) {
  await finger.settled();
  const figures = await shoot(browser, phone.page, shots, name);
  assert.equal(figures.width, 390 * 3, `${name}: drawn at the phone's pixel ratio`);
  assert.ok(figures.colours > 40, `${name}: only ${figures.colours} colours`);
  assert.ok(figures.unlike > unlike, `${name}: ${(figures.unlike * 100).toFixed(1)}% unlike the background`);
  return figures;
}

async function readerFinds(role, name) {
  await finger.settled();
  const nodes = await readerNodes(phone.page);
  assert.ok(nodes.some((node) => node.role === role && node.name === name),
    `a reader finds the ${role} "${name}" among: ${nodes.map((node) => `${node.role} "${node.name}"`).join(', ')}`);
}

// What lies under an overlay a finger cannot reach, and neither does a reader.
async function readerMisses(role, name) {
  await finger.settled();
  const nodes = await readerNodes(phone.page);
  assert.ok(!nodes.some((node) => node.role === role && node.name === name), `a reader still finds the covered ${role} "${name}"`);
}

async function noSidewaysScroll() {
  const widths = await phone.page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
  assert.ok(widths[0] <= widths[1], `the page is ${widths[0]} wide in a ${widths[1]} viewport`);
}

async function backHome() {
  await finger.tapNamed('Back');
  await finger.centreOfNamed('button', 'Concert Experience');
}

test('Home shows its title and two buttons, by name, without sideways scrolling', { skip }, async () => {
  await finger.centreOfNamed('button', 'About');
  await readerFinds('button', 'Concert Experience');
  await readerFinds('button', 'About');
  await readerFinds('heading', 'ORVANE');
  await noSidewaysScroll();
  await looksDrawn('home');
  // The demo has no content service: it starts on its snapshot and asks nothing that must fail.
  assert.deepEqual([...startProblems, ...phone.problems], []);
});

test('tilting the phone moves the earth', { skip }, async () => {
  const earth = () => phone.page.evaluate(() => {
    const box = document.querySelector('[data-path="HomeState/_Earth"]').getBoundingClientRect();
    return { x: box.x, y: box.y };
  });
  await phone.session.send('DeviceOrientation.setDeviceOrientationOverride', { alpha: 0, beta: 60, gamma: 0 });
  // A first touch lets the page ask for motion where the browser wants permission.
  await finger.tapAt({ x: 195, y: 120 });
  await finger.settled();
  const resting = await earth();
  await phone.session.send('DeviceOrientation.setDeviceOrientationOverride', { alpha: 0, beta: 40, gamma: 25 });
  await phone.page.waitForFunction((x, y) => {
    const box = document.querySelector('[data-path="HomeState/_Earth"]').getBoundingClientRect();
    return Math.abs(box.x - x) + Math.abs(box.y - y) > 2;
  }, { timeout: 10000, polling: 'raf' }, resting.x, resting.y);
  await phone.session.send('DeviceOrientation.clearDeviceOrientationOverride');
});

test('the Concert Experience plays its video and comes back', { skip }, async () => {
  await finger.tapNamed('Concert Experience');
  await finger.centreOfNamed('button', 'Play the concert');
  await readerFinds('slider', 'Volume');
  await looksDrawn('concert-start');
  await finger.tapNamed('Play the concert');
  await phone.page.waitForFunction(() => [...document.querySelectorAll('video')].some((video) => video.currentTime > 0.2 && !video.paused),
    { timeout: 20000, polling: 200 });
  await finger.centreOfNamed('button', 'Close');
  await looksDrawn('concert-video', { unlike: 0.005 }); // a dark sky, mostly
  // Leaving the video leaves the Concert Experience: Home again, the video stopped.
  await finger.tapNamed('Close');
  await finger.centreOfNamed('button', 'Concert Experience');
  await phone.page.waitForFunction(() => [...document.querySelectorAll('video')].every((video) => video.paused));
});

test('About shows its four modules from the bar at the bottom', { skip }, async () => {
  await finger.tapNamed('About');
  for (const module of ['About', 'Film', 'Gallery', 'Credits']) {
    await finger.tapNamed(module);
    await looksDrawn(`about-${module.toLowerCase()}`);
  }
  await readerFinds('button', 'Credits');
  // A finger drawn up the credits scrolls them.
  const creditsTop = () => phone.page.$eval('[data-path="AboutScreen/CreditsModule/_CreditsList"]', (list) => list.getBoundingClientRect().top);
  const before = await creditsTop();
  await finger.swipe({ x: 195, y: 600 }, { x: 195, y: 250 }, 12);
  await phone.page.waitForFunction((top) => document.querySelector('[data-path="AboutScreen/CreditsModule/_CreditsList"]')
    .getBoundingClientRect().top < top - 100, { timeout: 10000, polling: 'raf' }, before);
  await noSidewaysScroll();
  await backHome();
});

test('the film\'s trailer opens over the module and closes', { skip }, async () => {
  await finger.tapNamed('About');
  await finger.tapNamed('Film');
  await readerFinds('button', 'Visit the website');
  await finger.tapNamed('Play trailer');
  await finger.centreOfNamed('button', 'Close');
  await looksDrawn('film-trailer');
  await readerMisses('button', 'Visit the website');
  await finger.tapNamed('Close');
  await finger.centreOfNamed('button', 'Play trailer');
  await readerFinds('button', 'Visit the website');
  await backHome();
});

test('the film\'s website opens in a new tab', { skip }, async () => {
  await finger.tapNamed('About');
  await finger.tapNamed('Film');
  const opened = browser.waitForTarget((target) => target.type() === 'page' && !target.url().startsWith(server.url)
    && target.url() !== 'about:blank', { timeout: 15000 });
  await finger.tapNamed('Visit the website');
  const tab = await opened;
  assert.match(tab.url(), /^https?:\/\//);
  assert.equal(phone.page.url(), server.url, 'the app stays where it was');
  await (await tab.page())?.close();
  // The app's tab is in front again (a tab behind gets no animation frames).
  await phone.page.bringToFront();
  await backHome();
});

test('the gallery: the grid, a picture, the pager by swipe, the information sheet, back out', { skip }, async () => {
  await finger.tapNamed('About');
  await finger.tapNamed('Gallery');
  const firstCell = 'GalleryModule/_GalleryItemContainer/Cell[0]/_Button';
  await finger.centreOf(firstCell, 30000);
  // Each cell is a button named after its picture.
  const cellName = await phone.page.$eval(`[data-path="${firstCell}"]`, (cell) => cell.getAttribute('aria-label'));
  assert.notEqual(cellName, '');
  await readerFinds('button', cellName);
  await phone.page.waitForFunction(() => [...document.querySelectorAll('img.pic')].filter((img) => img.complete && img.naturalWidth > 1).length >= 6,
    { timeout: 30000, polling: 200 }).catch(async (error) => {
    console.log(await phone.page.evaluate(() => [...document.querySelectorAll('img.pic')].map((img) => `${img.complete} ${img.naturalWidth} ${img.src.slice(0, 30)}`).join('\n')));
    throw error;
  });
  await looksDrawn('gallery-grid');
  await finger.tap(firstCell);
  await finger.centreOfNamed('button', 'Image information');
  // The picture comes in once its full size has loaded.
  const pictureShown = () => phone.page.waitForFunction(() => [...document.querySelectorAll('[data-path^="GalleryDetailOverlay/_ImageSwipe/Page"][data-path$="/_Image"]')]
    .some((box) => {
      const picture = box.querySelector('img');
      const place = box.getBoundingClientRect();
      return picture && picture.complete && picture.naturalWidth > 1 && place.left >= 0 && place.left < innerWidth / 2
        && box.checkVisibility({ opacityProperty: true, visibilityProperty: true }) && getComputedStyle(box).opacity === '1';
    }), { timeout: 20000, polling: 100 });
  await pictureShown();
  await looksDrawn('gallery-picture');
  const title = () => phone.page.evaluate(() => [...document.querySelectorAll('.s-detail-title')]
    .filter((element) => element.getBoundingClientRect().left >= 0 && element.getBoundingClientRect().left < innerWidth / 2)
    .map((element) => element.textContent).join('|'));
  const first = await title();
  await finger.swipe({ x: 320, y: 400 }, { x: 40, y: 400 });
  await phone.page.waitForFunction((before) => {
    const shown = [...document.querySelectorAll('.s-detail-title')].filter((element) => {
      const left = element.getBoundingClientRect().left;
      return left >= 0 && left < innerWidth / 2;
    }).map((element) => element.textContent).join('|');
    return shown !== before && shown !== '';
  }, { timeout: 10000, polling: 'raf' }, first);
  await pictureShown();
  await looksDrawn('gallery-swiped');
  await finger.tapNamed('Image information');
  await finger.centreOfNamed('button', 'Hide information');
  await looksDrawn('gallery-information');
  await finger.tapNamed('Hide information');
  await finger.centreOfNamed('button', 'Image information');
  await finger.tapNamed('Close');
  await finger.centreOf(firstCell);
  await backHome();
  // The pictures come from the snapshot's stored copies: none is asked of an address no one serves.
  assert.deepEqual(phone.problems, []);
});

// A screen reader activates what it names with a click that no finger made: a button, and a link
// inside a label, whatever is drawn over them.
test('a reader\'s activation taps the button or link it names', { skip }, async () => {
  await finger.settled();
  await phone.page.$eval('[role="button"][aria-label="About"]', (button) => button.click());
  await finger.centreOfNamed('button', 'Credits');
  await finger.tapNamed('Credits');
  const opened = browser.waitForTarget((target) => target.type() === 'page' && /^https?:/.test(target.url())
    && !target.url().startsWith(server.url), { timeout: 15000 });
  await finger.settled();
  const link = await phone.page.evaluate(() => {
    const anchor = [...document.querySelectorAll('a[data-link]')].find((shown) => shown.checkVisibility({ opacityProperty: true, visibilityProperty: true }));
    anchor?.click();
    return anchor?.textContent ?? '';
  });
  const tab = await opened;
  assert.ok(link.length > 0);
  assert.match(tab.url(), /^https?:\/\//);
  assert.equal(phone.page.url(), server.url, 'the anchor itself did not navigate the app away');
  await (await tab.page())?.close();
  await phone.page.bringToFront();
});

test('the site is installable and reloads Home with the server gone', { skip }, async () => {
  await phone.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
  const { installabilityErrors } = await phone.session.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  await server.stop();
  await phone.page.reload({ waitUntil: 'load' });
  await finger.centreOfNamed('button', 'Concert Experience', 30000);
  await looksDrawn('home-offline');
});
