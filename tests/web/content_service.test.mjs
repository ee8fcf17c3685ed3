// The site on one origin reading the local content service on another, as a phone's site reads the
// Content Delivery and Images APIs: the service's own text and pictures show (a blocked cross-origin
// answer would be a console error), and what the site stored of it is there when the page is
// reloaded at once with the service out of reach.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium, openPhone } from './support/phone.mjs';
import { SiteServer } from './support/site_server.mjs';
import { BUILT_SITE, builtSiteExists } from './support/site.mjs';
import { CONTENT_SERVICE, contentServiceExists, demoSpaceTitled, siteWithSettings, startContentService } from './support/content_service.mjs';
import { Finger } from './support/fingers.mjs';

const skip = (!(await builtSiteExists()) && `no built site in ${BUILT_SITE} (scripts/web --build-only)`)
  || (!(await contentServiceExists()) && `no content service at ${CONTENT_SERVICE} (tests/web/run builds it)`);
// The About section's title as only the service has it: the site's snapshot says "About Orvane".
const TITLE = 'About Orvane, from the service';

let space, service, site, server, browser;

before(async () => {
  if (skip) return;
  space = await demoSpaceTitled(TITLE);
  service = await startContentService(space.folder);
  site = await siteWithSettings({
    'content.base_url': service.baseUrl,
    'content.space_id': space.spaceId,
    'content.access_token': space.accessToken,
    'connectivity.url': `${service.baseUrl}/probe`,
    'film.trailer_url': 'file:///star_field_fly_v03.mp4',
  });
  server = await new SiteServer(site.folder).start();
  assert.notEqual(new URL(server.url).origin, new URL(service.baseUrl).origin);
  browser = await launchChromium([`--ignore-certificate-errors-spki-list=${service.publicKeyHash}`]);
});
after(async () => {
  await browser?.close();
  await server?.stop();
  await service?.stop();
  await site?.remove();
  await space?.remove();
});

// A phone of its own (a fresh profile's storage), its console's lines kept.
async function freshPhone() {
  const context = await browser.createBrowserContext();
  const phone = await openPhone(context);
  phone.lines = [];
  phone.page.on('console', (message) => phone.lines.push(message.text()));
  phone.finger = new Finger(phone.page, phone.session);
  phone.close = () => context.close();
  // Until the page has logged a line like this.
  phone.logged = (like) => new Promise((resolve) => {
    if (phone.lines.some(like)) return resolve();
    const listen = (message) => {
      if (!like(message.text())) return;
      phone.page.off('console', listen);
      resolve();
    };
    phone.page.on('console', listen);
  });
  return phone;
}

async function aboutShows(phone, title) {
  await phone.finger.tapNamed('About');
  await phone.page.waitForFunction((title) => document.body.innerText.includes(title), { timeout: 30000, polling: 'raf' }, title);
}

test('the site reads the content service on another origin and shows its text and pictures', { skip, timeout: 120000 }, async () => {
  const phone = await freshPhone();
  const pictures = [];
  phone.page.on('response', (response) => {
    if (response.url().startsWith(`${service.baseUrl}/assets/`)) pictures.push({ url: response.url(), status: response.status() });
  });
  try {
    await phone.page.goto(server.url, { waitUntil: 'load' });
    await aboutShows(phone, TITLE);
    // The gallery's pictures through the Images API, read by the page's own fetch.
    await phone.finger.tapNamed('Gallery');
    await phone.page.waitForFunction(() => [...document.querySelectorAll('img.pic')].filter((img) => img.complete && img.naturalWidth > 1).length >= 6,
      { timeout: 30000, polling: 200 });
    assert.ok(pictures.some((picture) => picture.status === 200 && /[?&]w=\d+/.test(picture.url)), JSON.stringify(pictures));
    assert.deepEqual(phone.problems, [], phone.lines.join('\n'));
    assert.ok(!phone.lines.some((line) => /CORS|Access-Control/.test(line)), phone.lines.join('\n'));
  } finally {
    await phone.close();
  }
});

test('the manifests written by a content load are there when the page is reloaded at once', { skip, timeout: 120000 }, async () => {
  const phone = await freshPhone();
  try {
    await phone.session.send('Network.enable');
    await phone.page.goto(server.url, { waitUntil: 'load' });
    // The app logs a manifest's address when its answer is in and writes it in the same turn, long
    // before anyone opens About: the reload comes at once after the last of the load (the gallery's).
    await phone.logged((line) => line.startsWith(service.baseUrl) && line.includes('content_type=galleryItem'));
    await phone.session.send('Network.setBlockedURLs', { urls: [`${service.baseUrl}/*`] });
    await phone.page.reload({ waitUntil: 'load' });
    // The service is out of reach: the title can only come from what the first visit stored.
    await aboutShows(phone, TITLE);
  } finally {
    await phone.close();
  }
});
