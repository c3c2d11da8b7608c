// The SCORM package of `zembo build --scorm` inside a school's platform: a
// parent page running scorm-again's SCORM 1.2 run-time frames the package's
// page, as a platform does, and headless chromium answers with real keys.
// Checked: the score, status, interactions and suspend data after answering,
// the commits and the finish; a second session restoring the answers from
// that suspend data, the browser's kept answers told apart by pupil; a
// run-time that refuses a call (the work stays, the French line shows); a
// 255-question quiz whose answers do not fit the 4,096 characters.
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { launchChromium, requireEnv } from './web_support.mjs';

const root = requireEnv('ZEMBO_ROOT');
const native = requireEnv('ZEMBO_NATIVE_BUILD');
const out = path.join(requireEnv('ZEMBO_WEB_BUILD'), 'scorm-e2e');
mkdirSync(out, { recursive: true });
const zembo = path.join(native, 'bin', 'zembo');
const runtime = readFileSync(createRequire(path.join(root, 'package.json')).resolve('scorm-again/scorm12'), 'utf8');
const kNotRecorded = 'La plateforme n\u2019a pas enregistré vos réponses.';

let failures = 0;
function expect(ok, what) {
  if (!ok) {
    ++failures;
    console.log('FAIL ' + what);
  }
}
const same = (actual, wanted, what) => expect(JSON.stringify(actual) === JSON.stringify(wanted), `${what}: expected ${JSON.stringify(wanted)}, got ${JSON.stringify(actual)}`);

// The files of a stored zip, read from its central directory.
function unzip(zip) {
  const files = new Map();
  const end = zip.length - 22;
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  for (let i = 0; i < count; ++i) {
    const size = zip.readUInt32LE(at + 24);
    const nameLength = zip.readUInt16LE(at + 28);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.subarray(at + 46, at + 46 + nameLength).toString('utf8');
    const data = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    files.set(name, zip.subarray(data, data + size));
    at += 46 + nameLength + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
  }
  return files;
}

function buildPackage(name, dir) {
  const file = path.join(out, name + '.zip');
  const run = spawnSync(zembo, ['build', dir, '--scorm', '-o', file], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`zembo build --scorm ${dir}: ${run.stderr}`);
  return unzip(readFileSync(file));
}

// The platform's page: the run-time with the pupil's record, every call
// logged with its time, and optionally one call refused with an error code.
function parentPage(init) {
  return `<!DOCTYPE html><meta charset="utf-8"><title>LMS</title>
<script src="/scorm12.js"></script>
<script>
const init = ${JSON.stringify(init)};
const lms = new Scorm12API({ logLevel: 5 });
lms.loadFromFlattenedJSON(init.cmi, '');
window.lms = lms;
window.calls = [];
let lastError = null;
const api = {};
for (const name of ['LMSInitialize', 'LMSFinish', 'LMSGetValue', 'LMSSetValue', 'LMSCommit', 'LMSGetErrorString', 'LMSGetDiagnostic']) {
  api[name] = (...args) => {
    const refused = init.refuse && init.refuse.call === name && (!init.refuse.element || init.refuse.element === args[0]);
    lastError = refused ? init.refuse.code : null;
    const result = refused ? init.refuse.result : lms[name](...args);
    window.calls.push({ name, args, result, at: Date.now() });
    return result;
  };
}
api.LMSGetLastError = () => lastError !== null ? lastError : lms.LMSGetLastError();
window.API = api;
</script>
<iframe id="quiz" src="/sco/index.html" style="width:1000px;height:700px"></iframe>`;
}

// A context whose http://lms.test serves the platform's page, the run-time and the package.
async function platform(browser) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 } });
  context.files = new Map();
  await context.route('http://lms.test/**', (route) => {
    const url = new URL(route.request().url());
    const file = context.files.get(decodeURIComponent(url.pathname));
    if (file === undefined) return route.fulfill({ status: 404, body: '' });
    const type = url.pathname.endsWith('.js') ? 'text/javascript' : url.pathname.endsWith('.xml') ? 'text/xml' : 'text/html';
    return route.fulfill({ status: 200, contentType: type + '; charset=utf-8', body: file });
  });
  return context;
}
async function launch(context, files, init) {
  context.files.clear();
  for (const [name, bytes] of files) context.files.set('/sco/' + name, bytes);
  context.files.set('/scorm12.js', runtime);
  context.files.set('/lms.html', parentPage({ cmi: {}, ...init }));
  const page = await context.newPage();
  page.on('pageerror', (error) => expect(false, `page error ${error.message}`));
  await page.goto('http://lms.test/lms.html');
  const quiz = page.frameLocator('#quiz');
  await quiz.locator('body[data-ready=yes]').waitFor({ timeout: 10000 });
  page.quiz = quiz;
  return page;
}

const cmi = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.lms.renderCMIToJSONObject().cmi)));
const calls = (page, name) => page.evaluate((n) => window.calls.filter((c) => c.name === n), name);
const interactions = (record) => Object.values(record.interactions || {}).filter((i) => i && i.id)
  .map((i) => [i.id, i.type, i.student_response, i.result]);

async function answer(page, k, text) {
  const box = page.quiz.locator('#box' + k);
  await box.click();
  await box.press('Control+A');
  await box.press('Backspace');
  await box.pressSequentially(text);
  await box.press('Enter');
}
const verdict = (page, k) => page.quiz.locator('#verdict' + k).textContent();
const quizKey = (files) => JSON.parse(files.get('index.html').toString('utf8').match(/id="quiz-data">(.*?)<\/script>/s)[1]).key;

async function answeredAndResumed(browser) {
  const files = buildPackage('capitales', path.join(root, 'examples', 'capitales'));
  const key = quizKey(files);
  const answers = [...readFileSync(path.join(root, 'examples', 'capitales', 'quiz.toml'), 'utf8').matchAll(/answers = \["([^"]+)"\]/g)].map((m) => m[1]);
  const context = await platform(browser);
  let page = await launch(context, files, { cmi: { 'cmi.core.student_id': 'eleve-7' } });

  await answer(page, 1, 'paris');
  await answer(page, 2, 'Rone');
  await answer(page, 2, 'Rome');
  await answer(page, 3, 'xx');
  await answer(page, 3, 'xx');  // judged again, the same verdict: no interaction
  same(await verdict(page, 2), 'BRAVO', 'a right answer');
  let record = await cmi(page);
  same(record.core.score.raw, '17', 'score.raw: 2 of 12 questions');
  same([record.core.score.min, record.core.score.max], ['0', '100'], 'score range');
  same(record.core.lesson_status, 'incomplete', 'status while questions remain');
  same(interactions(record), [
    ['q1', 'fill-in', 'Paris', 'correct'], ['q2', 'fill-in', 'Rone', 'wrong'],
    ['q2', 'fill-in', 'Rome', 'correct'], ['q3', 'fill-in', 'xx', 'wrong']], 'one interaction per change of verdict');
  same(record.suspend_data, `Z1;${key};12;Paris|Rome|xx` + '|'.repeat(9), 'the sheet in the suspend data');

  // Commits: a few seconds apart while answering; F2 commits at once.
  await page.waitForTimeout(3500);
  let commits = await calls(page, 'LMSCommit');
  const gaps = commits.slice(1).map((c, i) => c.at - commits[i].at);
  expect(commits.length >= 2 && gaps.every((g) => g >= 2900), `commits at most every few seconds (gaps ${gaps})`);
  const lastSuspend = (await calls(page, 'LMSSetValue')).filter((c) => c.args[0] === 'cmi.suspend_data').at(-1);
  expect(commits.at(-1).at >= lastSuspend.at, 'the last answers are committed');
  await answer(page, 4, 'Lisbone');
  await page.quiz.locator('#box4').press('F2');
  commits = await calls(page, 'LMSCommit');
  expect(Date.now() - commits.at(-1).at < 1000, 'F2 commits at once');
  same((await cmi(page)).suspend_data, `Z1;${key};12;Paris|Rome|xx|Lisbone` + '|'.repeat(8), 'F2: the sheet as it stands');

  // The page left: finished, its answers to be resumed.
  await page.evaluate(() => document.getElementById('quiz').remove());
  same((await calls(page, 'LMSFinish')).length, 1, 'LMSFinish when the page is left');
  record = await cmi(page);
  same(record.core.exit, 'suspend', 'exit says the session resumes');
  await page.close();

  // Another pupil in the same browser: nothing of eleve-7's.
  page = await launch(context, files, { cmi: { 'cmi.core.student_id': 'eleve-8' } });
  same(await page.quiz.locator('#box1').inputValue(), '', 'the browser keeps each pupil apart');
  await page.close();
  // Another quiz of the same title, the same pupil: every package launches a
  // page of the same name, so the browser keeps each quiz apart by its content.
  const sameTitle = path.join(out, 'capitales-autre');
  mkdirSync(sameTitle, { recursive: true });
  const toml = readFileSync(path.join(root, 'examples', 'capitales', 'quiz.toml'), 'utf8');
  writeFileSync(path.join(sameTitle, 'quiz.toml'), toml.replace('answers = ["Paris"]', 'answers = ["Lyon"]'));
  page = await launch(context, buildPackage('capitales-autre', sameTitle), { cmi: { 'cmi.core.student_id': 'eleve-7' } });
  same(await page.quiz.locator('#box1').inputValue(), '', 'the browser keeps each quiz of one title apart');
  await page.close();
  await context.close();

  // Next session elsewhere (no kept answers): restored from the suspend data.
  const elsewhere = await platform(browser);
  page = await launch(elsewhere, files, { cmi: { 'cmi.core.student_id': 'eleve-7', 'cmi.suspend_data': record.suspend_data } });
  for (const [k, text, word] of [[1, 'Paris', 'BRAVO'], [2, 'Rome', 'BRAVO'], [3, 'xx', 'FAUX'], [5, '', '?']]) {
    same(await page.quiz.locator('#box' + k).inputValue(), text, `resumed box ${k}`);
    same(await verdict(page, k), word, `resumed box ${k} judged again`);
  }
  same(interactions(await cmi(page)).length, 0, 'resuming writes no interaction');
  for (let q = 0; q < answers.length; ++q) await answer(page, q + 1, answers[q]);
  record = await cmi(page);
  same([record.core.score.raw, record.core.lesson_status], ['100', 'passed'], 'every question solved');
  await page.screenshot({ path: path.join(out, 'capitales-in-platform.png') });
  await elsewhere.close();

  // A quiz of another content ignores suspend data that is not its own.
  const other = await platform(browser);
  page = await launch(other, files, { cmi: { 'cmi.suspend_data': record.suspend_data.replace(key, '0123456789abcdef') } });
  same(await page.quiz.locator('#box1').inputValue(), '', 'another quiz\u2019s suspend data is left alone');
  await other.close();
  return files;
}

async function refusedCalls(browser, files) {
  const cases = [
    { call: 'LMSCommit', result: 'false', code: '101' },
    { call: 'LMSSetValue', element: 'cmi.suspend_data', result: 'true', code: '405' },
    { call: 'LMSInitialize', result: 'false', code: '101' },
  ];
  for (const refuse of cases) {
    const tag = `${refuse.call} refused (${refuse.code})`;
    const context = await platform(browser);
    const page = await launch(context, files, { refuse });
    await answer(page, 1, 'Paris');
    await page.quiz.locator('#box1').press('F2');
    same(await page.quiz.locator('#lms-line').textContent(), kNotRecorded, `${tag}: the page says so`);
    same(await verdict(page, 1), 'BRAVO', `${tag}: the work stays in the page`);
    const kept = await page.quiz.locator('body').evaluate(() => Object.keys(localStorage).map((k) => localStorage.getItem(k)));
    expect(kept.some((v) => v.split('\r\n')[0] === 'Paris'), `${tag}: the answers are kept in the browser`);
    await context.close();
  }
}

async function tooLongForThePlatform(browser) {
  const dir = path.join(out, 'longue');
  let toml = 'title = "Longue"\nkind = "text"\n';
  const answers = [];
  for (let q = 1; q <= 255; ++q) {
    answers.push(`réponse numéro ${q} à écrire`);
    toml += `[[question]]\ntext = "Question ${q}"\nanswers = ["${answers.at(-1)}"]\n`;
  }
  mkdirSync(dir, { recursive: true });
  writeFileSync(path.join(dir, 'quiz.toml'), toml);
  const files = buildPackage('longue', dir);
  const sheet = path.join(out, 'longue.txt');
  writeFileSync(sheet, Buffer.from(answers.map((a) => a + '\r\n').join(''), 'latin1'));

  const context = await platform(browser);
  let page = await launch(context, files, { cmi: { 'cmi.core.student_id': 'eleve-9' } });
  await page.quiz.locator('#sheet-file').setInputFiles(sheet);
  await page.quiz.locator('#score').filter({ hasText: '255 / 255' }).waitFor({ timeout: 10000 });
  const record = await cmi(page);
  const covered = Number(record.suspend_data.split(';')[2]);
  expect(record.suspend_data.length <= 4096, `suspend data within 4,096 characters (${record.suspend_data.length})`);
  expect(covered > 100 && covered < 255, `the first answers in the suspend data (${covered})`);
  console.log(`255 questions: ${covered} answers in ${record.suspend_data.length} characters of suspend data, the rest in the browser`);
  same(await page.quiz.locator('#lms-line').count(), 1, 'one line about the answers that did not fit');
  expect((await page.quiz.locator('#lms-line').textContent()).includes('restent dans ce navigateur'), 'it says where the rest is');
  same(interactions(record).length, 250, 'interactions capped');
  same(record.core.lesson_status, 'passed', 'passed');
  await page.close();

  // Next session in the same browser: the suspend data, then the browser's rest.
  page = await launch(context, files, { cmi: { 'cmi.core.student_id': 'eleve-9', 'cmi.suspend_data': record.suspend_data } });
  same(await page.quiz.locator('#score').textContent(), ' 255 / 255', 'every answer back');
  same(await page.quiz.locator('#box255').inputValue(), answers[254], 'the last answer from the browser');
  await context.close();
}

const browser = await launchChromium();
const files = await answeredAndResumed(browser);
await refusedCalls(browser, files);
await tooLongForThePlatform(browser);
await browser.close();
console.log(failures ? `${failures} failures` : 'the package played in the platform as expected');
process.exit(failures ? 1 : 0);
