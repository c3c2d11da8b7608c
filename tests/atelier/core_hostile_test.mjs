// Whatever the page hands the core, it answers with problems in French and
// stays usable: exes that are not quizzes, damaged exes and pages, tables
// too large or in an encoding it cannot read, files too large for its
// memory, and a call that stops the module outright.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { checker, loadTestCore, readFolder, root, sameBytes, stubPath, temporaryFolder, zembo } from './atelier_support.mjs';

const check = checker();
const core = await loadTestCore();
core.setLanguage('fr');
const work = temporaryFolder();
const capitales = readFolder(path.join(root(), 'examples', 'capitales'));
const exePath = path.join(work, 'capitales.exe');
check(zembo(['build', path.join(root(), 'examples', 'capitales'), '-o', exePath]).status === 0, 'zembo build');
check(zembo(['build', path.join(root(), 'examples', 'capitales'), '--web'], { cwd: work }).status === 0, 'zembo build --web');
const exe = new Uint8Array(readFileSync(exePath));
const page = new Uint8Array(readFileSync(path.join(work, 'capitales.html')));
const stopped = (problems) => problems.some((p) => p.what.startsWith('l’atelier n’a pas pu aller au bout'));

// A refusal: at least one problem, said in French (not the English text).
function refused(what, call) {
  core.setLanguage('en');
  const english = call();
  core.setLanguage('fr');
  const french = call();
  const [p] = french.problems;
  check(p && !stopped(french.problems) && p.what !== english.problems[0]?.what && (!french.files || french.files.size === 0),
    `${what}: refused in French, got ${JSON.stringify(french.problems)}`);
}

const text = (s) => new TextEncoder().encode(s);
const cut = (bytes, end) => bytes.slice(0, end);
const quizData = new TextDecoder().decode(page).indexOf('id="quiz-data"');
// clang-format off
const quizzes = [
  ['nothing', new Uint8Array(0)],
  ['random bytes', Uint8Array.from({ length: 5000 }, (_, i) => (i * 7919) % 251)],
  ['the player stub, with no quiz', new Uint8Array(readFileSync(stubPath()))],
  ['an exe cut in half', cut(exe, exe.length >> 1)],
  ['an HTML page of something else', text('<!DOCTYPE html><p id="quiz-data">rien</p>')],
  ['a page cut inside its data', cut(page, quizData + 400)],
  ['a page whose data is not base64', text(new TextDecoder().decode(page).replace(/"definition":"[^"]{8}/, '"definition":"!!!!!!!!'))],
];
// clang-format on
for (const [what, bytes] of quizzes) refused(what, () => core.importQuiz('quiz.exe', bytes));

// Damaged copies of the exe and of the page: read or refused, never a trap.
let seed = 12345;
const random = (n) => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) % n);
for (const [what, original] of [['exe', exe], ['page', page]]) {
  let traps = 0;
  for (let n = 0; n < 150; ++n) {
    const damaged = original.slice();
    for (let k = 0; k < 1 + random(8); ++k) damaged[random(damaged.length)] = random(256);
    const result = core.importQuiz('quiz.' + what, damaged);
    traps += stopped(result.problems);
    traps += stopped(core.grade({ name: 'quiz.' + what, bytes: damaged }, [{ name: 'a.txt', bytes: text('Paris\r\n') }]).problems);
  }
  check(traps === 0, `damaged ${what}s are read or refused without stopping the module (${traps} stopped)`);
}

// Tables: too large, and in an encoding a spreadsheet never saves.
refused('a table of 17 MB', () => core.importTable('grand.csv', new Uint8Array(17 << 20).fill(0x41)));
refused('a table in UTF-16', () => core.importTable('mots.csv', new Uint8Array(Buffer.from('\ufeffanswer\nParis\n', 'utf16le'))));
refused('a table without an answer column', () => core.importTable('mots.csv', text('nom;prénom\nA;B\n')));
{
  // Under the table's limit, but its quiz.toml is past quiz.toml's own.
  const rows = ['answer;question'];
  for (let i = 0; rows.length < 150000; ++i) rows.push(`r\u00e9ponse ${i};question ${i}, assez longue pour peser`);
  const made = core.importTable('long.csv', text(rows.join('\n')));
  check(made.problems.length === 1 && made.problems[0].what.startsWith('quiz.toml ') && made.files.has('quiz.toml'),
    `a table of 150,000 rows makes a quiz.toml too large to read, said so: ${JSON.stringify(made.problems)}`);
}
refused('a table with a quote left open', () => core.importTable('mots.csv', text('answer\n"Paris\n')));

// Files too large for the module are refused by their size before any copy.
{
  const big = new Uint8Array(2 ** 30 + 1);
  const files = new Map([...capitales, ['film.avi', big]]);
  const [p] = core.check(files);
  check(p && p.file === 'film.avi' && p.what.includes(String(big.length)), `a 1 GiB file is refused with its size: ${JSON.stringify(p)}`);
  const many = new Map([...capitales, ['a.avi', new Uint8Array(2 ** 30)], ['b.avi', new Uint8Array(2 ** 30)]]);
  const [q] = core.buildExe(many).problems;
  check(q && q.what.includes(String(2 ** 31 + capitales.get('quiz.toml').length)), `2 GiB of files are refused with their size: ${JSON.stringify(q)}`);
}

// A call that stops the module is answered, and the next finds a fresh one.
check(stopped(core.trapForTest()), 'a stopped call is said in French');
const after = core.buildExe(capitales);
check(after.problems.length === 0 && sameBytes(after.bytes, exe), 'after any of these, the core still builds the tool\'s exe');
check.done();
