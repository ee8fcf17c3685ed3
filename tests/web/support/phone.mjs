// Chromium as a phone: headless, driven over the DevTools protocol through a pipe (no port), the
// page 390 x 844 CSS pixels at pixel ratio 3 with touch and a phone's user agent.
import puppeteer from 'puppeteer-core';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

export const PHONE = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Mobile Safari/537.36',
};

const CHROMIUM = process.env.ORVANE_CHROMIUM || '/usr/bin/chromium';

// The machine's network is closed: nothing of Chromium's own may try to reach out.
const FLAGS = [
  '--headless=new', '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic', '--no-default-browser-check', '--disable-default-apps',
  '--mute-audio', '--autoplay-policy=no-user-gesture-required', '--hide-scrollbars',
];

// `extraFlags` adds to the suite's own (a certificate to trust, for example).
export async function launchChromium(extraFlags = []) {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'orvane-chromium-'));
  const args = [...FLAGS, ...extraFlags, `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, pipe: true, headless: true, args, defaultViewport: null });
  const close = browser.close.bind(browser);
  browser.close = async () => { await close(); await rm(profile, { recursive: true, force: true }); };
  return browser;
}

// A new tab as the phone. Console errors and page errors are collected for the checks.
export async function openPhone(browser) {
  const page = await browser.newPage();
  await page.emulate(PHONE);
  const session = await page.createCDPSession();
  await session.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => { if (message.type() === 'error') problems.push(`console: ${message.text()}`); });
  return { page, session, problems };
}
