// The first screen a page paints before its judge has run: every number and
// text the tool wrote for it is what the judge gives from the page's own
// blocks (so the judge, taking over, changes nothing on screen), the page's
// constants are the judge's, and a long quiz carries its first questions only.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { buildPages, checks, judgeExports, requireEnv, sampleSources } from './web_support.mjs';

const { expect, same, done } = checks();
const web = requireEnv('ZEMBO_WEB_BUILD');

const e = await judgeExports();
const decoder = new TextDecoder('windows-1252');
const text = (pointer) => {
  const bytes = new Uint8Array(e.memory.buffer);
  return decoder.decode(bytes.subarray(pointer, bytes.indexOf(0, pointer)));
};
const put = (bytes) => {
  const p = e.web_alloc(bytes.length + 1);
  new Uint8Array(e.memory.buffer).set(bytes, p);
  return p;
};
const K = JSON.parse(text(e.web_constants()));

const element = (html, id) => {
  const open = html.indexOf(`id="${id}">`);
  return html.slice(open + id.length + 6, html.indexOf('</script>', open));
};
same(element(readFileSync(path.join(web, 'zembo-web.html'), 'utf8'), 'judge-constants'), JSON.stringify(K),
  "the template's constants");

// A list longer than the first screen, with two answers, accents and texts a
// script element must not end on.
const scratch = mkdtempSync(path.join(os.tmpdir(), 'zembo-first-screen-'));
const long = path.join(scratch, 'long');
mkdirSync(long);
const questions = Array.from({ length: 60 }, (_, i) =>
  `[[question]]\ntext = "Q${i + 1} : été </script> & « ${'é'.repeat(i % 5)} »"\nanswers = ["a${i}", "b${i}"]\n`);
writeFileSync(path.join(long, 'quiz.toml'), 'title = "Très </script> long"\nauthor = "Zoé"\nkind = "text"\n' +
  'column1 = "Un"\ncolumn2 = "Deux"\nbackground = "#F0F0F0"\ncodes = ["X"]\n\n' + questions.join('\n'));

const sources = [...sampleSources(), ['long', long]];
const pages = buildPages(sources, path.join(scratch, 'pages'), (why) => expect(false, why));
same(pages.length, sources.length, 'pages built');
for (const [name, , file] of pages) {
  const data = JSON.parse(element(readFileSync(file, 'utf8'), 'quiz-data'));
  const first = data.first;
  const blocks = ['definition', 'codes', 'extensions'].map((key) => Buffer.from(data[key] || '', 'base64'));
  const [d, c, x] = blocks.map(put);
  same(e.web_load_stored(d, blocks[0].length, c, blocks[1].length, x, blocks[2].length), 1, `${name}: blocks load`);
  [d, c, x].forEach((p) => e.web_free(p));

  for (const [field, n] of Object.entries(K.numberField)) same(first.numbers[n], e.web_number(n), `${name}: ${field}`);
  const count = Math.min(e.web_number(K.numberField.questions), 48);
  for (const [field, n] of Object.entries(K.textField)) {
    const perQuestion = field === 'questionText' || field === 'alt';
    same(first.texts[n].length, perQuestion ? count : 1, `${name}: ${field}'s count`);
    first.texts[n].forEach((value, i) => same(value, text(e.web_text(n, i)), `${name}: ${field} ${i}`));
  }
  const header = texts(e.web_header());
  same(first.score, header.score, `${name}: score`);
  same(first.code, header.code, `${name}: code`);
}

function texts(pointer) {
  const record = {};
  const bytes = new Uint8Array(e.memory.buffer);
  for (const name of K.judgement) {
    const end = bytes.indexOf(0, pointer);
    record[name] = decoder.decode(bytes.subarray(pointer, end));
    pointer = end + 1;
  }
  return record;
}

rmSync(scratch, { recursive: true, force: true });
done('the first screen is the judge\'s');
