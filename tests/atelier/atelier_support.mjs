// What the workshop core's tests share: their settings from CTest, the core
// loaded from the web tree, the native tool run beside it, quiz folders read
// into files, temporary folders, and a reader of the stored zips Zembo writes.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

export function requireEnv(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; run the workshop tests through ctest in build/web`);
  return value;
}

export const root = () => requireEnv('ZEMBO_ROOT');
export const tool = () => path.join(requireEnv('ZEMBO_NATIVE_BUILD'), 'bin', 'zembo');
export const stubPath = () => requireEnv('ZEMBO_PLAYER_STUB');
export const examples = ['capitales', 'devinettes', 'drapeaux', 'mots-couleurs'];

export async function loadTestCore() {
  const require = createRequire(import.meta.url);
  const { loadCore } = require(path.join(root(), 'tools', 'atelier', 'core.js'));
  const web = requireEnv('ZEMBO_WEB_BUILD');
  return loadCore({
    wasm: path.join(web, 'zembo_atelier.wasm'),
    stub: stubPath(),
    playerPage: path.join(web, 'zembo-web.html'),
  });
}

// The native tool, in French unless told; its status, stdout and stderr.
export function zembo(args, { cwd, lang = 'fr', env = {} } = {}) {
  const run = spawnSync(tool(), ['--lang', lang, ...args], { cwd, env: { ...process.env, ...env }, maxBuffer: 1 << 30 });
  return { status: run.status, stdout: run.stdout.toString('utf8'), stderr: run.stderr.toString('utf8') };
}

// Every file of a folder, by its name relative to it ('/' between folders).
export function readFolder(dir, prefix = '') {
  const files = new Map();
  for (const name of readdirSync(dir).sort()) {
    const full = path.join(dir, name);
    if (statSync(full).isDirectory()) {
      for (const [inner, bytes] of readFolder(full, prefix + name + '/')) files.set(inner, bytes);
    } else {
      files.set(prefix + name, new Uint8Array(readFileSync(full)));
    }
  }
  return files;
}

// A temporary folder for one test file, removed when it ends.
export function temporaryFolder() {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'zembo-atelier-'));
  process.on('exit', () => rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// The entries of a zip as Zembo writes it (every one stored): name -> bytes.
// Fails on any entry that is compressed.
export function storedZipEntries(zip) {
  const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
  const entries = new Map();
  let at = 0;
  while (at + 30 <= zip.length && view.getUint32(at, true) === 0x04034b50) {
    const method = view.getUint16(at + 8, true);
    const size = view.getUint32(at + 18, true);
    const nameSize = view.getUint16(at + 26, true), extra = view.getUint16(at + 28, true);
    if (method !== 0) throw new Error(`zip entry at ${at} is compressed (method ${method})`);
    const name = new TextDecoder().decode(zip.subarray(at + 30, at + 30 + nameSize));
    const start = at + 30 + nameSize + extra;
    entries.set(name, zip.subarray(start, start + size));
    at = start + size;
  }
  return entries;
}

export const sameBytes = (a, b) => a && b && Buffer.from(a).equals(Buffer.from(b));

// The checks of one test file: each failure said, the exit status set.
export function checker() {
  let failures = 0;
  const check = (ok, what) => {
    if (!ok) {
      ++failures;
      console.error('FAIL: ' + what);
    }
  };
  check.done = () => {
    if (failures) {
      console.error(`${failures} failure(s)`);
      process.exit(1);
    }
    console.log('ok');
  };
  return check;
}
