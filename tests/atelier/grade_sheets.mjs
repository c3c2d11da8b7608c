// Grades pupils' sheets in the workshop, as a teacher does: the quiz exe
// chosen, the class folder chosen, "Noter" pressed, the CSV downloaded.
// Run by the Wine test on the sheets the real player wrote:
//   node grade_sheets.mjs QUIZ.exe CLASS-FOLDER OUT.csv
// prints the table the page shows as JSON (rows of cells).
import { writeFileSync } from 'node:fs';
import { checker, downloadOf, launchChromium, openAtelier } from './page_support.mjs';

const [quiz, folder, out] = process.argv.slice(2);
const expect = checker();
const browser = await launchChromium();
try {
  const { page } = await openAtelier(browser, expect);
  await page.setInputFiles('#grade-quiz', quiz);
  await page.setInputFiles('#grade-folder', folder);
  await page.locator('#grade-run').scrollIntoViewIfNeeded();
  await page.click('#grade-run');
  await page.waitForSelector('#grade-table table', { timeout: 30000 }).catch(async () => {
    throw new Error(`no grading table; the page says "${await page.textContent('#grade-result')}"`);
  });
  const rows = await page.locator('#grade-table table tr').evaluateAll((trs) => trs.map((tr) => Array.from(tr.cells, (cell) => cell.textContent)));
  const csv = await downloadOf(page, '#grade-csv');
  writeFileSync(out, csv.bytes);
  console.log(JSON.stringify(rows));
} finally {
  await browser.close();
}
expect.done();
