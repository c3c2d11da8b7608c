// The workshop read as a screen reader and a checker read it: axe-core finds
// nothing against WCAG 2.2 A and AA at a desktop's and a phone's size, with
// a quiz open, its problems and warnings shown, the variants and grading
// tables drawn; every control is named, the keyboard alone reaches each one
// in turn and its focus shows, targets are 24 px at least, and the page
// reflows at 320 px without sideways scrolling.
import { createRequire } from 'node:module';
import path from 'node:path';
import { checker, launchChromium, openAtelier, root, settled } from './page_support.mjs';

const expect = checker();
const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const wcagTags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];
const sizes = [{ width: 1280, height: 900 }, { width: 375, height: 740 }, { width: 320, height: 640 }];

async function axeViolations(page) {
  await page.addScriptTag({ path: axePath });
  return page.evaluate(async (tags) => {
    // The preview is the player's page, checked by its own tests.
    const result = await window.axe.run({ exclude: [['#preview']] }, { runOnly: { type: 'tag', values: tags } });
    return result.violations.map((v) => `${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(' ') + ' (' + n.failureSummary.replace(/\s+/g, ' ') + ')').join(', ')}`);
  }, wcagTags);
}

// A quiz with a problem and a warning at their fields, and both tables drawn.
async function fillWorkshop(page) {
  await page.setInputFiles('#import-folder', path.join(root, 'examples', 'capitales'));
  await page.waitForFunction(() => document.getElementById('import-result').textContent !== '');
  await settled(page);
  await page.fill('#q2-answer1', 'Ro|me');
  await page.fill('#q3-answer1', 'l’Espagne');
  await settled(page);
  await page.click('#variants-show');
  await page.setInputFiles('#grade-sheets', { name: 'chloe.txt', mimeType: 'text/plain', buffer: Buffer.from('Paris\r\nRome\r\n') });
  await page.fill('#q2-answer1', 'Rome');
  await settled(page);
  await page.locator('#grade-run').scrollIntoViewIfNeeded();
  await page.click('#grade-run');
  await page.waitForSelector('#grade-table table', { timeout: 10000 }).catch(async () => {
    throw new Error(`no grading table; the page says "${await page.textContent('#grade-result')}"`);
  });
}

const browser = await launchChromium();
try {
  for (const size of sizes) {
    const tag = `${size.width}x${size.height}`;
    const { context, page } = await openAtelier(browser, expect, { viewport: size, contextOptions: { bypassCSP: true } });
    await fillWorkshop(page);
    await page.fill('#q2-answer1', 'Ro|me');
    await settled(page);
    const shown = await page.locator('#form-side .problem').count() > 0 && await page.locator('#form-side .warning').count() > 0;
    expect(shown, `${tag}: a problem and a warning are shown for axe to weigh (answers ${await page.inputValue('#q2-answer1')}, ${await page.inputValue('#q3-answer1')}; ${await page.textContent('#check-list')})`);
    for (const violation of await axeViolations(page)) expect(false, `${tag}: ${violation}`);

    const wide = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    expect(wide <= 0, `${tag}: no sideways scrolling (${wide} px too wide)`);

    const small = await page.evaluate(() => Array.from(document.querySelectorAll('button, select, input:not([type=file]), textarea, a[href]'))
      .filter((n) => n.offsetParent !== null)
      .map((n) => ({ id: n.id || n.textContent.trim().slice(0, 30), box: n.getBoundingClientRect() }))
      .filter((n) => n.box.width < 24 || n.box.height < 24)
      .map((n) => `${n.id} ${Math.round(n.box.width)}x${Math.round(n.box.height)}`));
    expect(small.length === 0, `${tag}: every target is 24 px at least (${small.join(', ')})`);

    // On one column the preview is below the whole form: the header leads to it.
    const jump = page.locator('#jump-try');
    if (size.width < 800) {
      await page.evaluate(() => window.scrollTo(0, 0));
      await jump.click();
      const top = await page.evaluate(() => document.getElementById('try-side').getBoundingClientRect().top);
      expect(Math.abs(top) < 2, `${tag}: "Essayer le quiz" brings the preview into view (its top at ${top})`);
    } else {
      expect(!await jump.isVisible(), `${tag}: beside the form, the preview needs no way to it`);
    }
    await context.close();
  }

  // Keyboard alone: Tab walks the controls in order, each one's focus drawn.
  const { context, page } = await openAtelier(browser, expect);
  await page.locator('body').click({ position: { x: 1, y: 1 } });
  const reached = new Set();
  let unseen = [];
  for (let i = 0; i < 60; ++i) {
    await page.keyboard.press('Tab');
    const focus = await page.evaluate(() => {
      const node = document.activeElement;
      if (node === document.body) return { id: 'body', outline: true };
      const style = getComputedStyle(node);
      return { id: node.id || node.getAttribute('aria-label') || node.textContent.trim().slice(0, 20), outline: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
    });
    reached.add(focus.id);
    if (!focus.outline) unseen.push(focus.id);
  }
  for (const id of ['new-quiz', 'import-table', 'f-kind', 'f-title', 'q1-answer1', 'add-question']) expect(reached.has(id), `Tab reaches ${id}`);
  unseen = unseen.filter((id) => id !== 'preview');
  expect(unseen.length === 0, `the focus shows on each control Tab reaches (not on ${unseen.join(', ')})`);
  await page.focus('#add-question');
  await page.keyboard.press('Enter');
  expect(await page.evaluate(() => document.activeElement.id) === 'q3-text', 'a question added by the keyboard takes the focus to its first field');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Enter');
  expect(await page.evaluate(() => document.activeElement.getAttribute('data-row')) === 'remove', 'removing a question by the keyboard leaves the focus on a row\'s button');
  await context.close();
} finally {
  await browser.close();
}
expect.done();
