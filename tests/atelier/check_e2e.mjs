// Each faulty source of tests/fixtures/check_fields.tsv, opened in the
// workshop as a folder: its problem is said in French at its field (the
// quiz's part, or the question's card and column), the field is marked
// invalid and described by it, the summary lists it, and nothing can be
// built. Mending the field by typing clears it.
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { checker, launchChromium, openAtelier, root, settled, temporaryFolder } from './page_support.mjs';

const expect = checker();
const scratch = temporaryFolder();

const unescaped = (cell) => cell.replace(/\\(.)/g, (all, c) => (c === 'n' ? '\n' : c === 't' ? '\t' : c));
const cases = readFileSync(path.join(root, 'tests', 'fixtures', 'check_fields.tsv'), 'utf8').split('\n')
  .filter((line) => line && !line.startsWith('#'))
  .map((line) => {
    const [name, question, field, french, toml, media = ''] = line.split('\t');
    return { name, question: Number(question), field, french, toml: unescaped(toml), media: media.split(',').filter(Boolean).map((pair) => pair.split('=')) };
  });

function folderOf(c, i) {
  const dir = path.join(scratch, `cas-${i + 1}`);
  mkdirSync(dir);
  writeFileSync(path.join(dir, 'quiz.toml'), c.toml);
  for (const [name, from] of c.media) copyFileSync(path.join(root, from), path.join(dir, name));
  return dir;
}

function fieldSelector(c) {
  const field = `.field[data-field="${c.field}"]`;
  return c.question ? `#question-list li[data-q="${c.question}"] ${field}` : `#quiz ${field}`;
}

const browser = await launchChromium();
try {
  expect(cases.length >= 20, `the fixture's cases are read (${cases.length})`);
  const { context, page } = await openAtelier(browser, expect);
  for (const [i, c] of cases.entries()) {
    await page.evaluate(() => { document.getElementById('import-result').textContent = ''; });
    await page.setInputFiles('#import-folder', folderOf(c, i));
    await page.waitForFunction(() => document.getElementById('import-result').textContent !== '', null, { timeout: 20000 });
    await settled(page);
    const place = page.locator(fieldSelector(c));
    const shown = await place.count() === 1;
    expect(shown, `${c.name}: the form shows the field ${c.field} of question ${c.question}`);
    if (!shown) continue;
    const said = (await place.locator('.problem').allTextContents()).join(' | ');
    expect(said.includes(c.french), `${c.name}: "${c.french}" is said at its field (got "${said}"; the summary says "${await page.textContent('#check-list')}")`);
    const input = place.locator('input, textarea, select').first();
    expect(await input.getAttribute('aria-invalid') === 'true', `${c.name}: the field is marked invalid`);
    const describedBy = (await input.getAttribute('aria-describedby') || '').trim().split(/\s+/);
    const descriptions = await Promise.all(describedBy.map((id) => page.locator('#' + id).textContent().catch(() => '')));
    expect(descriptions.some((text) => text.includes(c.french)), `${c.name}: the problem describes its field for a screen reader`);
    expect(await page.locator('#build-exe').isDisabled() && await page.locator('#build-page').isDisabled(), `${c.name}: nothing is built while it stands`);
  }

  // Mended by typing: the title's problem goes, and the build comes back.
  await page.evaluate(() => { document.getElementById('import-result').textContent = ''; });
  await page.setInputFiles('#import-folder', folderOf(cases.find((c) => c.name === 'bar in title'), cases.length));
  await page.waitForFunction(() => document.getElementById('import-result').textContent !== '');
  await settled(page);
  await page.locator('#f-title').fill('');
  await page.locator('#f-title').pressSequentially('A/B');
  await settled(page);
  expect(await page.locator('#quiz .field[data-field="title"] .problem').count() === 0, `a mended title no longer shows its problem (got "${await page.textContent('#check-list')}")`);
  expect(await page.locator('#build-exe').isEnabled(), 'once mended, the quiz can be built');

  // Said in the form's words, not quiz.toml's nor bytes; a picture missing from two
  // questions of three is said at each of the two, not in the summary alone.
  const shared = {
    name: 'pictures missing twice', toml: `title = "${'Drapeaux '.repeat(40)}"\nkind = "pictures"\nbackground = "bleu"\nlink_text = "Site"\n` +
      '[[question]]\nanswers = ["France"]\n[[question]]\nanswers = ["Italie"]\npicture = "italie.jpg"\n[[question]]\nanswers = ["Rome"]\n',
    media: [['italie.jpg', 'examples/drapeaux/italie.jpg']],
  };
  await page.evaluate(() => { document.getElementById('import-result').textContent = ''; });
  await page.setInputFiles('#import-folder', folderOf(shared, cases.length + 1));
  await page.waitForFunction(() => document.getElementById('import-result').textContent !== '');
  await settled(page);
  const pictureNotes = await page.locator('#question-list li').evaluateAll((cards) =>
    cards.map((card) => Array.from(card.querySelectorAll('.field[data-field="picture"] .problem'), (n) => n.textContent).join()));
  expect(pictureNotes[0].startsWith('pas d’image') && pictureNotes[2].startsWith('pas d’image') && pictureNotes[1] === '',
    `a picture missing from questions 1 and 3 is said at their picture fields (got ${JSON.stringify(pictureNotes)})`);
  expect(await page.locator('#q3-picture').getAttribute('aria-invalid') === 'true', 'the third question\'s chooser is marked invalid');
  const formText = await page.textContent('#form-side');
  for (const key of ['picture =', 'background «', 'link =', 'link_text', 'octets', 'Windows-1252']) {
    expect(!formText.includes(key), `the form never speaks quiz.toml ("${key}" in "${formText.slice(formText.indexOf(key) - 80, formText.indexOf(key) + 80)}")`);
  }
  expect(formText.includes('« bleu » n’est pas une couleur') && formText.includes('écrivez le lien du quiz, ou videz le texte du lien'),
    'the colour\'s and the link\'s problems are said in the form\'s words');
  await context.close();
} finally {
  await browser.close();
}
expect.done();
