// The Concert Experience's Play asks for full screen and a landscape lock; leaving the video gives
// both back. A probe installed before the app records each call the page makes and what the browser
// answered. Headless desktop Chromium refuses the orientation lock: the refusal is logged and the
// video plays on. What a phone grants is for a phone to show (docs/platforms.md).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium, openPhone } from './support/phone.mjs';
import { SiteServer } from './support/site_server.mjs';
import { BUILT_SITE, builtSiteExists } from './support/site.mjs';
import { Finger } from './support/fingers.mjs';

const skip = !(await builtSiteExists()) && `no built site in ${BUILT_SITE} (scripts/web --build-only)`;

// Runs in the page before the app: the real calls, passed through, with their outcomes. A call
// named in orvaneScreenHolds waits for that promise before it reaches the browser (a slow grant).
function recordScreenCalls() {
  const calls = (window.orvaneScreenCalls = []);
  window.orvaneScreenHolds = {};
  const wrap = (owner, name) => {
    const original = owner && owner[name];
    if (!original) return;
    owner[name] = function (...args) {
      const call = { name, args: args.filter((arg) => typeof arg === 'string'), outcome: 'pending' };
      calls.push(call);
      let result;
      const held = window.orvaneScreenHolds[name];
      try {
        result = held ? held.then(() => original.apply(this, args)) : original.apply(this, args);
      } catch (error) {
        call.outcome = `threw ${error.name}`;
        throw error;
      }
      if (result && typeof result.then === 'function')
        result.then(() => { call.outcome = 'granted'; }, (error) => { call.outcome = `refused ${error.name}`; });
      else
        call.outcome = 'done';
      return result;
    };
  };
  wrap(Element.prototype, 'requestFullscreen');
  wrap(Document.prototype, 'exitFullscreen');
  wrap(globalThis.ScreenOrientation && ScreenOrientation.prototype, 'lock');
  wrap(globalThis.ScreenOrientation && ScreenOrientation.prototype, 'unlock');
}

let server, browser, phone, finger, lines;

before(async () => {
  if (skip) return;
  server = await new SiteServer(BUILT_SITE).start();
  browser = await launchChromium();
  phone = await openPhone(browser);
  finger = new Finger(phone.page, phone.session);
  lines = [];
  phone.page.on('console', (message) => lines.push(message.text()));
  await phone.page.evaluateOnNewDocument(recordScreenCalls);
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

const calls = () => phone.page.evaluate(() => window.orvaneScreenCalls.map((call) => ({ ...call })));

// Until the calls named have all been made and answered; the list then.
async function answered(...names) {
  await phone.page.waitForFunction((names) => names.every((name) => window.orvaneScreenCalls.some(
    (call) => call.name === name && call.outcome !== 'pending')), { timeout: 20000, polling: 100 }, names);
  return calls();
}

// Until the page has logged a line like this (console lines arrive after the call that wrote them).
async function logged(like, timeout = 10000) {
  const end = Date.now() + timeout;
  while (!lines.some(like)) {
    if (Date.now() > end) assert.fail(`no such line among:\n${lines.join('\n')}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

test('Play goes full screen and asks for landscape; a refused lock is logged and the video plays', { skip, timeout: 120000 }, async () => {
  await phone.page.goto(server.url, { waitUntil: 'load' });
  await finger.tapNamed('Concert Experience');
  await finger.tapNamed('Play the concert');
  const made = await answered('requestFullscreen', 'lock');
  const fullScreen = made.find((call) => call.name === 'requestFullscreen');
  const lock = made.find((call) => call.name === 'lock');
  assert.deepEqual(lock.args, ['landscape']);
  assert.ok(made.indexOf(fullScreen) < made.indexOf(lock), `the lock comes after full screen: ${JSON.stringify(made)}`);
  assert.equal(fullScreen.outcome, 'granted', JSON.stringify(made));
  assert.equal(await phone.page.evaluate(() => document.fullscreenElement === document.documentElement), true);
  if (lock.outcome !== 'granted') {
    await logged((line) => line.startsWith('The browser refused the landscape lock'));
  }
  await phone.page.waitForFunction(() => [...document.querySelectorAll('video')].some((video) => video.currentTime > 0.2 && !video.paused),
    { timeout: 20000, polling: 200 });
  assert.deepEqual(phone.problems, []);
});

test('leaving the video unlocks the orientation and leaves full screen', { skip, timeout: 120000 }, async () => {
  await finger.tapNamed('Close');
  await finger.centreOfNamed('button', 'Concert Experience');
  const made = await answered('unlock', 'exitFullscreen');
  const lock = made.findIndex((call) => call.name === 'lock');
  assert.ok(made.findIndex((call) => call.name === 'unlock') > lock, JSON.stringify(made));
  assert.equal(made.find((call) => call.name === 'exitFullscreen').outcome, 'granted', JSON.stringify(made));
  await phone.page.waitForFunction(() => document.fullscreenElement === null, { timeout: 10000 });
  assert.deepEqual(phone.problems, []);
});

test('a full screen granted only after the video was left is given back at once', { skip, timeout: 120000 }, async () => {
  await phone.page.goto(server.url, { waitUntil: 'load' });
  await phone.page.evaluate(() => {
    window.orvaneScreenHolds.requestFullscreen = new Promise((resolve) => { window.orvaneGrantFullscreen = resolve; });
  });
  await finger.tapNamed('Concert Experience');
  await finger.tapNamed('Play the concert');
  await phone.page.waitForFunction(() => window.orvaneScreenCalls.some((call) => call.name === 'requestFullscreen'), { timeout: 20000 });
  await finger.tapNamed('Close');
  await finger.centreOfNamed('button', 'Concert Experience');
  await answered('unlock');
  await phone.page.evaluate(() => window.orvaneGrantFullscreen());
  const made = await answered('requestFullscreen', 'exitFullscreen');
  assert.equal(made.find((call) => call.name === 'requestFullscreen').outcome, 'granted', JSON.stringify(made));
  assert.ok(!made.some((call) => call.name === 'lock'), `no lock once portrait was asked: ${JSON.stringify(made)}`);
  await phone.page.waitForFunction(() => document.fullscreenElement === null, { timeout: 10000 });
  assert.deepEqual(phone.problems, []);
});
