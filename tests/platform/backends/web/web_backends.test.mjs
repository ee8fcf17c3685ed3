// The web back-ends in Chromium, on a copy of the built site: the analytics secret never leaves a
// public site and events wait in the page's storage until the relay takes them; the data folder
// outlives the page (IndexedDB). Runs on the built site (scripts/web --test builds it).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { launchChromium, openPhone } from '../../../web/support/phone.mjs';
import { SiteServer } from '../../../web/support/site_server.mjs';
import { BUILT_SITE, builtSiteExists } from '../../../web/support/site.mjs';

const skip = !(await builtSiteExists()) && `no built site in ${BUILT_SITE} (scripts/web --build-only)`;
const SECRET = 'SECRET-never-in-a-site';

// The site's files, and a relay at /relay that refuses the first posts (503) and then takes them.
class SiteWithRelay extends SiteServer {
  constructor(root, refusals) {
    super(root);
    this.refusals = refusals;
    this.posts = [];
    this.seen = [];
  }
  async _serve(request, response) {
    const body = await new Promise((resolve) => {
      let text = '';
      request.on('data', (chunk) => { text += chunk; });
      request.on('end', () => resolve(text));
    });
    this.seen.push(request.url + ' ' + JSON.stringify(request.headers) + ' ' + body);
    if (!request.url.startsWith('/relay')) return super._serve(request, response);
    this.posts.push({ url: request.url, body: JSON.parse(body) });
    response.writeHead(this.posts.length <= this.refusals ? 503 : 204).end();
  }
}

let root, server, browser;

before(async () => {
  if (skip) return;
  root = await mkdtemp(path.join(os.tmpdir(), 'orvane-site-'));
  await cp(BUILT_SITE, root, { recursive: true });
  const settings = JSON.parse(await readFile(path.join(root, 'settings.json'), 'utf8'));
  Object.assign(settings, { 'analytics.endpoint': 'relay', 'analytics.firebase_app_id': '1:1:web:orvane', 'analytics.api_secret': SECRET });
  await writeFile(path.join(root, 'settings.json'), JSON.stringify(settings));
  server = await new SiteWithRelay(root, 1).start();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await server?.stop();
  if (root) await rm(root, { recursive: true, force: true });
});

const queued = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('orvane.analytics.queue') || '[]').length);

test('events wait in storage while the relay refuses, go once it takes them, and never carry the secret', { skip }, async () => {
  const { page } = await openPhone(browser);
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  await page.goto(server.url);
  // The first post is refused: what it held stays queued. (The program's Home is up once its view,
  // #orvane, has the words: the page's static first paint of Home has them before the program runs.)
  await page.waitForFunction(() => document.getElementById('orvane').innerText.includes('Concert Experience'), { timeout: 30000 });
  await new Promise((resolve) => { const check = () => (server.posts.length >= 1 ? resolve() : setTimeout(check, 100)); check(); });
  assert.ok(await queued(page) > 0, 'a refused batch stays in storage');
  // The relay takes the next one: the queue empties.
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('orvane.analytics.queue') || '[]').length === 0, { timeout: 30000, polling: 200 });
  assert.ok(server.posts.length >= 2);
  const screens = server.posts.flatMap((post) => post.body.events).filter((event) => event.name === 'screen_view');
  assert.ok(screens.some((event) => event.params.firebase_screen === 'Home Screen'), JSON.stringify(server.posts));
  for (const post of server.posts) assert.match(post.url, /^\/relay\?firebase_app_id=/);
  assert.ok(server.seen.every((request) => !request.includes(SECRET)), 'no request carries the API secret');
  assert.ok(lines.every((line) => !line.includes(SECRET)), 'no log line shows the API secret');
  assert.ok(lines.some((line) => line.includes('analytics API secret: ignored')));
  await page.close();
});

test('the data folder outlives the page: a second visit finds the content it stored', { skip }, async () => {
  const { page } = await openPhone(browser);
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  await page.goto(server.url);
  await page.waitForFunction(() => document.getElementById('orvane').innerText.includes('Concert Experience'), { timeout: 30000 });
  // The first visit of this profile (the test above) seeded and stored the folder.
  await page.reload();
  await page.waitForFunction(() => document.getElementById('orvane').innerText.includes('Concert Experience'), { timeout: 30000 });
  assert.ok(lines.some((line) => line.includes(': a cache is there')), lines.filter((line) => line.includes('snapshot')).join('\n'));
  await page.close();
});
