// check gives zembo check's problems, in French, each at the quiz.toml key
// it is about: a table of broken sources, each checked by the core and by
// the tool on the same files.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { checker, loadTestCore, root, temporaryFolder, zembo } from './atelier_support.mjs';

const check = checker();
const core = await loadTestCore();
core.setLanguage('fr');
const work = temporaryFolder();
const flag = readFileSync(path.join(root(), 'examples', 'drapeaux', 'pays-bas.png'));

const text = (body) => 'title = "Quiz"\nkind = "text"\n' + body;
const pictures = (body) => 'title = "Images"\nkind = "pictures"\n' + body;
// source, other files, and the problems expected: [question, field, a piece of what]
// clang-format off
const cases = [
  ['kind = "text"\n[[question]]\nanswers = ["a"]\n', {}, [[0, 'title', 'titre']]],
  [text('background = "rouge"\n[[question]]\nanswers = ["a"]\n'), {}, [[0, 'background', 'rouge']]],
  ['title = "Q"\nkind = "image"\n[[question]]\nanswers = ["a"]\n', {}, [[0, 'kind', 'image']]],
  [text('[[question]]\nanswers = [" Paris"]\n'), {}, [[1, 'answers', 'espace']]],
  [text('[[question]]\nanswers = ["a", "b"]\n[[question]]\nanswers = ["c"]\n'), {}, [[2, 'answers', '2']]],
  [text('[[question]]\nanswers = ["a"]\nreveal_picture = "drapeau.png"\n'), { 'drapeau.png': flag }, [[1, 'reveal_picture', '']]],
  [text('link_text = "Le site"\n[[question]]\nanswers = ["a"]\n'), {}, [[0, 'link_text', '']]],
  [text('[[question]]\nanswers = ["a"]\naccept = ["a"]\n'), {}, [[1, 'accept', 'a']]],
  [pictures('[[question]]\nanswers = ["France"]\n'), {}, [[1, 'picture', 'image']]],
  [pictures('[[question]]\nanswers = ["France"]\npicture = "Drapeau.PNG"\n'), { 'drapeau.png': flag }, [[1, 'picture', 'drapeau.png']]],
  [pictures('[[question]]\nanswers = ["France"]\npicture = "faux.jpg"\n'), { 'faux.jpg': new Uint8Array([0xff, 0xd8, 0xff, 0, 1, 2]) }, [[1, 'picture', 'faux.jpg']]],
  ['title = "Quiz\nkind = "text"\n', {}, [[0, '', 'guillemet']]],
];
// clang-format on

cases.forEach(([toml, others, expected], n) => {
  const files = new Map([['quiz.toml', new TextEncoder().encode(toml)]]);
  for (const [name, bytes] of Object.entries(others)) files.set(name, new Uint8Array(bytes));
  const problems = core.check(files).filter((p) => !p.warning);
  const label = `case ${n + 1} (${JSON.stringify(toml.slice(0, 40))})`;
  check(problems.length === expected.length,
    `${label}: ${expected.length} problem(s) expected, got ${JSON.stringify(problems)}`);
  expected.forEach(([question, field, piece], i) => {
    const p = problems[i] || {};
    check(p.question === question && p.field === field && (p.what + ' ' + p.mend).includes(piece),
      `${label}: expected question ${question}, field "${field}", "${piece}"; got ${JSON.stringify(p)}`);
  });

  // The tool says the same problems, with the same French texts.
  const dir = path.join(work, `case${n + 1}`);
  mkdirSync(dir);
  for (const [name, bytes] of files) writeFileSync(path.join(dir, name), bytes);
  const run = zembo(['check', dir]);
  const said = run.stderr.split('\n').filter((line) => line && !line.startsWith('zembo'));
  const all = core.check(files);
  check(run.status === 1 && said.length === all.length, `${label}: the tool says ${said.length} lines, the core ${all.length}`);
  all.forEach((p, i) => {
    check((said[i] || '').includes(p.what) && (said[i] || '').includes(p.mend) &&
          (p.line === 0 || (said[i] || '').startsWith(`quiz.toml:${p.line} `)),
    `${label}: the tool's line ${i + 1} is "${said[i]}", the core's problem ${JSON.stringify(p)}`);
  });
});

// Files with no quiz.toml say why when their names tell, as a folder does.
{
  const toml = new TextEncoder().encode(cases[0][0]);
  // clang-format off
  const missing = [
    [{ 'quiz.toml.txt': toml }, 'quiz.toml.txt', 'Bloc-notes'],
    [{ 'Quiz.toml': toml }, 'Quiz.toml', 'renommez-le quiz.toml'],
    [{ 'tour eiffel.JPG': flag, 'colisee.png': flag }, 'quiz.toml', 'importez-les comme photos'],
    [{ 'notes.txt': toml }, 'quiz.toml', 'quiz.toml'],
  ];
  // clang-format on
  for (const [given, file, piece] of missing) {
    const files = new Map(Object.entries(given).map(([name, bytes]) => [name, new Uint8Array(bytes)]));
    const problems = core.check(files);
    const p = problems[0] || {};
    check(problems.length === 1 && p.file === file && (p.what + ' ' + p.mend).includes(piece),
      `${Object.keys(given)}: expected ${file}, "${piece}"; got ${JSON.stringify(problems)}`);
    check(core.sourceOf(files).source === null, `${Object.keys(given)}: no model without quiz.toml`);
  }
}

// English when asked, as --lang en.
core.setLanguage('en');
const [untitled] = core.check(new Map([['quiz.toml', new TextEncoder().encode(cases[0][0])]]));
check(untitled && untitled.what === 'the quiz has no title', `setLanguage('en') speaks English: ${JSON.stringify(untitled)}`);
check.done();
