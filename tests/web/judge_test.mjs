// The judge compiled to WebAssembly gives the native judge's verdict, under
// node and in headless chromium: on every row of the shared verdict table,
// on the native tests' boundary families, and on a few thousand random pairs.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { launchChromium, requireEnv } from './web_support.mjs';

const root = requireEnv('ZEMBO_ROOT');
const wasmPath = path.join(requireEnv('ZEMBO_WEB_BUILD'), 'zembo_judge.wasm');
const dumper = path.join(requireEnv('ZEMBO_NATIVE_BUILD'), 'bin', 'judge_dump');

// The shared case table (tests/fixtures/verdicts.tsv): expected, typed and
// verdict, Windows-1252 bytes written with \xHH, \t and \\ escapes.
function unescape(field, line) {
  const bytes = [];
  for (let i = 0; i < field.length; ++i) {
    if (field[i] !== '\\') { bytes.push(field.charCodeAt(i)); continue; }
    const next = field[i + 1];
    if (next === 't' || next === '\\') { bytes.push(next === 't' ? 9 : 0x5c); ++i; continue; }
    const hex = field.slice(i + 2, i + 4);
    if (next !== 'x' || !/^[0-9a-fA-F]{2}$/.test(hex)) throw new Error(`verdicts.tsv line ${line}: bad escape in ${field}`);
    bytes.push(parseInt(hex, 16));
    i += 3;
  }
  return Uint8Array.from(bytes);
}

function tableCases() {
  const text = readFileSync(path.join(root, 'tests/fixtures/verdicts.tsv'), 'latin1');
  const cases = [];
  text.split('\n').forEach((row, index) => {
    if (row === '' || row.startsWith('#')) return;
    const fields = row.split('\t');
    if (fields.length < 3) throw new Error(`verdicts.tsv line ${index + 1} is not expected TAB typed TAB verdict: ${row}`);
    const [expected, typed, word] = fields.map((field) => unescape(field, index + 1));
    cases.push({ expected, typed, word: new TextDecoder('windows-1252').decode(word) });
  });
  return cases;
}

const ascii = (s) => Uint8Array.from(s, (c) => c.charCodeAt(0));

// The boundary families of the verdict tests, and texts past 259 bytes.
function familyCases() {
  let alphabet = '';
  for (let i = 0; i < 259; ++i) alphabet += String.fromCharCode(65 + (i % 26));
  const cases = [];
  for (let la = 10; la <= 259; ++la) {
    for (const lb of [Math.floor(7 * la / 10), Math.floor(7 * la / 10) + 1, Math.floor(la / 2), Math.floor(la / 2) + 1]) {
      if (lb >= 1 && lb <= la - 3) cases.push({ expected: ascii(alphabet.slice(0, la)), typed: ascii(alphabet.slice(0, lb)) });
    }
  }
  for (let d = 3; 5 * d + 1 <= 259; ++d) {
    for (const length of [5 * d, 5 * d + 1]) {
      const expected = alphabet.slice(0, length);
      cases.push({ expected: ascii(expected), typed: ascii(expected.slice(0, length - d) + '1'.repeat(d)) });
    }
  }
  const q = 'Q'.repeat(259);
  cases.push({ expected: ascii(q), typed: ascii(q + 'XYZ') }, { expected: ascii(q + 'ABC'), typed: ascii(q) },
    { expected: ascii('z'.repeat(400)), typed: ascii('y'.repeat(400)) });
  return cases;
}

// Random pairs near each other (so that every hint occurs), seeded.
function randomCases(count) {
  let state = 0x9e3779b9;
  const next = () => { state ^= state << 13; state ^= state >>> 17; state ^= state << 5; return (state >>> 0) / 4294967296; };
  const pick = (n) => Math.floor(next() * n);
  const bytes = [0x20, 0x20, 0x61, 0x62, 0x63, 0x65, 0x69, 0x6e, 0x41, 0x42, 0x43, 0x45, 0x4e, 0x2d, 0x27, 0x31, 0x09,
    0xe9, 0xc9, 0xe8, 0xe0, 0xc0, 0xe7, 0xc7, 0xdf, 0xff, 0x9f, 0x9c, 0x8c, 0x9a, 0x8a, 0xb5, 0xf7, 0xd7, 0x80, 0xa0];
  const cases = [];
  for (let n = 0; n < count; ++n) {
    const length = next() < 0.05 ? 240 + pick(60) : pick(14);
    const expected = Array.from({ length }, () => bytes[pick(bytes.length)]);
    const typed = expected.slice();
    const edits = pick(5);
    for (let e = 0; e < edits; ++e) {
      const at = pick(typed.length + 1);
      switch (pick(5)) {
        case 0: typed.splice(at, 1); break;
        case 1: typed.splice(at, 0, bytes[pick(bytes.length)]); break;
        case 2: if (at + 1 < typed.length) [typed[at], typed[at + 1]] = [typed[at + 1], typed[at]]; break;
        case 3: if (at < typed.length) typed[at] ^= 0x20; break;
        default: typed.reverse();
      }
    }
    cases.push({ expected: Uint8Array.from(expected), typed: Uint8Array.from(typed.map((b) => b || 0x20)) });
  }
  return cases;
}

const hex = (bytes) => Buffer.from(bytes).toString('hex');

function nativeWords(cases) {
  const input = cases.map((c) => hex(c.expected) + ' ' + hex(c.typed)).join('\n') + '\n';
  const run = spawnSync(dumper, [], { input, maxBuffer: 64 << 20 });
  if (run.status !== 0) throw new Error('judge_dump failed: ' + run.stderr);
  return run.stdout.toString().trim().split('\n');
}

// Runs in node and, as its source, in the page: the wasm judge on hex cases.
async function wasmWords(wasmBase64, pairs) {
  const fromHex = (h) => Uint8Array.from(h.match(/../g) || [], (b) => parseInt(b, 16));
  const raw = atob(wasmBase64);
  const module = await WebAssembly.compile(Uint8Array.from(raw, (c) => c.charCodeAt(0)));
  const imports = {};
  for (const entry of WebAssembly.Module.imports(module)) {
    imports[entry.module] = imports[entry.module] || {};
    imports[entry.module][entry.name] = () => { throw new Error('import ' + entry.name); };
  }
  const e = (await WebAssembly.instantiate(module, imports)).exports;
  if (e._initialize) e._initialize();
  const put = (bytes) => {
    const p = e.web_alloc(bytes.length + 1);
    const heap = new Uint8Array(e.memory.buffer);
    heap.set(bytes, p);
    heap[p + bytes.length] = 0;
    return p;
  };
  const words = [];
  for (const [expected, typed] of pairs) {
    const a = put(fromHex(expected)), b = put(fromHex(typed));
    const w = e.web_judge(a, b);
    const heap = new Uint8Array(e.memory.buffer);
    let end = w;
    while (heap[end]) ++end;
    words.push(Array.from(heap.subarray(w, end), (x) => x.toString(16).padStart(2, '0')).join(''));
    e.web_free(a);
    e.web_free(b);
  }
  return words;
}

const table = tableCases();
if (table.length < 40) throw new Error(`only ${table.length} rows read from verdicts.tsv`);
const cases = [...table, ...familyCases(), ...randomCases(4000)];
const pairs = cases.map((c) => [hex(c.expected), hex(c.typed)]);
const wasmBase64 = readFileSync(wasmPath).toString('base64');

const native = nativeWords(cases);
const inNode = await wasmWords(wasmBase64, pairs);
const browser = await launchChromium();
const page = await browser.newPage();
await page.setContent('<!DOCTYPE html><title>judge</title>');
const inBrowser = await page.evaluate(`(${wasmWords.toString()})(${JSON.stringify(wasmBase64)}, ${JSON.stringify(pairs)})`);
await browser.close();

const word = (h) => new TextDecoder('windows-1252').decode(Buffer.from(h, 'hex'));
const show = (bytes) => JSON.stringify(new TextDecoder('windows-1252').decode(bytes));
let failures = 0;
cases.forEach((c, i) => {
  const where = `${show(c.expected)} / ${show(c.typed)}`;
  if (c.word !== undefined && word(native[i]) !== c.word) { ++failures; console.log(`table row ${where}: native says ${word(native[i])}, the table ${c.word}`); }
  if (inNode[i] !== native[i]) { ++failures; console.log(`${where}: wasm under node says ${word(inNode[i])}, native ${word(native[i])}`); }
  if (inBrowser[i] !== native[i]) { ++failures; console.log(`${where}: wasm in chromium says ${word(inBrowser[i])}, native ${word(native[i])}`); }
});
const counts = {};
for (const h of native) counts[word(h)] = (counts[word(h)] || 0) + 1;
console.log(`${cases.length} cases (${table.length} table rows), verdicts ${JSON.stringify(counts)}; ${failures} differences`);
process.exit(failures ? 1 : 0);
