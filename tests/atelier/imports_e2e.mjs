// What the workshop imports, and what it refuses: a LibreOffice-style table
// (Windows-1252, semicolons, French headers), photos, a quiz folder, a
// deflated .zip of one, an exe and a page the tool built; zips that climb
// out, name absolute paths or drives, hold links, inflate past what they
// announce, hold too many entries or are damaged, an exe that is no quiz, a
// file too large to read. Each refusal is said in French and leaves the quiz
// being edited as it was.
import { closeSync, mkdirSync, openSync, readFileSync, readdirSync, writeFileSync, writeSync } from 'node:fs';
import path from 'node:path';
import { deflateRawSync } from 'node:zlib';
import { cp1252 } from '../web/web_support.mjs';
import { checker, launchChromium, openAtelier, root, runTool, settled, temporaryFolder } from './page_support.mjs';

const expect = checker();
const scratch = temporaryFolder();
const examples = path.join(root, 'examples');

// A zip of entries {name, data, method (0 stored, 8 deflated), link, size, crc}:
// the last three lie when a case needs it.
function zipOf(entries) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const entry of entries) {
    const data = Buffer.from(entry.data || '');
    const packed = entry.method === 8 ? deflateRawSync(data) : data;
    const name = Buffer.from(entry.name);
    const crc = entry.crc ?? crc32(data);
    const size = entry.size ?? data.length;
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(entry.method || 0, 8);
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(packed.length, 18);
    local.writeUInt32LE(size, 22);
    local.writeUInt16LE(name.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(entry.link ? 0x031e : 20, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(entry.method || 0, 10);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(packed.length, 20);
    central.writeUInt32LE(size, 24);
    central.writeUInt16LE(name.length, 28);
    central.writeUInt32LE(entry.link ? 0xa1ff0000 : 0, 38);
    central.writeUInt32LE(offset, 42);
    locals.push(local, name, packed);
    centrals.push(central, name);
    offset += 30 + name.length + packed.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = crc & 1 ? 0xedb88320 ^ (crc >>> 1) : crc >>> 1;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

const quizToml = 'title = "Dans le zip"\nkind = "text"\n[[question]]\ntext = "France"\nanswers = ["Paris"]\n';
const folderEntries = (dir, prefix, method) => readdirSync(dir).map((file) => ({ name: prefix + file, data: readFileSync(path.join(dir, file)), method }));

const refusedZips = [
  { name: 'a name that climbs out', entries: [{ name: 'quiz.toml', data: quizToml }, { name: '../evil.jpg', data: 'x' }], says: 'sort du dossier' },
  { name: 'a name that climbs out midway', entries: [{ name: 'quiz/../../quiz.toml', data: quizToml }], says: 'sort du dossier' },
  { name: 'an absolute name', entries: [{ name: '/etc/quiz.toml', data: quizToml }], says: 'chemin absolu' },
  { name: 'a drive letter', entries: [{ name: 'C:/quiz.toml', data: quizToml }], says: 'lettre de lecteur' },
  { name: 'a link', entries: [{ name: 'quiz.toml', data: quizToml }, { name: 'photo.jpg', data: '/etc/passwd', link: true }], says: 'lien' },
  { name: 'an entry that inflates past its size', entries: [{ name: 'quiz.toml', data: Buffer.alloc(20 << 20), method: 8, size: 1000 }], says: 'donne plus' },
  { name: 'a damaged entry', entries: [{ name: 'quiz.toml', data: quizToml, crc: 1 }], says: 'abîmé' },
  { name: 'too many entries', entries: Array.from({ length: 4097 }, (_, i) => ({ name: `f${i}.txt`, data: '' })), says: 'au plus 4096' },
  { name: 'no quiz.toml', entries: [{ name: 'photo.jpg', data: 'x' }], says: 'quiz.toml' },
  { name: 'not a zip at all', bytes: Buffer.from('PK\u0003\u0004 and then nothing of a zip'), says: 'pas un .zip' },
];

// The quiz being edited: what every refusal must leave as it was.
async function editedQuiz(page) {
  return page.evaluate(() => JSON.stringify(window.Atelier.work.source) + '|' + [...window.Atelier.work.media.keys()].join());
}

async function importQuizFile(page, name, buffer) {
  await page.setInputFiles('#import-quiz', { name, mimeType: 'application/octet-stream', buffer });
  await page.waitForFunction(() => document.getElementById('import-result').textContent !== '', null, { timeout: 30000 });
  await settled(page);
  return page.textContent('#import-result');
}

async function clearResult(page) {
  await page.evaluate(() => { document.getElementById('import-result').textContent = ''; });
}

async function answersOf(page) {
  return page.locator('#question-list input[id$=-answer1]').evaluateAll((nodes) => nodes.map((n) => n.value));
}

const browser = await launchChromium();
try {
  const { context, page } = await openAtelier(browser, expect);
  await page.fill('#f-title', 'Quiz à garder');
  await page.fill('#q1-answer1', 'Lyon');
  await settled(page);
  const kept = await editedQuiz(page);

  for (const c of refusedZips) {
    await clearResult(page);
    const said = await importQuizFile(page, 'quiz.zip', c.bytes || zipOf(c.entries));
    expect(said.includes(c.says) && said.includes('reste tel quel'), `${c.name}: refused, saying "${c.says}" (got "${said}")`);
    expect(await editedQuiz(page) === kept, `${c.name}: the quiz being edited is as it was`);
  }

  await clearResult(page);
  const notQuiz = await importQuizFile(page, 'jeu.exe', Buffer.concat([Buffer.from('MZ'), Buffer.alloc(4000, 7)]));
  expect(/refusé/.test(notQuiz) && !/[a-z] is not|the quiz/.test(notQuiz), `an exe that is no quiz is refused in French (got "${notQuiz}")`);
  expect(await editedQuiz(page) === kept, 'an exe that is no quiz leaves the quiz as it was');

  // Weighed from its size, never read: a sparse file costs no disk.
  const big = path.join(scratch, 'énorme.zip');
  const fd = openSync(big, 'w');
  writeSync(fd, Buffer.from('PK'), 0, 2, 300 * 1024 * 1024);
  closeSync(fd);
  await clearResult(page);
  await page.setInputFiles('#import-quiz', big);
  await page.waitForFunction(() => document.getElementById('import-result').textContent !== '');
  const bigSaid = await page.textContent('#import-result');
  expect(bigSaid.includes('énorme.zip') && bigSaid.includes('300 Mo'), `a file too large is refused with its size (got "${bigSaid}")`);
  expect(await editedQuiz(page) === kept, 'a file too large leaves the quiz as it was');
  await page.fill('#f-author', 'Mme Martin');
  await settled(page);
  expect(await page.textContent('#import-result') === bigSaid, 'what the import said stays while the teacher types on');

  // A table as LibreOffice saves it on a French Windows.
  const table = cp1252('question;réponse\r\nGrèce;Athènes\r\nRépublique tchèque;Prague\r\n');
  await clearResult(page);
  await page.setInputFiles('#import-table', { name: 'capitales.csv', mimeType: 'text/csv', buffer: Buffer.from(table) });
  await page.waitForFunction(() => document.getElementById('import-result').textContent !== '');
  await settled(page);
  expect(await page.inputValue('#f-kind') === 'text', 'the table makes a text list');
  expect(await page.inputValue('#q1-text') === 'Grèce' && await page.inputValue('#q2-text') === 'République tchèque', 'the table\'s questions are read from Windows-1252');
  expect((await answersOf(page)).join() === 'Athènes,Prague', `the table's answers are read (got ${await answersOf(page)})`);

  // The check runs on the page's thread: "en cours" is painted before it starts.
  await clearResult(page);
  await page.evaluate(() => {
    window.paintedSummaries = [];
    const summary = document.getElementById('check-summary');
    new MutationObserver(() => requestAnimationFrame(() => window.paintedSummaries.push(summary.textContent)))
      .observe(summary, { childList: true, characterData: true, subtree: true });
  });
  await page.setInputFiles('#import-pictures', [path.join(examples, 'drapeaux', 'france.jpg'), path.join(examples, 'drapeaux', 'pays-bas.png')]);
  await page.waitForFunction(() => document.getElementById('import-result').textContent !== '');
  await settled(page);
  const painted = await page.evaluate(() => window.paintedSummaries);
  expect(painted.some((text) => text.startsWith('Vérification en cours')), `a check under way is shown before it runs (painted ${JSON.stringify(painted)})`);
  expect(await page.inputValue('#f-kind') === 'pictures', 'photos make a pictures quiz');
  expect((await answersOf(page)).join() === 'france,pays-bas', `one question per photo, answered by its name (got ${await answersOf(page)})`);

  const imported = [
    { name: 'a deflated zip of a folder', file: 'drapeaux.zip', bytes: zipOf(folderEntries(path.join(examples, 'drapeaux'), 'drapeaux/', 8)), title: "Drapeaux d'Europe", questions: 6 },
    { name: 'a stored zip', file: 'capitales.zip', bytes: zipOf(folderEntries(path.join(examples, 'capitales'), '', 0)), title: "Capitales d'Europe", questions: 12 },
  ];
  runTool('build', path.join(examples, 'devinettes'), '-o', path.join(scratch, 'devinettes.exe'));
  imported.push({ name: 'an exe', file: 'devinettes.exe', bytes: readFileSync(path.join(scratch, 'devinettes.exe')), title: 'Devinettes des animaux', questions: 6 });
  runTool('build', path.join(examples, 'drapeaux'), '--web', '-o', path.join(scratch, 'drapeaux.html'));
  imported.push({ name: 'a page', file: 'drapeaux.html', bytes: readFileSync(path.join(scratch, 'drapeaux.html')), title: "Drapeaux d'Europe", questions: 6 });
  for (const c of imported) {
    await clearResult(page);
    const said = await importQuizFile(page, c.file, c.bytes);
    expect(await page.inputValue('#f-title') === c.title, `${c.name}: imported (title "${await page.inputValue('#f-title')}", said "${said}")`);
    expect(await page.locator('#question-list > li').count() === c.questions, `${c.name}: its ${c.questions} questions`);
    const problems = await page.locator('#check-list li.problem').allTextContents();
    expect(problems.length === 0, `${c.name}: checks without a problem (got ${problems.join(' | ')})`);
  }

  // An imported exe's files keep its name, after a reload too: the pupils'
  // sheets are named after it, and grading with the open quiz finds each
  // pupil by their folder.
  await clearResult(page);
  await importQuizFile(page, 'devinettes.exe', readFileSync(path.join(scratch, 'devinettes.exe')));
  await page.reload();
  await page.waitForSelector('body[data-ready=yes]');
  await settled(page);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#build-exe')]);
  expect(download.suggestedFilename() === 'devinettes.exe', `a rebuilt exe keeps the imported one's name (got "${download.suggestedFilename()}")`);
  const sheet = path.join(scratch, 'classe', 'Chloe', 'devinettes.txt');
  mkdirSync(path.dirname(sheet), { recursive: true });
  writeFileSync(sheet, 'chat\r\n');
  await page.setInputFiles('#grade-folder', path.join(scratch, 'classe'));
  await page.click('#grade-run');
  await page.waitForSelector('#grade-table table');
  const pupil = await page.locator('#grade-table tbody tr td').first().textContent();
  expect(pupil === 'Chloe', `the open quiz grades a class folder by pupil (got "${pupil}")`);

  await clearResult(page);
  await page.setInputFiles('#import-folder', path.join(examples, 'drapeaux'));
  await page.waitForFunction(() => document.getElementById('import-result').textContent !== '');
  await settled(page);
  expect(await page.inputValue('#f-title') === "Drapeaux d'Europe", `a folder chosen whole is imported (said "${await page.textContent('#import-result')}")`);
  expect(await page.locator('#check-list li.problem').count() === 0, 'the folder\'s pictures came with it');
  await context.close();
} finally {
  await browser.close();
}
expect.done();
