// Each sample page, and a quiz with its own link, read as a screen reader and a checker read it: axe-core
// finds nothing against WCAG 2.2 A and AA at a desktop's and a phone's size,
// before and after a box is answered; every box is named by its question
// (and its column), pictures are named without their answer, verdicts and
// the score are live, and the keyboard's focus shows. A quiz's own
// descriptions of its pictures name them, a revealed one's after solving.
import { cpSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { axeViolations, buildPages, launchChromium, openPage, requireEnv, sampleSources, typeInto } from './web_support.mjs';

const out = path.join(requireEnv('ZEMBO_WEB_BUILD'), 'a11y');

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
  const questions = toml.split('[[question]]').slice(1).map((part) => ({
    text: value('text', part) || '', answers: value('answers', part), alt: value('alt', part), revealAlt: value('reveal_alt', part),
  }));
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
      const wanted = sample.questions[q].alt || `Image de la question ${q + 1}`;
      expect(alt === wanted, `${tag}: picture ${q + 1} is named "${alt}", not "${wanted}"`);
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
  if (sample.kind === 'pictures') {
    // Solved, its reveal shows: the reveal's description, else the plain name.
    const alt = await page.locator('.picture img').first().getAttribute('alt');
    const wanted = sample.questions[0].revealAlt || 'Image de la question 1';
    expect(alt === wanted, `${tag}: picture 1 revealed is named "${alt}", not "${wanted}"`);
  }
  for (const violation of await axeViolations(page)) expect(false, `${tag}: after answering, ${violation}`);
  await context.close();
}

// The pictures sample again with two of its pictures described, and the
// first one's reveal.
const described = path.join(out, 'described');
rmSync(described, { recursive: true, force: true });
cpSync(path.join(requireEnv('ZEMBO_ROOT'), 'examples', 'drapeaux'), described, { recursive: true });
const flags = readFileSync(path.join(described, 'quiz.toml'), 'utf8').split('[[question]]');
flags[1] += 'alt = "Trois bandes verticales : bleu, blanc, rouge"\nreveal_alt = "Une tour de fer au bord de la Seine"\n';
flags[3] += 'alt = "Trois bandes verticales : vert, blanc, rouge"\n';
writeFileSync(path.join(described, 'quiz.toml'), flags.join('[[question]]'));

const browser = await launchChromium();
for (const [name, dir, file] of buildPages([...sampleSources(), ['described', described]], out, (what) => expect(false, what))) {
  const sample = readSample(dir);
  for (const size of [{ width: 1000, height: 700 }, { width: 390, height: 844 }]) await checkPage(browser, name, sample, file, size);
  console.log(`${name}: checked`);
}
await browser.close();
console.log(failures ? `${failures} failures` : 'every sample page passes');
process.exit(failures ? 1 : 0);
