// What the workshop page's browser tests share beside what the core's tests
// do (atelier_support.mjs): the built page, a fresh browser context per test
// (its own IndexedDB), the samples' values read from their quiz.toml, a
// sample typed into the form through its controls, and the bytes of a download.
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium } from '../web/web_support.mjs';
import { checker, readFolder, requireEnv, sameBytes, storedZipEntries, temporaryFolder } from './atelier_support.mjs';

export { checker, launchChromium, readFolder, requireEnv, sameBytes, storedZipEntries, temporaryFolder };

export const root = requireEnv('ZEMBO_ROOT');
export const nativeBuild = requireEnv('ZEMBO_NATIVE_BUILD');
export const webBuild = requireEnv('ZEMBO_WEB_BUILD');
export const zembo = path.join(nativeBuild, 'bin', 'zembo');
export const atelierPage = path.join(webBuild, 'zembo-atelier.html');
export const samples = ['capitales', 'devinettes', 'drapeaux', 'mots-couleurs'];

export function outDir(name) {
  const dir = path.join(webBuild, 'atelier', name);
  mkdirSync(dir, { recursive: true });
  return dir;
}

export function runTool(...args) {
  const result = spawnSync(zembo, args, { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`zembo ${args.join(' ')} failed: ${result.stderr}`);
  return result;
}

// The workshop in a fresh context: its own storage, downloads kept,
// every question it asks answered yes, every script error a failure.
export async function openAtelier(browser, expect, options = {}) {
  const context = options.context || await browser.newContext({ acceptDownloads: true, viewport: options.viewport || { width: 1280, height: 900 }, ...options.contextOptions });
  const page = await context.newPage();
  const outside = [];
  page.on('request', (request) => { if (!/^(file|data|blob):/.test(request.url())) outside.push(request.url()); });
  page.on('pageerror', (error) => expect(false, `page error: ${error.message}`));
  page.on('dialog', (dialog) => dialog.accept());
  await page.goto(pathToFileURL(atelierPage).href);
  await page.waitForSelector('body[data-ready=yes]', { timeout: 30000 });
  page.outside = outside;
  return { context, page };
}

// Until the last change is checked and tried.
export async function settled(page) {
  await page.waitForSelector('body[data-ready=yes]:not([data-pending])', { timeout: 60000 });
}

// A sample's values as its quiz.toml writes them: the samples hold only
// one-line strings and lists of strings, a list possibly over several lines.
export function readSample(dir) {
  const lines = readFileSync(path.join(dir, 'quiz.toml'), 'utf8').split('\n');
  const quiz = { question: [] };
  let into = quiz;
  for (let i = 0; i < lines.length; ++i) {
    const line = lines[i].trim();
    if (!line || line.startsWith('#')) continue;
    if (line === '[[question]]') {
      into = {};
      quiz.question.push(into);
      continue;
    }
    const match = /^([a-z_0-9]+) = (.*)$/.exec(line);
    if (!match) throw new Error(`${dir}: a line the test does not read: ${line}`);
    let value = match[2];
    while (value.startsWith('[') && !value.trimEnd().endsWith(']')) value += lines[++i].trim();
    into[match[1]] = JSON.parse(value.replace(/,\s*\]/g, ']'));
  }
  return quiz;
}

// The sample typed into the form through its controls: the quiz's fields,
// then its questions added one by one, their media chosen with the file choosers.
export async function makeSample(page, dir) {
  const quiz = readSample(dir);
  await page.selectOption('#f-kind', quiz.kind);
  await page.locator('#f-title').fill('');
  await page.locator('#f-title').pressSequentially(quiz.title);
  await page.fill('#f-author', quiz.author || '');
  await page.fill('#f-explanation', quiz.explanation || '');
  await page.selectOption('#f-reveal', quiz.reveal || 'none');
  await page.fill('#f-background', quiz.background || '#5A5F96');
  const count = quiz.question[0].answers.length;
  await page.selectOption('#f-answer-count', String(count));
  if (count === 2) {
    await page.fill('#f-column1', quiz.column1 || '');
    await page.fill('#f-column2', quiz.column2 || '');
  }
  while (await page.locator('#question-list > li').count()) {
    await page.locator('#question-list > li').first().getByRole('button', { name: /^Supprimer/ }).click();
  }
  for (const [i, question] of quiz.question.entries()) {
    const n = i + 1;
    await page.click('#add-question');
    if (question.text !== undefined) await page.fill(`#q${n}-text`, question.text);
    for (const [j, answer] of question.answers.entries()) await page.fill(`#q${n}-answer${j + 1}`, answer);
    if (question.explanation !== undefined) await page.fill(`#q${n}-explanation`, question.explanation);
    for (const key of ['picture', 'reveal_picture', 'clip', 'web_clip']) {
      if (question[key]) await page.setInputFiles(`#q${n}-${key}`, path.join(dir, question[key]));
    }
  }
  for (const [i, code] of (quiz.codes || []).entries()) {
    if (code) await page.fill(`#code-${i + 1}`, code);
  }
  await settled(page);
  return quiz;
}

// The bytes a button downloads, and the name the page gives them.
export async function downloadOf(page, selector) {
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 60000 }), page.click(selector)]);
  const file = await download.path();
  return { name: download.suggestedFilename(), bytes: readFileSync(file) };
}
