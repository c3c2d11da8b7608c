// The teacher's work in the workshop: kept across a reload and said so;
// "Nouveau" asks first, keeps everything when told no and starts afresh when
// told yes; rows added, moved and removed; the variants panel of a
// question; a media file too large for the page refused from its size, the
// question as it was; a media file kept while the quiz names it, and no longer.
import { closeSync, openSync, writeSync } from 'node:fs';
import path from 'node:path';
import { checker, launchChromium, openAtelier, root, settled, temporaryFolder } from './page_support.mjs';

const expect = checker();
const scratch = temporaryFolder();

async function answers(page) {
  return page.locator('#question-list input[id$=-answer1]').evaluateAll((nodes) => nodes.map((n) => n.value));
}

// The next question the page asks answered yes or no; what it asked.
function answerNext(page, yes) {
  page.removeAllListeners('dialog');
  return new Promise((resolve) => page.once('dialog', (dialog) => {
    resolve(dialog.message());
    (yes ? dialog.accept() : dialog.dismiss()).then(() => page.on('dialog', (d) => d.accept()));
  }));
}

// How many media files the browser keeps for the workshop.
async function keptMedia(page) {
  await page.waitForTimeout(500);
  return page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('zembo-atelier');
    open.onsuccess = () => {
      const count = open.result.transaction('media').objectStore('media').count();
      count.onsuccess = () => resolve(count.result);
    };
  }));
}

const browser = await launchChromium();
try {
  const { context, page } = await openAtelier(browser, expect);
  expect((await page.textContent('#kept')).includes('Votre travail est gardé dans ce navigateur'), 'the page says the work is kept');
  expect((await page.textContent('#import')).includes('commentaires'), 'the page says an imported quiz.toml\'s comments are not kept');

  await page.fill('#f-title', 'Mon travail');
  while (await page.locator('#question-list > li').count()) await page.locator('#question-list li button[data-row=remove]').first().click();
  for (const [n, answer] of ['Alpha', 'Bravo', 'Charlie'].entries()) {
    await page.click('#add-question');
    await page.fill(`#q${n + 1}-text`, `Question ${answer}`);
    await page.fill(`#q${n + 1}-answer1`, answer);
  }
  await page.click('#question-list li[data-q="3"] button[data-row=up]');
  expect((await answers(page)).join() === 'Alpha,Charlie,Bravo', `a row moved up (got ${await answers(page)})`);
  expect(await page.evaluate(() => document.activeElement.closest('li').dataset.q) === '2', 'the focus moves with the row');
  await page.click('#question-list li[data-q="1"] button[data-row=down]');
  expect((await answers(page)).join() === 'Charlie,Alpha,Bravo', `a row moved down (got ${await answers(page)})`);
  await page.click('#question-list li[data-q="2"] button[data-row=remove]');
  expect((await answers(page)).join() === 'Charlie,Bravo', `a row removed (got ${await answers(page)})`);
  expect(await page.inputValue('#q1-text') === 'Question Charlie', 'a moved row keeps its question text');
  await settled(page);

  await page.selectOption('#variants-question', '2');
  await page.click('#variants-show');
  const rows = await page.locator('#variants-table tr').evaluateAll((trs) => trs.map((tr) => Array.from(tr.cells, (c) => c.textContent)));
  expect(rows.some((row) => row[1] === 'BRAVO' && row[2] === 'BRAVO'), `the variants panel shows what the player says to "BRAVO" (got ${JSON.stringify(rows)})`);
  expect(rows.some((row) => row[2] === 'Quasiment'), 'the variants panel shows a near miss');

  // Weighed from its size, never read: a sparse file costs no disk.
  const big = path.join(scratch, 'grosse-photo.jpg');
  const fd = openSync(big, 'w');
  writeSync(fd, Buffer.from([0xff, 0xd8]), 0, 2, 300 * 1024 * 1024);
  closeSync(fd);
  await page.selectOption('#f-kind', 'pictures');
  await settled(page);
  await page.setInputFiles('#q1-picture', big);
  await page.waitForSelector('#notice:not([hidden])');
  const notice = await page.textContent('#notice');
  expect(notice.includes('grosse-photo.jpg') && notice.includes('300 Mo'), `a picture too large is refused with its size (got "${notice}")`);
  expect(await page.textContent('#q1-picture-name') === 'aucun fichier', 'the question keeps no picture');
  await page.setInputFiles('#q1-picture', path.join(root, 'examples', 'drapeaux', 'france.jpg'));
  await settled(page);
  expect(await keptMedia(page) === 1, 'a picture chosen is kept in the browser');
  await page.click('#question-list li[data-q="1"] button[data-drop-media=picture]');
  await settled(page);
  expect(await keptMedia(page) === 0, `a picture the quiz no longer names is no longer kept (${await keptMedia(page)} kept)`);
  await page.selectOption('#f-kind', 'text');
  await settled(page);

  await page.reload();
  await page.waitForSelector('body[data-ready=yes]');
  expect(await page.inputValue('#f-title') === 'Mon travail' && (await answers(page)).join() === 'Charlie,Bravo', 'the work is kept across a reload');

  const refused = answerNext(page, false);
  await page.click('#new-quiz');
  expect((await refused).includes('Effacer'), 'Nouveau asks before it clears the quiz');
  expect(await page.inputValue('#f-title') === 'Mon travail', 'told no, Nouveau keeps the quiz');

  const accepted = answerNext(page, true);
  await page.click('#new-quiz');
  await accepted;
  await settled(page);
  expect(await page.inputValue('#f-title') !== 'Mon travail' && !(await answers(page)).includes('Charlie'), 'told yes, Nouveau starts afresh');
  await page.reload();
  await page.waitForSelector('body[data-ready=yes]');
  expect(await page.inputValue('#f-title') !== 'Mon travail', 'the fresh quiz is what is kept');
  await page.fill('#f-title', 'Encore');
  await settled(page);
  await context.close();
} finally {
  await browser.close();
}
expect.done();
