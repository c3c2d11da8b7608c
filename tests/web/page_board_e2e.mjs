// The board of a long quiz, whose rows out of view wait for their layout:
// every row is in the document and soon in the browser's accessibility tree,
// find-in-page reaches a row far below, pictures far below are read only
// once their row comes near the view, answers kept far down the board are
// judged at the start, and a browser that compiles the judge only
// asynchronously shows the first screen while it waits and still gets a
// board that judges.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { checks, launchChromium, openPage, requireEnv, typeInto } from './web_support.mjs';

const root = requireEnv('ZEMBO_ROOT');
const zembo = path.join(requireEnv('ZEMBO_NATIVE_BUILD'), 'bin', 'zembo');

const { expect, same, done } = checks();

// Long enough that most rows start out of a desktop's view.
const fixtures = {
  list: { count: 120, toml: 'kind = "text"\n[repeat]\ncount = 120\nanswer = "mot {n}"\ntext = "Question {n}"\n' },
  grid: { count: 30, toml: 'kind = "pictures"\n[repeat]\ncount = 30\nanswer = "image {n}"\npicture_size = "200x100"\npicture_format = "jpg"\n' },
};

const scratch = mkdtempSync(path.join(os.tmpdir(), 'zembo-page-board-'));
const pages = {};
for (const [name, fixture] of Object.entries(fixtures)) {
  const dir = path.join(scratch, name);
  mkdirSync(dir);
  writeFileSync(path.join(dir, 'fixture.toml'), `title = "Planche ${name}"\nanswers = 1\ncodes = ["A"]\n` + fixture.toml);
  execFileSync('python3', [path.join(root, 'tests/e2e/make_fixture.py'), 'source', path.join(dir, 'fixture.toml'), path.join(dir, 'quiz')]);
  pages[name] = path.join(dir, name + '.html');
  execFileSync(zembo, ['build', path.join(dir, 'quiz'), '--web', '-o', pages[name]], { stdio: ['ignore', 'ignore', 'inherit'] });
}

// The board's boxes in the browser's own accessibility tree, what a screen
// reader is given, once it holds them all or after a few seconds.
async function axBoxes(page, count) {
  const cdp = await page.context().newCDPSession(page);
  let names = [];
  for (let tries = 0; tries < 50 && names.length < count; ++tries) {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    names = nodes.filter((node) => !node.ignored && node.role && node.role.value === 'textbox' && node.name &&
      node.name.value.startsWith('Question ')).map((node) => node.name.value);
    if (names.length < count) await page.waitForTimeout(100);
  }
  await cdp.detach();
  return names;
}

const browser = await launchChromium();
try {
  for (const [name, { count }] of Object.entries(fixtures)) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await openPage(context, pages[name], (error) => expect(false, `${name}: page error ${error.message}`));
    const last = page.locator('#box' + count);
    same(await page.locator('#board .box').count(), count, `${name}: every box in the document`);
    const names = await axBoxes(page, count);
    same(names.length, count, `${name}: every box in the accessibility tree`);
    same(names.at(-1), 'Question ' + count + (name === 'list' ? ' : Question ' + count : ''), `${name}: the last box there by its name`);

    if (name === 'list') {
      // Found, selected and brought into view as any text of the page.
      const found = await page.evaluate((text) => window.find(text), `Question ${count - 1}`);
      expect(found, `${name}: find-in-page reaches question ${count - 1}`);
      const row = await page.evaluate(() => window.getSelection().anchorNode.parentElement.closest('.list-row').querySelector('.box').id);
      same(row, 'box' + (count - 1), `${name}: the text found is that row's`);
    } else {
      const sources = () => page.locator('.picture img').evaluateAll((imgs) => imgs.map((img) => img.getAttribute('src') !== null));
      const before = await sources();
      expect(before[0] && !before[count - 1], `${name}: the first picture is read at once, the last not yet (${before})`);
      await last.scrollIntoViewIfNeeded();
      await page.waitForFunction((n) => document.querySelector(`#cell${n} .picture`).dataset.sized === 'yes', count);
      const frame = await page.locator(`#cell${count} .picture`).evaluate((node) => [node.style.width, node.style.height]);
      same(frame.join(' x '), '260px x 130px', `${name}: the last picture, near the view, sized as the exe sizes it`);
    }
    await context.close();
  }

  // Answers kept far down the board, between empty boxes, judged at the start
  // as the exe judges its sheet; the empty ones stay unjudged "?".
  {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    let page = await openPage(context, pages.list, (error) => expect(false, `kept: page error ${error.message}`));
    for (const [k, text] of [[2, 'mot 2'], [119, 'mot 5'], [120, 'mot 120']]) {
      await typeInto(page, k, text);
      await page.keyboard.press('Enter');
    }
    const words = (p) => p.locator('#board .verdict').evaluateAll((labels) => labels.map((label) => label.textContent));
    const wanted = await words(page);
    const score = await page.locator('#score').textContent();
    await page.close();
    page = await openPage(context, pages.list, (error) => expect(false, `kept: page error ${error.message}`));
    same((await words(page)).join(','), wanted.join(','), 'kept: every verdict as before the page was closed');
    same(await page.locator('#score').textContent(), score, 'kept: the score');
    same(await page.locator('#box119').inputValue(), 'mot 5', 'kept: a wrong answer far below');
    await context.close();
  }

  // A browser that refuses to compile the judge at once (as Chromium does
  // for large modules on the main thread) and gives it some time later.
  {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.addInitScript(() => {
      const Module = WebAssembly.Module;
      WebAssembly.Module = function () { throw new RangeError('compile asynchronously'); };
      WebAssembly.Module.imports = Module.imports;
      const compile = WebAssembly.compile;
      WebAssembly.compile = (bytes) => new Promise((resolve) => setTimeout(resolve, 400))
        .then(() => { window.judgeGiven = true; return compile(bytes); });
    });
    // The first screen shows from the texts written beside the blocks while the judge is awaited.
    const early = await context.newPage();
    await early.goto(pathToFileURL(pages.list).href);
    await early.waitForSelector('body[data-board=shown]');
    const shown = await early.evaluate(() => ({
      judged: window.judgeGiven === true,
      title: document.getElementById('title').textContent,
      rows: document.querySelectorAll('#board .list-row').length,
      question: document.querySelector('#board .question').textContent,
      name: document.getElementById('box2').getAttribute('aria-label'),
    }));
    same(shown.judged, false, 'later judge: the first screen before its judge');
    same(shown.title, 'Planche list', 'later judge: the first screen\'s header');
    expect(shown.rows >= 16 && shown.rows <= 48 && shown.rows % 16 === 0, `later judge: a first screen of whole groups, got ${shown.rows} rows`);
    same(shown.question, 'Question 1', 'later judge: the first question');
    same(shown.name, 'Question 2 : Question 2', 'later judge: a box\'s name');
    await early.close();
    const page = await openPage(context, pages.list, (error) => expect(false, `later judge: page error ${error.message}`));
    same(await page.locator('#board .box').count(), fixtures.list.count, 'later judge: the board');
    await typeInto(page, 3, 'mot 3');
    await page.keyboard.press('Enter');
    same(await page.locator('#verdict3').textContent(), 'BRAVO', 'later judge: an answer judged');
    await context.close();
  }
} finally {
  await browser.close();
  rmSync(scratch, { recursive: true, force: true });
}

done('page board: every check passed');
