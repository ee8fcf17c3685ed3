// Lighthouse on the phone profile (its default: a mid-range phone, slow 4G, CPU 4x slower) over
// the built site, served from 127.0.0.1; prints the category scores and the main figures.
//   (cd bench/web && npm ci) && node bench/web/lighthouse.mjs
import lighthouse from 'lighthouse';
import puppeteer from '../../tests/web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { SiteServer } from '../../tests/web/support/site_server.mjs';
import { BUILT_SITE, builtSiteExists } from '../../tests/web/support/site.mjs';

if (!(await builtSiteExists())) throw new Error(`no built site in ${BUILT_SITE}: scripts/web --build-only`);
const server = await new SiteServer(BUILT_SITE).start();
const profile = await mkdtemp(path.join(os.tmpdir(), 'orvane-lighthouse-'));
const args = ['--headless=new', '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic', '--remote-debugging-port=0', `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');
// Lighthouse speaks to Chromium over its debugging port: a free one, on 127.0.0.1 only.
const browser = await puppeteer.launch({ executablePath: process.env.ORVANE_CHROMIUM || '/usr/bin/chromium', args, pipe: false });
try {
  const port = Number(new URL(browser.wsEndpoint()).port);
  const result = await lighthouse(server.url, { port, output: 'json', logLevel: 'error', onlyCategories: ['performance', 'accessibility', 'best-practices'] });
  const { categories, audits } = result.lhr;
  for (const category of Object.values(categories)) console.log(`${category.title}: ${Math.round(category.score * 100)}`);
  for (const id of ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift', 'speed-index', 'total-byte-weight'])
    console.log(`${audits[id].title}: ${audits[id].displayValue}`);
  for (const category of Object.values(categories))
    for (const ref of category.auditRefs) {
      const audit = audits[ref.id];
      if (ref.weight > 0 && audit.score !== null && audit.score < 0.9) {
        console.log(`  below 0.9 (${category.title}): ${audit.id} ${audit.score} ${audit.displayValue || ''}`);
        // What the audit found, so that a failure says which file or element it is about.
        for (const item of audit.details?.items?.slice(0, 5) ?? [])
          console.log('    ' + JSON.stringify(item, (key, value) => (key === 'node' ? value?.snippet : value)).slice(0, 300));
      }
    }
} finally {
  await browser.close();
  await server.stop();
  await rm(profile, { recursive: true, force: true });
}
