// The local content service (tools/content-service) as its own process on another port than the
// site, over HTTPS with its own certificate, serving a copy of the demo space; and a Chromium that
// trusts exactly that certificate (by its public key), as a phone trusts the real delivery API.
import { spawn } from 'node:child_process';
import { X509Certificate, createHash } from 'node:crypto';
import { access, cp, mkdtemp, readFile, readdir, rm, symlink, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { ROOT, BUILT_SITE } from './site.mjs';

export const CONTENT_SERVICE = process.env.ORVANE_CONTENT_SERVICE
  || path.join(ROOT, 'build/web/host/tools/content-service/orvane-content-service');

export async function contentServiceExists() {
  return access(CONTENT_SERVICE).then(() => true, () => false);
}

// A copy of the demo space whose About section is titled `title`: a text the site's snapshot lacks.
export async function demoSpaceTitled(title) {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'orvane-space-'));
  await cp(path.join(ROOT, 'demo'), folder, { recursive: true });
  const file = path.join(folder, 'entries/002-section-about.json');
  const entry = JSON.parse(await readFile(file, 'utf8'));
  entry.fields.title = title;
  await writeFile(file, JSON.stringify(entry, null, 2));
  const space = JSON.parse(await readFile(path.join(folder, 'space.json'), 'utf8'));
  return { folder, spaceId: space.spaceId, accessToken: space.accessToken, remove: () => rm(folder, { recursive: true, force: true }) };
}

// The service on a free port; resolves once it has printed its address.
export async function startContentService(spaceFolder) {
  const work = await mkdtemp(path.join(os.tmpdir(), 'orvane-service-'));
  const caFile = path.join(work, 'ca.pem');
  const child = spawn(CONTENT_SERVICE, ['--space', spaceFolder, '--port', '0', '--print-ca', caFile],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const baseUrl = await new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`the content service ended (${code}) before it printed its address`)));
    createInterface({ input: child.stdout }).once('line', resolve);
  });
  const certificate = new X509Certificate(await readFile(caFile));
  const der = certificate.publicKey.export({ type: 'spki', format: 'der' });
  return {
    baseUrl,
    // For --ignore-certificate-errors-spki-list: this certificate, and no other, is taken.
    publicKeyHash: createHash('sha256').update(der).digest('base64'),
    async stop() {
      if (child.exitCode === null) child.kill('SIGTERM');
      await exited;
      await rm(work, { recursive: true, force: true });
    },
  };
}

// The built site with a settings file of its own: every other file a link into the built site.
export async function siteWithSettings(settings) {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'orvane-site-'));
  for (const name of await readdir(BUILT_SITE))
    if (name !== 'settings.json') await symlink(path.join(BUILT_SITE, name), path.join(folder, name));
  await writeFile(path.join(folder, 'settings.json'), JSON.stringify(settings, null, 2));
  return { folder, remove: () => rm(folder, { recursive: true, force: true }) };
}
