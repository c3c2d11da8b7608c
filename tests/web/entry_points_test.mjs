// The judge's entry points fed what a hostile file or page could give them:
// allocations larger than the module's fixed memory, no data with a large
// size, the largest block the module can hold read as a sheet and as a
// quiz, and texts past every limit. Nothing traps, and the judge judges
// after each.
import { judgeExports } from './web_support.mjs';

const e = await judgeExports();

const heap = () => new Uint8Array(e.memory.buffer);
const text = (pointer) => {
  const bytes = heap();
  let end = pointer;
  while (bytes[end]) ++end;
  return new TextDecoder('windows-1252').decode(bytes.subarray(pointer, end));
};
const put = (string) => {
  const p = e.web_alloc(string.length + 1);
  if (!p) throw new Error(`no room for ${string.length} bytes`);
  heap().set(Buffer.from(string, 'latin1'), p);
  heap()[p + string.length] = 0;
  return p;
};
const K = JSON.parse(text(e.web_constants()));
// count zero-terminated texts one after the other, as in a judgement's record.
const texts = (pointer, count) => {
  const all = [];
  for (let i = 0; i < count; ++i, pointer += Buffer.byteLength(all.at(-1), 'latin1') + 1) all.push(text(pointer));
  return all;
};
const record = (pointer) => Object.fromEntries(texts(pointer, K.judgement.length).map((t, i) => [K.judgement[i], t]));

// A text list of two questions, Paris and Rome, as its decoded definition.
function loadSmallQuiz() {
  const field = (s) => Buffer.from(s + '|', 'latin1');
  const definition = Buffer.concat([Buffer.from([0, 1, 2, 1]), ...['Titre', 'Auteur', 'Explication', '', ''].map(field),
    ...['Paris', 'Capitale ?', 'Rome', 'Capitale ?'].map(field), Buffer.from([0, 90, 95, 150])]);
  const d = put(definition.toString('latin1'));
  const c = put('UN\r\nDEUX\r\n');
  const whole = e.web_load(d, definition.length, c, 10);
  e.web_free(d);
  e.web_free(c);
  if (whole !== 1) throw new Error('the small quiz did not load whole');
}

let failures = 0;
function stillJudges(after) {
  const expected = put('Paris');
  const typed = put('  paris ');
  const word = text(e.web_judge(expected, typed));
  e.web_free(expected);
  e.web_free(typed);
  if (word !== 'BRAVO') {
    ++failures;
    console.log(`FAIL after ${after}: the judge says ${word} to "paris"`);
  }
}
function step(what, run) {
  try {
    run();
  } catch (error) {
    ++failures;
    console.log(`FAIL ${what}: ${error.message}`);
  }
  stillJudges(what);
}
function expectEqual(actual, wanted, what) {
  if (actual !== wanted) throw new Error(`${what}: expected ${JSON.stringify(wanted)}, got ${JSON.stringify(actual)}`);
}

const memory = e.memory.buffer.byteLength;
step('allocations past the memory', () => {
  for (const size of [memory, memory * 4, 0xffffffff]) expectEqual(e.web_alloc(size), 0, `web_alloc(${size})`);
});
step('no data with large sizes', () => {
  e.web_load(0, 0xffffffff, 0, 0xffffffff);
  e.web_load_extensions(0, 0xffffffff);
  loadSmallQuiz();
  expectEqual(text(e.web_sheet_lines(0, 0xffffffff)), '', 'the first line of no data');
});
step('the largest block as a sheet and as a quiz', () => {
  let size = memory;
  let p = 0;
  while (!p && size > 1024) p = e.web_alloc((size = Math.floor(size * 0.9)));
  if (!p) throw new Error('no block of 1 KB');
  heap().fill(0x41, p, p + size);
  heap().set([0x0d, 0x0a], p + 300);
  loadSmallQuiz();
  const [first, second] = texts(e.web_sheet_lines(p, size), 2);
  expectEqual(first, 'A'.repeat(K.maxTextLength), 'a first line of 300 bytes, cut');
  expectEqual(second, 'A'.repeat(K.maxTextLength), 'the long second line, cut');
  e.web_load_extensions(p, size);
  e.web_load(p, size, p, size);
  e.web_free(p);
  loadSmallQuiz();
});
step('stored blocks that do not decode', () => {
  expectEqual(e.web_load_stored(0, 0xffffffff, 0, 0xffffffff, 0, 0xffffffff), -1, 'no data with large sizes');
  // Noise, all ones (codes past the dictionary) and the largest block the module holds.
  let seed = 7;
  const noise = Buffer.from(Array.from({ length: 4000 }, () => (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24));
  let size = memory;
  let big = 0;
  while (!big && size > 1024) big = e.web_alloc((size = Math.floor(size * 0.9)));
  heap().fill(0xff, big, big + size);
  for (const [what, p, n] of [['noise', put(noise.toString('latin1')), noise.length], ['all ones', big, 64],
    ['the largest block', big, size]]) {
    expectEqual(e.web_load_stored(p, n, p, n, p, n), -1, what);
    if (p !== big) e.web_free(p);
    loadSmallQuiz();
  }
  e.web_free(big);
});
step('texts past the limits', () => {
  loadSmallQuiz();
  const long = put('Paris' + ' '.repeat(100000));
  const judged = record(e.web_check(K.firstBoxId, long));
  e.web_free(long);
  expectEqual(`${judged.verdict} ${judged.score} ${judged.code}`, 'BRAVO  1 / 2 UN', 'a right answer with 100,000 blanks after it');
  for (const id of [-1, 0, K.firstBoxId + 2, K.verdictLabelBase + 1, 0x7fffffff]) {
    expectEqual(record(e.web_check(id, 0)).question, '-1', `box id ${id}`);
  }
});
console.log(failures ? `${failures} failures` : 'every entry point held');
process.exit(failures ? 1 : 0);
