// The page's unpacking of the judge's module (judge.js) against its packing
// at the template's assembly (make_page.py): bytes back as they were for
// every length form (short, 15 and more, past 255), copies overlapping
// what they repeat and reaching far back; damaged input refused rather
// than read past either end.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { requireEnv } from './web_support.mjs';

const root = requireEnv('ZEMBO_ROOT');
const { unpack } = new Function(readFileSync(path.join(root, 'src/web/judge.js'), 'utf8') + '\nreturn zemboJudge;')();
const wasm = readFileSync(path.join(requireEnv('ZEMBO_WEB_BUILD'), 'zembo_judge.wasm'));
const pack = (bytes) => execFileSync('python3', ['-c',
  'import sys; sys.path.insert(0, sys.argv[1]); import make_page; sys.stdout.buffer.write(make_page.pack(sys.stdin.buffer.read()))',
  path.join(root, 'src/web')], { input: bytes, maxBuffer: 1 << 26 });

// Bytes that repeat nothing, so that they stay literals.
const noise = (n, seed = 1) => {
  const bytes = Buffer.alloc(n);
  for (let i = 0, x = seed; i < n; ++i) bytes[i] = (x = (x * 1103515245 + 12345) >>> 0) >>> 24;
  return bytes;
};
const far = noise(300);

let failures = 0;
const cases = [
  ['nothing', Buffer.alloc(0)],
  ['fewer bytes than a copy', Buffer.from('abc')],
  ['literals only, past 255 of them', noise(5000)],
  ['one byte repeated (each copy overlaps itself)', Buffer.alloc(10000, 0x41)],
  ['copies of every length form', Buffer.from('un deux trois '.repeat(3) + 'quatre cinq six sept huit neuf dix onze douze '.repeat(40))],
  ['a copy from nearly 64 KiB back', Buffer.concat([far, noise(65000, 7), far])],
  ['the judge module', wasm],
];
for (const [name, data] of cases) {
  const packed = pack(data);
  const out = Buffer.from(unpack(new Uint8Array(packed)));
  if (!out.equals(data)) {
    ++failures;
    console.log(`${name}: unpacked ${out.length} bytes, not the ${data.length} packed`);
  }
  if (data.length > 1000 && packed.length >= data.length * 1.01) {
    ++failures;
    console.log(`${name}: packed into ${packed.length} bytes, from ${data.length}`);
  }
}

const packed = new Uint8Array(pack(wasm));
const withSize = (size, rest) => Uint8Array.of(size & 255, (size >> 8) & 255, size >> 16, ...rest);
const damaged = [
  ['cut short', packed.subarray(0, packed.length >> 1)],
  ['shorter than its size', packed.subarray(0, 2)],
  ['a size larger than what follows', withSize(10, [0x30, 1, 2, 3])],
  ['literals past the size', withSize(2, [0x30, 1, 2, 3])],
  ['a copy from before the start', withSize(5, [0x10, 9, 2, 0])],
  ['a copy from distance 0', withSize(5, [0x10, 9, 0, 0])],
  ['a copy past the size', withSize(3, [0x10, 9, 1, 0])],
  ['a length going on past the end', withSize(300, [0xf0, 255, 255])],
];
for (const [name, bytes] of damaged) {
  try {
    unpack(bytes);
    ++failures;
    console.log(`${name}: unpacked, not refused`);
  } catch (err) {
    if (!/endommag/.test(err.message)) { ++failures; console.log(`${name}: ${err.message}`); }
  }
}
console.log(`${cases.length + damaged.length - failures} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
