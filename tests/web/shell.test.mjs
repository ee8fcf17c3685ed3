// The site's shell on the phone: installable, kept by its service worker, reloading offline, and a
// new build's worker replacing the old build's caches.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { appendFile, readFile } from 'node:fs/promises';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { launchChromium, openPhone } from './support/phone.mjs';
import { SiteServer } from './support/site_server.mjs';
import { shellSite, ROOT } from './support/site.mjs';

let browser, site, server;
before(async () => {
  site = await shellSite();
  server = await new SiteServer(site.folder).start();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await server?.stop();
  await site?.remove();
});

async function controlledPhone() {
  const phone = await openPhone(browser);
  await phone.page.goto(server.url, { waitUntil: 'load' });
  // The first visit installs the worker; the page is controlled once it has claimed it.
  await phone.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
  return phone;
}

test('the manifest makes the site installable: Chromium reports no installability error', async () => {
  const { page, session } = await controlledPhone();
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = await session.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.display, 'standalone');
  assert.equal(parsed.orientation, 'portrait');
  const purposes = parsed.icons.map((icon) => `${icon.sizes} ${icon.purpose}`).sort();
  assert.deepEqual(purposes, ['192x192 any', '192x192 maskable', '512x512 any', '512x512 maskable']);
  await page.close();
});

test('after the first visit the shell reloads with the site gone', async () => {
  const { page } = await controlledPhone();
  const port = server.port;
  await server.stop();
  try {
    await page.reload({ waitUntil: 'load' });
    assert.equal(await page.title(), 'Orvane');
    assert.ok(await page.$('#orvane'), 'the shell\'s stage is there');
    const css = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    assert.equal(css, 'rgb(5, 10, 26)', 'the style sheet came from the cache');
  } finally {
    server = await new SiteServer(site.folder).start(port);
    await page.close();
  }
});

test('a new build installs its own worker, which deletes the old build\'s caches', async () => {
  const { page } = await controlledPhone();
  const before = await page.evaluate(() => caches.keys());
  assert.equal(before.length, 1);
  // A new build: a changed file gives a new version.
  await appendFile(path.join(site.folder, 'orvane.css'), '\n/* rebuilt */\n');
  execFileSync('python3', [path.join(ROOT, 'web/precache.py'), site.folder]);
  const { version } = JSON.parse(await readFile(path.join(site.folder, 'precache.json'), 'utf8'));
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction((wanted) => caches.keys().then((keys) => keys.length === 1 && keys[0] === `orvane-${wanted}`),
    { timeout: 20000, polling: 100 }, version);
  const kept = await page.evaluate(async () => {
    const cache = await caches.open((await caches.keys())[0]);
    return (await (await cache.match('orvane.css')).text()).includes('rebuilt');
  });
  assert.ok(kept, 'the new build\'s style sheet is the one kept');
  await page.close();
});
