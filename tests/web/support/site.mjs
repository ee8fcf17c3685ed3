// The sites the suite serves: the built site (scripts/web --build-only), or the shell alone (the
// web/site files with their precache list), for the checks that need no program.
import { cp, mkdtemp, rm, access } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const BUILT_SITE = process.env.ORVANE_SITE || path.join(ROOT, 'build/web/site');

export async function builtSiteExists() {
  return access(path.join(BUILT_SITE, 'orvane.wasm')).then(() => true, () => false);
}

// A copy of the shell in a fresh folder; `remove` deletes it.
export async function shellSite() {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'orvane-shell-'));
  await cp(path.join(ROOT, 'web/site'), folder, { recursive: true });
  execFileSync('python3', [path.join(ROOT, 'web/precache.py'), folder]);
  return { folder, remove: () => rm(folder, { recursive: true, force: true }) };
}
