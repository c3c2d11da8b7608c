// What the core makes is what the tool's commands make: new --kind, a
// spreadsheet's table (new --from), a set of photos (new --from-pictures),
// the variants of an answer, and the grades of the pupils' sheets (grade
// and grade --csv), each against the tool on the same files.
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { checker, loadTestCore, readFolder, root, sameBytes, temporaryFolder, zembo } from './atelier_support.mjs';

const check = checker();
const core = await loadTestCore();
core.setLanguage('fr');
const work = temporaryFolder();
const sameFiles = (a, b) => a.size === b.size && [...a].every(([name, bytes]) => sameBytes(bytes, b.get(name)));
const cp1252 = (text) => Uint8Array.from(Buffer.from(text, 'latin1'));

for (const kind of ['text', 'pictures', 'audio', 'video']) {
  const dir = path.join(work, 'new-' + kind);
  check(zembo(['new', dir, '--kind', kind]).status === 0, `zembo new --kind ${kind}`);
  check(sameFiles(core.newSource(kind, { title: 'new-' + kind }), readFolder(dir)), `newSource('${kind}') is new --kind's`);
}

// Tables as spreadsheets save them: LibreOffice's Windows-1252 with
// semicolons and French headers, a UTF-8 one naming pictures, and a TSV.
const flags = path.join(root(), 'examples', 'drapeaux');
const tables = [
  ['mots.csv', cp1252('r\xe9ponse;question;explication\nParis;France;La capitale\nRome;Italie;\n'), {}],
  ['drapeaux.csv', Buffer.from('\ufeffanswer,picture,reveal_picture\nFrance,france.jpg,paris.gif\nItalie,italie.jpg,rome.gif\n'),
    { 'france.jpg': 'france.jpg', 'italie.jpg': 'italie.jpg', 'paris.gif': 'paris.gif', 'rome.gif': 'rome.gif' }],
  ['liste.tsv', Buffer.from('answer\tanswer2\tcolonne\nTintin\tHerg\xc3\xa9\tx\nSpirou\t\t\n'), {}],
];
for (const [name, bytes, media] of tables) {
  const folder = path.join(work, 'table-' + name);
  mkdirSync(folder);
  writeFileSync(path.join(folder, name), bytes);
  const given = new Map();
  for (const [file, from] of Object.entries(media)) {
    copyFileSync(path.join(flags, from), path.join(folder, file));
    given.set(file, new Uint8Array(readFileSync(path.join(folder, file))));
  }
  const dir = path.join(work, 'quiz-' + name.replace('.', '-'));
  const run = zembo(['new', dir, '--from', name], { cwd: folder });
  const made = core.importTable(name, new Uint8Array(bytes), { media: given, title: path.basename(dir) });
  check(sameFiles(made.files, readFolder(dir)), `${name}: importTable gives new --from's folder`);
  // The tool's last line, when it found a problem, sums them up.
  const said = run.stderr.split('\n').filter((line) => line).slice(0, run.status ? -1 : undefined);
  check(made.problems.length === said.length && made.problems.every((p, i) => said[i].includes(p.what)),
    `${name}: importTable says what new --from says: ${JSON.stringify(made.problems)} / ${JSON.stringify(said)}`);
}

// A table's faults stop it, in French; its media are looked for among those given.
{
  const utf16 = Buffer.from('\ufeffanswer\nParis\n', 'utf16le');
  const [fault] = core.importTable('mots.csv', new Uint8Array(utf16)).problems;
  check(fault && /UTF-16/.test(fault.what) && core.importTable('mots.csv', new Uint8Array(utf16)).files.size === 0,
    `a UTF-16 table is refused: ${JSON.stringify(fault)}`);
  const missing = core.importTable('d.csv', new Uint8Array(Buffer.from('answer,picture\nFrance,france.jpg\n')));
  check(missing.files.size === 0 && missing.problems.some((p) => p.what.includes('france.jpg')),
    `a picture the table names and nobody gave is said: ${JSON.stringify(missing.problems)}`);
  const climbing = core.importTable('d.csv', new Uint8Array(Buffer.from('answer,picture\nFrance,../france.jpg\n')));
  check(climbing.files.size === 0 && climbing.problems.length === 1, 'a picture outside the table\'s folder is refused');
}

// Photos, one question each, in reading order; a camera's name is a warning.
{
  const photos = path.join(work, 'photos');
  mkdirSync(photos);
  const pictures = [['10 Rome.jpg', 'italie.jpg'], ['2 Tour_Eiffel.jpg', 'france.jpg'], ['IMG_20240612_101502.gif', 'rome.gif']];
  for (const [name, from] of pictures) copyFileSync(path.join(flags, from), path.join(photos, name));
  const run = zembo(['new', 'monuments', '--from-pictures', 'photos'], { cwd: work });
  const given = pictures.map(([name]) => ({ name, bytes: new Uint8Array(readFileSync(path.join(photos, name))) }));
  const made = core.importPictures(given, { folder: 'photos', title: 'monuments' });
  check(sameFiles(made.files, readFolder(path.join(work, 'monuments'))), 'importPictures gives new --from-pictures\'s folder');
  check(made.problems.length === 1 && made.problems[0].warning && run.stderr.includes(made.problems[0].what),
    `the camera's name is the tool's warning: ${JSON.stringify(made.problems)}`);
}

// The variants panel is zembo variants' table.
{
  const dir = path.join(root(), 'examples', 'capitales');
  const printed = zembo(['variants', dir, '--question', '3']).stdout;
  const { variants } = core.variants(readFolder(dir), 3);
  check(variants.length === 1 && variants[0].rows.length > 3, 'variants gives the question\'s rows');
  for (const row of variants[0]?.rows || []) {
    check(printed.split('\n').some((line) => line.includes(row.name) && line.includes(`"${row.typed}"`) &&
      line.trimEnd().endsWith(row.verdict)), `variants' row ${JSON.stringify(row)} is printed by the tool`);
  }
}

// Sheets as the exe writes them (Windows-1252, CR LF, a line per box),
// one per pupil's folder and one renamed after its pupil, graded against
// the exe, the page, and the source built on the way; every one has more
// or fewer lines than the quiz's 12 boxes, and each is said.
{
  const dir = path.join(root(), 'examples', 'capitales');
  const exe = path.join(work, 'capitales.exe');
  check(zembo(['build', dir, '-o', exe]).status === 0, 'zembo build');
  const sheets = [
    ['eleves/Chloe/capitales.txt', cp1252('Paris\r\nrome\r\nAth\xe8nes\r\n')],
    ['eleves/Malo/capitales.txt', cp1252('Lyon\r\n\r\n')],
    ['eleves/nina.txt', cp1252(Array(14).fill('Berlin').join('\r\n') + '\r\n')],
  ];
  for (const [name, bytes] of sheets) {
    mkdirSync(path.dirname(path.join(work, name)), { recursive: true });
    writeFileSync(path.join(work, name), bytes);
  }
  const csv = path.join(work, 'notes.csv');
  const paths = sheets.map(([name]) => name);
  const printed = zembo(['grade', 'capitales.exe', ...paths], { cwd: work });
  check(zembo(['grade', 'capitales.exe', ...paths, '--csv', csv], { cwd: work }).status === 0, 'zembo grade --csv');
  const given = sheets.map(([name, bytes]) => ({ name, bytes }));
  const page = path.join(work, 'capitales.html');
  check(zembo(['build', dir, '--web', '-o', page]).status === 0, 'zembo build --web');
  const quizzes = [
    ['the exe', { name: 'capitales.exe', bytes: new Uint8Array(readFileSync(exe)) }],
    ['the page', { name: 'capitales.html', bytes: new Uint8Array(readFileSync(page)) }],
    ['the source', readFolder(dir)],
  ];
  for (const [what, quiz] of quizzes) {
    const graded = core.grade(quiz, given, { name: 'capitales.exe' });
    check(sameBytes(graded.csv, readFileSync(csv)), `grade of ${what}: the CSV is grade --csv's`);
    const rows = printed.stdout.split('\n').filter((line) => line);
    check(graded.table.length === rows.length &&
          graded.table.every((cells, i) => cells.filter((c) => c).every((c) => rows[i].includes(c))),
    `grade of ${what}: the table is grade's: ${JSON.stringify(graded.table)}`);
    check(graded.problems.length === sheets.length &&
          graded.problems.every((p) => p.warning && printed.stderr.includes(p.what)),
      `grade of ${what}: the short and the long sheet are said: ${JSON.stringify(graded.problems)}`);
  }
}
check.done();
