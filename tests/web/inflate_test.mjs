// The page's inflater (judge.js) against node's zlib: every block form a
// deflater writes (stored, fixed and dynamic codes, matches reaching back
// across blocks), and damaged input refused rather than read past its end.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { requireEnv } from './web_support.mjs';

const root = requireEnv('ZEMBO_ROOT');
const { inflate } = new Function(readFileSync(path.join(root, 'src/web/judge.js'), 'utf8') + '\nreturn zemboJudge;')();
const wasm = readFileSync(path.join(requireEnv('ZEMBO_WEB_BUILD'), 'zembo_judge.wasm'));

// Bytes no deflater finds a match in, and text that is mostly matches.
const noise = Buffer.alloc(70000);
for (let i = 0, x = 1; i < noise.length; ++i) noise[i] = (x = (x * 1103515245 + 12345) >>> 0) >>> 24;
const repeats = Buffer.from('la maison, les maisons; le cheval, les chevaux. '.repeat(2000));

let failures = 0;
const cases = [
  // name, data, deflate options
  ['nothing', Buffer.alloc(0), { level: 9 }],
  ['stored blocks (over 64 KiB, so more than one)', noise, { level: 0 }],
  ['fixed codes', Buffer.from('abc'), { strategy: zlib.constants.Z_FIXED }],
  ['fixed codes with matches', repeats, { strategy: zlib.constants.Z_FIXED }],
  ['dynamic codes, long matches', repeats, { level: 9 }],
  ['dynamic codes, incompressible', noise, { level: 9 }],
  ['the judge module', wasm, { level: 9, memLevel: 9 }],
  ['small blocks, matches reaching into earlier ones', repeats, { level: 1, memLevel: 1 }],
];
for (const [name, data, options] of cases) {
  const out = Buffer.from(inflate(new Uint8Array(zlib.deflateRawSync(data, options))));
  if (!out.equals(data)) {
    ++failures;
    console.log(`${name}: inflated ${out.length} bytes, not the ${data.length} deflated`);
  }
}

// Bits in the order the inflater reads them, into bytes.
const bitsToBytes = (bits) => Uint8Array.from({ length: Math.ceil(bits.length / 8) },
  (_, i) => [...bits.slice(i * 8, i * 8 + 8)].reduce((byte, bit, j) => byte | (Number(bit) << j), 0));
const packed = zlib.deflateRawSync(wasm, { level: 9 });
const damaged = [
  ['cut short', packed.subarray(0, packed.length >> 1)],
  ['one byte', packed.subarray(0, 1)],
  ['a reserved block type', Uint8Array.of(0x07, 0, 0)],
  ['a stored block whose length check is wrong', Uint8Array.of(0x01, 0x03, 0x00, 0x00, 0x00, 1, 2, 3)],
  // A last block of fixed codes: a match of 3 bytes 1 back, with nothing before it.
  ['a match before the start', bitsToBytes('110' + '0000001' + '00000' + '0000000')],
];
for (const [name, bytes] of damaged) {
  try {
    inflate(bytes);
    ++failures;
    console.log(`${name}: inflated, not refused`);
  } catch (err) {
    if (!/endommag/.test(err.message)) { ++failures; console.log(`${name}: ${err.message}`); }
  }
}
console.log(`${cases.length + damaged.length - failures} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
