// What the web tests share: their settings from CTest, the page's constants
// as the native tree wrote them, and Debian's chromium driven by
// playwright-core (which downloads no browser of its own).
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { judgeExports as bareJudge } from '../../src/web/judge_constants.mjs';

export function requireEnv(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; run the web tests through ctest in build/web`);
  return value;
}

export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.ZEMBO_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
}

// The numbers and colours the judge gives the page (bin/zembo-constants.json).
export function pageConstants() {
  return JSON.parse(readFileSync(path.join(requireEnv('ZEMBO_NATIVE_BUILD'), 'bin', 'zembo-constants.json'), 'utf8'));
}

// The judge's module of the web tree, instantiated bare as the page does: its exports.
export const judgeExports = () =>
  bareJudge(readFileSync(path.join(requireEnv('ZEMBO_WEB_BUILD'), 'zembo_judge.wasm')));

// A constants colour as the browser's computed style spells it.
export const cssColour = ([red, green, blue]) => `rgb(${red}, ${green}, ${blue})`;

// Windows-1252 bytes of a text, "?" for what the code page lacks.
const decoder = new TextDecoder('windows-1252');
const encodeTable = new Map();
for (let b = 1; b < 256; ++b) encodeTable.set(decoder.decode(Uint8Array.of(b)), b);
export const cp1252 = (text) => Uint8Array.from(Array.from(text, (c) => encodeTable.get(c) ?? 0x3f));

// A built page opened in a new tab of the context, once it says it is ready;
// page.outside lists every request that left the file.
export async function openPage(context, file, onError) {
  const page = await context.newPage();
  const outside = [];
  page.on('request', (request) => { if (!/^(file|data|blob):/.test(request.url())) outside.push(request.url()); });
  page.on('pageerror', onError);
  await page.goto(pathToFileURL(file).href);
  await page.waitForSelector('body[data-ready=yes]', { timeout: 10000 });
  page.outside = outside;
  return page;
}

// Box k emptied and typed into, as a person does it.
export async function typeInto(page, k, text) {
  await page.locator('#box' + k).click();
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  if (text) await page.keyboard.type(text);
}

// axe-core's WCAG 2.2 A and AA violations on the page as it stands, each
// with its first three elements and why they fail.
const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const wcagTags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];
export async function axeViolations(page) {
  if (!(await page.evaluate(() => !!window.axe))) await page.addScriptTag({ path: axePath });
  return page.evaluate(async (tags) => {
    const result = await window.axe.run(document, { runOnly: { type: 'tag', values: tags } });
    return result.violations.map((v) => `${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(' ') + ' (' + n.failureSummary.replace(/\s+/g, ' ') + ')').join(', ')}`);
  }, wcagTags);
}

// The samples, and a quiz with its own link in the header: [name, folder].
export function sampleSources() {
  const root = requireEnv('ZEMBO_ROOT');
  const sources = ['capitales', 'drapeaux', 'devinettes', 'mots-couleurs'].map((name) => [name, path.join(root, 'examples', name)]);
  sources.push(['extended', path.join(root, 'tests', 'fixtures', 'e2e', 'extended')]);
  return sources;
}

// Each [name, folder] built by the tool as out/name.html: [name, folder,
// page] for those that built, onFail told of the others.
export function buildPages(sources, out, onFail) {
  mkdirSync(out, { recursive: true });
  const zembo = path.join(requireEnv('ZEMBO_NATIVE_BUILD'), 'bin', 'zembo');
  const pages = [];
  for (const [name, dir] of sources) {
    const file = path.join(out, `${name}.html`);
    const build = spawnSync(zembo, ['build', dir, '--web', '-o', file], { encoding: 'utf8' });
    if (build.status !== 0) onFail(`${name}: zembo build --web failed: ${build.stderr}`);
    else pages.push([name, dir, file]);
  }
  return pages;
}

// A test's checks: each one that fails is said at once and counted; done()
// ends the run, failed when any did.
export function checks() {
  let failures = 0;
  const expect = (ok, what) => {
    if (ok) return;
    ++failures;
    console.log('FAIL ' + what);
  };
  const same = (actual, wanted, what) =>
    expect(actual === wanted, `${what}: expected ${JSON.stringify(wanted)}, got ${JSON.stringify(actual)}`);
  const done = (passed) => {
    console.log(failures ? `${failures} failure(s)` : passed);
    process.exit(failures ? 1 : 0);
  };
  return { expect, same, done };
}
