// Each sample quiz built with `zembo build --web` and played in headless
// chromium with real keys, clicks and taps: near, wrong and right answers
// judged as the native judge judges them, Enter and Tab, the reveal, the
// score and code, F1 and F2, a clip started and stopped, the page closed
// and reopened with its answers kept, the sheet saved and loaded back, and
// the same at a phone's width; and a quiz with variants, accents ignored and
// its own link. Screenshots and sheets stay in build/web/e2e.
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { cp1252, cssColour, launchChromium, openPage, pageConstants, requireEnv, typeInto } from './web_support.mjs';

const root = requireEnv('ZEMBO_ROOT');
const native = requireEnv('ZEMBO_NATIVE_BUILD');
const out = path.join(requireEnv('ZEMBO_WEB_BUILD'), 'e2e');
mkdirSync(out, { recursive: true });
const zembo = path.join(native, 'bin', 'zembo');
const dumper = path.join(native, 'bin', 'judge_dump');

const decoder = new TextDecoder('windows-1252');

// The native judge's word for a pair, as the exe would show it.
function nativeWord(expected, typed) {
  const hex = (t) => Buffer.from(cp1252(t)).toString('hex');
  const run = spawnSync(dumper, [], { input: `${hex(expected)} ${hex(typed)}\n` });
  return decoder.decode(Buffer.from(run.stdout.toString().trim(), 'hex'));
}

// The few keys of the samples' quiz.toml that the test needs.
function readSample(name) {
  const toml = readFileSync(path.join(root, 'examples', name, 'quiz.toml'), 'utf8');
  const list = (line) => JSON.parse(line.slice(line.indexOf('=') + 1).replace(/,\s*\]/, ']'));
  const questions = [];
  let codes = [];
  let title = '';
  let reveal = 'none';
  // An array may run over several lines: joined until its bracket closes.
  const lines = [];
  for (const line of toml.split('\n')) {
    if (lines.length && lines.at(-1).includes('[') && !lines.at(-1).includes(']') && !lines.at(-1).startsWith('[[')) lines[lines.length - 1] += line;
    else lines.push(line);
  }
  for (const line of lines) {
    if (line.startsWith('[[question]]')) questions.push({ answers: [], explanation: '' });
    else if (line.startsWith('answers =')) questions.at(-1).answers = list(line);
    else if (line.startsWith('explanation =') && questions.length) questions.at(-1).explanation = JSON.parse(line.slice(line.indexOf('=') + 1));
    else if (line.startsWith('codes =')) codes = list(line);
    else if (line.startsWith('title =')) title = JSON.parse(line.slice(line.indexOf('=') + 1));
    else if (line.startsWith('reveal =')) reveal = JSON.parse(line.slice(line.indexOf('=') + 1));
  }
  const kind = /^kind = "(\w+)"/m.exec(toml)[1];
  return { name, questions, codes, title, reveal, kind, perQuestion: questions[0].answers.length };
}

let failures = 0;
function expect(ok, what) {
  if (!ok) {
    ++failures;
    console.log('FAIL ' + what);
  }
}
const same = (actual, wanted, what) => expect(actual === wanted, `${what}: expected ${JSON.stringify(wanted)}, got ${JSON.stringify(actual)}`);

const K = pageConstants();
const verdictColours = { 'BRAVO': cssColour(K.colours.right), 'FAUX': cssColour(K.colours.wrong), 'Anagramme': cssColour(K.colours.anagram) };
// An empty box's label keeps the page's own face colour.
const colourOf = (word) => verdictColours[word] || (word === '?' ? 'rgb(240, 240, 240)' : cssColour(K.colours.hint));

const openQuiz = (context, file) => openPage(context, file, (error) => expect(false, `${file}: page error ${error.message}`));

const label = (page, k) => page.locator('#verdict' + k);
const box = (page, k) => page.locator('#box' + k);
const score = (page) => page.locator('#score').textContent();

async function expectVerdict(page, k, word, what) {
  same(await label(page, k).textContent(), word, `${what}: verdict of box ${k}`);
  same(await label(page, k).evaluate((e) => getComputedStyle(e).backgroundColor), colourOf(word), `${what}: colour of ${word}`);
}

async function playDesktop(browser, sample, file) {
  const tag = sample.name;
  const n = sample.questions.length;
  const m = sample.perQuestion;
  const first = (q) => q * m + 1;  // box of question q's first answer (q from 0)
  const a1 = sample.questions[0].answers[0];
  const a2 = sample.questions[1].answers[0];
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 }, acceptDownloads: true });
  let page = await openQuiz(context, file);

  same(await page.locator('#title').textContent(), sample.title, `${tag}: title`);
  same(await score(page), ` 0 / ${n}`, `${tag}: first score`);
  same(await page.locator('#link').isHidden(), true, `${tag}: no link of its own, so none shown`);
  same(await page.locator('#link').getAttribute('href'), null, `${tag}: and no made-up address`);
  const csp = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute('content');
  expect(csp.startsWith("default-src 'none'") && !/https?:/.test(csp), `${tag}: the page allows no network (${csp})`);

  // Near, with Enter.
  const near = a1.slice(0, -1);
  await typeInto(page, 1, near);
  await page.keyboard.press('Enter');
  await expectVerdict(page, 1, nativeWord(a1, near), `${tag}: near answer`);
  same(await page.evaluate(() => document.activeElement.id), 'box1', `${tag}: Enter keeps the focus`);

  // Wrong, with Tab: the box that is left is judged.
  await typeInto(page, 1, 'xqxqxq');
  await page.keyboard.press('Tab');
  await expectVerdict(page, 1, nativeWord(a1, 'xqxqxq'), `${tag}: wrong answer`);
  expect(await page.evaluate(() => document.activeElement.id !== 'box1'), `${tag}: Tab moves the focus on`);

  // Right, in small letters with blanks: rewritten as stored, scored, revealed.
  await typeInto(page, 1, `  ${a1.toLowerCase()} `);
  await page.keyboard.press('Enter');
  await expectVerdict(page, 1, 'BRAVO', `${tag}: right answer`);
  same(await box(page, 1).inputValue(), a1, `${tag}: the box shows the stored answer`);
  same(await score(page), ` 1 / ${n}`, `${tag}: score after one`);
  same(await page.locator('#code').inputValue(), sample.codes[0] ?? '', `${tag}: code of score 1`);
  if (sample.reveal.includes('text')) {
    // The explanation waits for every answer of the question and for a judgement that sees them right.
    if (m === 1) same(await page.locator('#explain1').textContent(), sample.questions[0].explanation, `${tag}: explanation revealed`);
  }
  if (sample.reveal.includes('picture')) {
    const shown = await page.locator('#cell1 img').getAttribute('src');
    const reveal = JSON.parse(readFileSync(file, 'utf8').match(/<script type="application\/json" id="quiz-data">(.*?)<\/script>/s)[1]).media[String(K.revealPictureBase)];
    expect(shown === reveal, `${tag}: the reveal picture replaces the question's`);
  }

  // F1 from the last box: its text goes only into the unsolved box it is right
  // for; a near miss typed in another box keeps its text and its verdict.
  const last = n * m;
  const other = first(2) < last ? first(2) : 0;
  const near2 = other ? sample.questions[2].answers[0].slice(0, -1) : '';
  if (other) {
    await typeInto(page, other, near2);
    await page.keyboard.press('Enter');
  }
  await typeInto(page, last, a2);
  await page.keyboard.press('F1');
  await expectVerdict(page, first(1), 'BRAVO', `${tag}: F1 solves question 2`);
  same(await box(page, 1).inputValue(), a1, `${tag}: F1 leaves a solved box alone`);
  same(await box(page, last).inputValue(), a2, `${tag}: F1 leaves its own box's text`);
  if (other) {
    same(await box(page, other).inputValue(), near2, `${tag}: F1 keeps what was typed where it does not fit`);
    await expectVerdict(page, other, nativeWord(sample.questions[2].answers[0], near2), `${tag}: F1 keeps a near miss's verdict`);
  }
  same(await page.evaluate(() => document.activeElement.id), 'box' + last, `${tag}: F1 keeps the focus`);
  same(await score(page), ` 2 / ${n}`, `${tag}: score after F1`);
  // F1 in an empty box changes nothing.
  await typeInto(page, last, '');
  await page.keyboard.press('F1');
  same(await box(page, first(1)).inputValue(), a2, `${tag}: F1 in an empty box empties nothing`);
  if (other) same(await box(page, other).inputValue(), near2, `${tag}: F1 in an empty box keeps every text`);
  same(await score(page), ` 2 / ${n}`, `${tag}: score after F1 in an empty box`);
  same(await page.locator('#code').inputValue(), sample.codes[1] ?? '', `${tag}: code of score 2`);

  // F2 keeps the answers.
  await page.keyboard.press('F2');
  same(await page.locator('#status').textContent(), 'Réponses gardées', `${tag}: F2 says the answers are kept`);

  // A clip started and stopped.
  if (sample.kind === 'audio' || sample.kind === 'video') {
    const player = sample.kind === 'audio' ? '#audio' : '#video1';
    await page.locator('#play1').click();
    await page.waitForFunction((s) => { const p = document.querySelector(s); return !p.paused && p.currentTime > 0; }, player, { timeout: 5000 })
      .catch(() => expect(false, `${tag}: the clip plays`));
    await page.locator('#stop1').click();
    same(await page.locator(player).evaluate((p) => p.paused && p.currentTime === 0), true, `${tag}: the clip stops`);
  }
  await page.locator('#box1').focus();
  await page.screenshot({ path: path.join(out, `${tag}-desktop.png`), fullPage: true });

  // The answer sheet, as the exe writes it.
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#save').click()]);
  same(download.suggestedFilename(), `${tag}.txt`, `${tag}: sheet name`);
  const sheetPath = path.join(out, `${tag}.txt`);
  await download.saveAs(sheetPath);
  const sheet = readFileSync(sheetPath);
  const values = [];
  for (let k = 1; k <= n * m; ++k) values.push(await box(page, k).inputValue());
  const wanted = Buffer.concat(values.map((v) => Buffer.concat([Buffer.from(cp1252(v)), Buffer.from('\r\n')])));
  expect(sheet.equals(wanted), `${tag}: the sheet holds every box in Windows-1252 with CR LF`);
  const finalScore = await score(page);

  // Closed and opened again: the answers are kept.
  await page.close();
  page = await openQuiz(context, file);
  same(await score(page), finalScore, `${tag}: score after reopening`);
  same(await box(page, 1).inputValue(), a1, `${tag}: first answer after reopening`);
  await expectVerdict(page, first(1), 'BRAVO', `${tag}: judged again after reopening`);
  expect(page.outside.length === 0, `${tag}: no request left the file (${page.outside})`);
  await context.close();

  // Elsewhere, with nothing kept: the sheet loaded back.
  const fresh = await browser.newContext({ viewport: { width: 1000, height: 700 } });
  page = await openQuiz(fresh, file);
  same(await score(page), ` 0 / ${n}`, `${tag}: a new browser keeps nothing`);
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.locator('#load').click()]);
  await chooser.setFiles(sheetPath);
  await page.waitForFunction((s) => document.getElementById('score').textContent === s, finalScore, { timeout: 5000 })
    .catch(() => {});
  same(await score(page), finalScore, `${tag}: score after loading the sheet`);
  for (let k = 1; k <= n * m; ++k) same(await box(page, k).inputValue(), values[k - 1], `${tag}: box ${k} from the sheet`);
  await fresh.close();
  return { sheet: `${tag}.txt`, score: finalScore };
}

async function playPhone(browser, sample, file) {
  const tag = sample.name;
  const n = sample.questions.length;
  const m = sample.perQuestion;
  const context = await browser.newContext({ viewport: { width: 390, height: 800 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  const page = await openQuiz(context, file);
  for (const [name, value] of [['autocapitalize', 'off'], ['autocorrect', 'off'], ['autocomplete', 'off'], ['spellcheck', 'false']]) {
    same(await box(page, 1).getAttribute(name), value, `${tag} phone: ${name}`);
  }
  same(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), true, `${tag} phone: no sideways scrolling`);
  const lefts = [];
  for (let q = 0; q < Math.min(n, 3); ++q) lefts.push(Math.round((await box(page, q * m + 1).boundingBox()).x));
  expect(new Set(lefts).size === 1, `${tag} phone: one column (box lefts ${lefts})`);
  same(await page.locator('#f1').isVisible(), true, `${tag} phone: F1 button`);

  const a1 = sample.questions[0].answers[0];
  await box(page, 1).tap();
  await page.keyboard.type(a1);
  await page.locator('#f2').tap();
  await expectVerdict(page, 1, 'BRAVO', `${tag} phone: leaving the box for F2 judges it`);
  same(await page.locator('#status').textContent(), 'Réponses gardées', `${tag} phone: F2 button`);
  const last = n * m;
  await box(page, last).tap();
  await page.keyboard.type(sample.questions[1].answers[0]);
  await page.locator('#f1').tap();
  await expectVerdict(page, m + 1, 'BRAVO', `${tag} phone: the F1 button fills the unsolved boxes`);
  same(await score(page), ` 2 / ${n}`, `${tag} phone: score`);
  await page.screenshot({ path: path.join(out, `${tag}-phone.png`), fullPage: true });
  await context.close();
}

// A quiz with accepted variants, accents ignored and its own link (with a
// text that looks like HTML, shown as text): judged as the exe judges it, the
// box rewritten with the form matched, the link opened in a new tab.
async function playExtended(browser) {
  const tag = 'extended';
  const dir = path.join(out, 'extended-source');
  mkdirSync(dir, { recursive: true });
  const address = 'https://example.org/zembo/nombres?niveau=2';
  const linkText = '<b>Notre</b> quiz & co';
  const toml = readFileSync(path.join(root, 'tests', 'fixtures', 'e2e', 'extended', 'quiz.toml'), 'utf8')
    .replace(/^link_text = .*$/m, `link_text = ${JSON.stringify(linkText)}`);
  writeFileSync(path.join(dir, 'quiz.toml'), toml);
  const file = path.join(out, `${tag}.html`);
  const build = spawnSync(zembo, ['build', dir, '--web', '-o', file], { encoding: 'utf8' });
  if (build.status !== 0) return expect(false, `${tag}: zembo build --web failed: ${build.stderr}`);

  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
  // The address opened is answered here: nothing leaves the machine.
  await context.route('https://example.org/**', (route) => route.fulfill({ body: 'ok', contentType: 'text/plain' }));
  const page = await openQuiz(context, file);
  same(await page.locator('#link').textContent(), linkText, `${tag}: the link's text, as text`);
  same(await page.locator('#link b').count(), 0, `${tag}: no element made of the link's text`);
  same(await page.locator('#link').getAttribute('href'), address, `${tag}: the link's address`);
  const cases = [
    [1, '21', 'BRAVO', '21', 'a variant typed'],
    [1, 'VINGT-ET-UN', 'BRAVO', 'vingt-et-un', 'a variant in capitals, rewritten as stored'],
    [1, 'vingt-et-une', 'Quasiment', 'vingt-et-une', 'a near miss of a variant'],
    [2, 'athenes', 'BRAVO', 'Ath\u00e8nes', 'an unaccented answer'],
    [3, 'lutetia', 'BRAVO', 'Lutetia', 'the variant of another box'],
    [4, 'OEILLET', 'BRAVO', '\u0152illet', 'a ligature typed as two letters'],
    [1, ' 21 ', 'BRAVO', '21', 'the first box right again'],
  ];
  for (const [k, typed, word, after, what] of cases) {
    await typeInto(page, k, typed);
    await page.keyboard.press('Enter');
    await expectVerdict(page, k, word, `${tag}: ${what}`);
    same(await box(page, k).inputValue(), after, `${tag}: ${what}: the box`);
  }
  same(await score(page), ' 4 / 4', `${tag}: score`);
  same(await page.locator('#code').inputValue(), 'QUATRE', `${tag}: code`);
  await page.screenshot({ path: path.join(out, `${tag}-desktop.png`), fullPage: true });
  const [tab] = await Promise.all([context.waitForEvent('page'), page.locator('#link').click()]);
  await tab.waitForLoadState();
  same(tab.url(), address, `${tag}: the link opens its address in a new tab`);
  expect(page.outside.length === 0, `${tag}: no request left the page (${page.outside})`);
  await context.close();
  console.log(`${tag}: played, score 4 / 4`);
}

const browser = await launchChromium();
await playExtended(browser);
const results = {};
for (const name of ['capitales', 'drapeaux', 'devinettes', 'mots-couleurs']) {
  const sample = readSample(name);
  const file = path.join(out, `${name}.html`);
  const build = spawnSync(zembo, ['build', path.join(root, 'examples', name), '--web', '-o', file], { encoding: 'utf8' });
  if (build.status !== 0) {
    expect(false, `${name}: zembo build --web failed: ${build.stderr}`);
    continue;
  }
  results[name] = await playDesktop(browser, sample, file);
  await playPhone(browser, sample, file);
  console.log(`${name}: played, score ${results[name].score}`);
}
await browser.close();
writeFileSync(path.join(out, 'scores.json'), JSON.stringify(results, null, 1));
console.log(failures ? `${failures} failures` : 'all samples played as expected');
process.exit(failures ? 1 : 0);
