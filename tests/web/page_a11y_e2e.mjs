// Each sample page, and a quiz with its own link, read as a screen reader and a checker read it: axe-core
// finds nothing against WCAG 2.2 A and AA at a desktop's and a phone's size,
// before and after a box is answered; every box is named by its question
// (and its column), pictures are named without their answer, verdicts and
// the score are live, and the keyboard's focus shows.
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { launchChromium, openPage, requireEnv, typeInto } from './web_support.mjs';

const root = requireEnv('ZEMBO_ROOT');
const out = path.join(requireEnv('ZEMBO_WEB_BUILD'), 'a11y');
mkdirSync(out, { recursive: true });
const zembo = path.join(requireEnv('ZEMBO_NATIVE_BUILD'), 'bin', 'zembo');
const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const wcagTags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];

let failures = 0;
function expect(ok, what) {
  if (!ok) {
    ++failures;
    console.log('FAIL ' + what);
  }
}

// What the names are made of, from the sample's quiz.toml: the kind, the
// columns, and each question's text and answers.
function readSample(dir) {
  const toml = readFileSync(path.join(dir, 'quiz.toml'), 'utf8');
  const value = (key, text) => {
    const match = new RegExp(`^${key} = (".*"|\\[.*\\])`, 'm').exec(text);
    return match ? JSON.parse(match[1]) : undefined;
  };
  const questions = toml.split('[[question]]').slice(1).map((part) => ({ text: value('text', part) || '', answers: value('answers', part) }));
  return { kind: value('kind', toml), link: value('link', toml), columns: [value('column1', toml), value('column2', toml)], questions };
}

// Box k's expected name, and the question it belongs to (from 1).
function boxNames(sample) {
  const names = [];
  sample.questions.forEach((question, q) => {
    question.answers.forEach((answer, j) => {
      let name = `Question ${q + 1}`;
      if (sample.kind === 'text' && question.text) name += ` : ${question.text}`;
      else if (question.answers.length === 2) name += `, ${sample.columns[j]}`;
      names.push(name);
    });
  });
  return names;
}

async function axeViolations(page) {
  if (!(await page.evaluate(() => !!window.axe))) await page.addScriptTag({ path: axePath });
  return page.evaluate(async (tags) => {
    const result = await window.axe.run(document, { runOnly: { type: 'tag', values: tags } });
    return result.violations.map((v) => `${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(' ') + ' (' + n.failureSummary.replace(/\s+/g, ' ') + ')').join(', ')}`);
  }, wcagTags);
}

async function checkPage(browser, name, sample, file, size) {
  const tag = `${name} ${size.width}x${size.height}`;
  // The page's policy lets no script in: the checker comes in past it.
  const context = await browser.newContext({ viewport: size, bypassCSP: true });
  const page = await openPage(context, file, (error) => expect(false, `${tag}: page error ${error.message}`));
  // Every row laid out, so that axe sees the colours of the whole board.
  await page.addStyleTag({ content: '.list-chunk, .grid-row { content-visibility: visible !important; }' });

  for (const violation of await axeViolations(page)) expect(false, `${tag}: before answering, ${violation}`);

  if (sample.link) expect(await page.locator('#link').isVisible(), `${tag}: its link shows, for axe to weigh its colour`);

  const names = boxNames(sample);
  for (const [i, boxName] of names.entries()) {
    const boxes = page.getByRole('textbox', { name: boxName, exact: true });
    const ids = await boxes.evaluateAll((nodes) => nodes.map((n) => n.id));
    expect(ids.length === 1 && ids[0] === `box${i + 1}`, `${tag}: "${boxName}" names box ${i + 1} alone (got ${ids})`);
  }
  const alts = await page.locator('.picture img').evaluateAll((nodes) => nodes.map((n) => n.alt));
  if (sample.kind === 'pictures') {
    expect(alts.length === sample.questions.length, `${tag}: a picture for each question (${alts.length})`);
    alts.forEach((alt, q) => {
      expect(alt === `Image de la question ${q + 1}`, `${tag}: picture ${q + 1} is named "${alt}"`);
      const said = alt.toLowerCase();
      for (const answer of sample.questions[q].answers) expect(!said.includes(answer.toLowerCase()), `${tag}: picture ${q + 1}'s name gives its answer`);
    });
  }
  const live = await page.locator('.verdict, #score').evaluateAll((nodes) => nodes.filter((n) => n.getAttribute('aria-live') !== 'polite').length);
  expect(live === 0, `${tag}: ${live} verdicts or score not polite live regions`);

  // The keyboard's focus on the first box: a ring of 2 px at least.
  await page.locator('#box1').focus();
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Tab');
  const ring = await page.evaluate(() => {
    const style = getComputedStyle(document.activeElement);
    return { id: document.activeElement.id, style: style.outlineStyle, width: parseFloat(style.outlineWidth) };
  });
  expect(ring.id === 'box1' && ring.style !== 'none' && ring.width >= 2, `${tag}: focus ring ${JSON.stringify(ring)}`);

  await typeInto(page, 1, sample.questions[0].answers[0]);
  await page.keyboard.press('Enter');
  const verdict = await page.locator('#verdict1').textContent();
  expect(verdict === 'BRAVO', `${tag}: box 1 answered right says ${verdict}`);
  for (const violation of await axeViolations(page)) expect(false, `${tag}: after answering, ${violation}`);
  await context.close();
}

// The samples, and a quiz with its own link in the header.
const sources = ['capitales', 'drapeaux', 'devinettes', 'mots-couleurs'].map((name) => [name, path.join(root, 'examples', name)]);
sources.push(['extended', path.join(root, 'tests', 'fixtures', 'e2e', 'extended')]);
const browser = await launchChromium();
for (const [name, dir] of sources) {
  const file = path.join(out, `${name}.html`);
  const build = spawnSync(zembo, ['build', dir, '--web', '-o', file], { encoding: 'utf8' });
  if (build.status !== 0) {
    expect(false, `${name}: zembo build --web failed: ${build.stderr}`);
    continue;
  }
  const sample = readSample(dir);
  for (const size of [{ width: 1000, height: 700 }, { width: 390, height: 844 }]) await checkPage(browser, name, sample, file, size);
  console.log(`${name}: checked`);
}
await browser.close();
console.log(failures ? `${failures} failures` : 'every sample page passes');
process.exit(failures ? 1 : 0);
