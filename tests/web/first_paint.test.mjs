// The page's first paint of Home: shown before the program has arrived, hidden from readers, and
// replaced by the program's Home without a visible change. Runs on the built site.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium, openPhone } from './support/phone.mjs';
import { SiteServer } from './support/site_server.mjs';
import { BUILT_SITE, builtSiteExists } from './support/site.mjs';
import { Finger } from './support/fingers.mjs';
import { readerNodes } from './support/judge.mjs';

const skip = !(await builtSiteExists()) && `no built site in ${BUILT_SITE} (scripts/web --build-only)`;
let browser, server;

before(async () => {
  if (skip) return;
  server = await new SiteServer(BUILT_SITE).start();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

// A phone in a context of its own (no worker, no cache of an earlier test) whose requests for
// `file` wait until `release()`, or answer 404 with `fail()`.
async function phoneHolding(file) {
  const context = await browser.createBrowserContext();
  const phone = await openPhone(context);
  await phone.page.setRequestInterception(true);
  const held = [];
  let released = null;
  phone.page.on('request', (request) => {
    if (!new URL(request.url()).pathname.endsWith('/' + file)) request.continue();
    else if (released) released(request);
    else held.push(request);
  });
  const answer = (how) => { released = how; for (const request of held.splice(0)) how(request); };
  return {
    ...phone,
    close: () => context.close(),
    finger: new Finger(phone.page, phone.session),
    release: () => answer((request) => request.continue()),
    fail: () => answer((request) => request.respond({ status: 404, body: '' })),
  };
}

// The share of pixels that differ between two screenshots (a channel apart by more than 24).
async function pixelsApart(first, second) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (a, b) => {
      const pixels = async (base64) => {
        const image = new Image();
        image.src = `data:image/png;base64,${base64}`;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return context.getImageData(0, 0, image.width, image.height).data;
      };
      const [x, y] = [await pixels(a), await pixels(b)];
      if (x.length !== y.length) return 1;
      let apart = 0;
      for (let i = 0; i < x.length; i += 4)
        if (Math.abs(x[i] - y[i]) > 24 || Math.abs(x[i + 1] - y[i + 1]) > 24 || Math.abs(x[i + 2] - y[i + 2]) > 24) ++apart;
      return apart / (x.length / 4);
    }, Buffer.from(first).toString('base64'), Buffer.from(second).toString('base64'));
  } finally {
    await page.close();
  }
}

const firstPaintShown = (page) => page.evaluate(() => {
  const node = document.getElementById('orvane-first-paint');
  return node !== null && node.checkVisibility();
});

test('before the program arrives the page shows Home, which readers do not find twice', { skip }, async () => {
  const phone = await phoneHolding('orvane.wasm');
  try {
    await phone.page.goto(server.url, { waitUntil: 'load' });
    await phone.page.waitForFunction(() => [...document.images].every((image) => image.complete));
    assert.ok(await firstPaintShown(phone.page), 'the first paint is shown while the program is held back');
    const early = await phone.page.screenshot({ type: 'png' });
    const readerEarly = await readerNodes(phone.page);
    assert.ok(!readerEarly.some((node) => node.name === 'About' || node.name === 'ORVANE'),
      `the first paint is not read: ${readerEarly.map((node) => `${node.role} "${node.name}"`).join(', ')}`);

    phone.release();
    await phone.finger.centreOfNamed('button', 'About', 60000);
    await phone.page.waitForFunction(() => document.getElementById('orvane-first-paint') === null, { timeout: 30000, polling: 'raf' });
    await phone.finger.settled();
    const late = await phone.page.screenshot({ type: 'png' });
    const apart = await pixelsApart(early, late);
    assert.ok(apart < 0.005, `the program's Home differs from the first paint in ${(apart * 100).toFixed(2)}% of its pixels`);

    const reader = await readerNodes(phone.page);
    const count = (role, name) => reader.filter((node) => node.role === role && node.name === name).length;
    assert.equal(count('button', 'About'), 1, 'one About button');
    assert.equal(count('button', 'Concert Experience'), 1, 'one Concert Experience button');
    assert.equal(count('heading', 'ORVANE'), 1, 'one ORVANE heading');
  } finally {
    await phone.close();
  }
});

test('a tap while Home still fades in takes the first paint away: the screen it opens is seen', { skip }, async () => {
  const phone = await phoneHolding('orvane.wasm');
  try {
    await phone.page.goto(server.url, { waitUntil: 'load' });
    phone.release();
    // As soon as the program's About button is there, before Home's parts have all faded in.
    await phone.finger.tapAt(await phone.finger.centreOfNamed('button', 'About', 60000));
    await phone.finger.centreOfNamed('button', 'Gallery', 30000);
    assert.equal(await firstPaintShown(phone.page), false, 'the first paint is gone once About is open');
  } finally {
    await phone.close();
  }
});

test('a program that cannot load takes the first paint away and says so', { skip }, async () => {
  const phone = await phoneHolding('orvane.js');
  try {
    phone.fail();
    await phone.page.goto(server.url, { waitUntil: 'load' });
    await phone.page.waitForFunction(() => document.getElementById('orvane-first-paint') === null, { timeout: 30000 });
    const note = await phone.page.$eval('#orvane-loading', (element) => element.checkVisibility() && element.textContent);
    assert.match(note, /Orvane could not start: orvane\.js did not load/);
  } finally {
    await phone.close();
  }
});
