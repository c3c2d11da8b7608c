// What pupils type stays theirs, in headless chromium: the answers a page
// kept outlive a rebuild with a changed author (and the older pages' key is
// read once and moved), text pasted with combining accents is judged as the
// letters it shows, "Charger" refuses what cannot be a sheet of the quiz and
// changes nothing, a browser that cannot keep the answers says so once, and
// two tabs of one page keep one set of answers.
import { cpSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { launchChromium, openPage, requireEnv, typeInto } from './web_support.mjs';

const root = requireEnv('ZEMBO_ROOT');
const zembo = path.join(requireEnv('ZEMBO_NATIVE_BUILD'), 'bin', 'zembo');
const out = path.join(requireEnv('ZEMBO_WEB_BUILD'), 'e2e', 'kept');
mkdirSync(out, { recursive: true });

let failures = 0;
function expect(ok, what) {
  if (!ok) {
    ++failures;
    console.log('FAIL ' + what);
  }
}
const same = (actual, wanted, what) => expect(JSON.stringify(actual) === JSON.stringify(wanted),
  `${what}: expected ${JSON.stringify(wanted)}, got ${JSON.stringify(actual)}`);

// The capitals sample in a folder of its own, built under one page name with
// the author given; gives the page's quiz data.
const source = path.join(out, 'capitales-source');
const file = path.join(out, 'capitales.html');
const answers = ['Paris', 'Rome', 'Madrid', 'Lisbonne', 'Berlin', 'Bruxelles', 'Amsterdam', 'Vienne', 'Ath\u00e8nes'];
function build(author) {
  cpSync(path.join(root, 'examples', 'capitales'), source, { recursive: true });
  const toml = path.join(source, 'quiz.toml');
  writeFileSync(toml, readFileSync(toml, 'utf8').replace(/^author = .*$/m, `author = ${JSON.stringify(author)}`));
  const run = spawnSync(zembo, ['build', source, '--web', '-o', file], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`zembo build --web failed: ${run.stderr}`);
  return JSON.parse(readFileSync(file, 'utf8').match(/<script type="application\/json" id="quiz-data">(.*?)<\/script>/s)[1]);
}

// Runs in another file's page of the same origin (every file:// page shares one).
async function onAnotherPage(context, script, arg) {
  const other = await context.newPage();
  const blank = path.join(out, 'other.html');
  writeFileSync(blank, '<!DOCTYPE html><title>other</title>');
  await other.goto('file://' + blank);
  const result = await other.evaluate(script, arg);
  await other.close();
  return result;
}
const open = (context) => openPage(context, file, (error) => expect(false, `page error ${error.message}`));
const value = (page, k) => page.locator('#box' + k).inputValue();
const verdict = (page, k) => page.locator('#verdict' + k).textContent();
const values = (page) => page.locator('#board .box').evaluateAll((all) => all.map((b) => b.value));
const stored = (page) => page.evaluate(() => JSON.stringify(localStorage));
async function answer(page, k, text) {
  await typeInto(page, k, text);
  await page.keyboard.press('Enter');
}

async function keptAcrossARebuild(browser) {
  const first = build('L\u2019\u00e9quipe Zembo');
  const context = await browser.newContext();
  let page = await open(context);
  await answer(page, 1, 'paris');
  await answer(page, 2, 'Rom');
  await page.close();

  const second = build('L\u2019\u00e9quipe Zembo, corrig\u00e9e');
  expect(first.key !== second.key, 'the rebuilt quiz has other content');
  page = await open(context);
  same(await page.locator('#author').textContent(), 'L\u2019\u00e9quipe Zembo, corrig\u00e9e', 'rebuilt: the new author');
  same([await value(page, 1), await value(page, 2)], ['Paris', 'Rom'], 'rebuilt: the answers kept');
  same([await verdict(page, 1), await verdict(page, 2)], ['BRAVO', 'Quasiment'], 'rebuilt: judged again');
  same(await page.locator('#score').textContent(), ' 1 / 12', 'rebuilt: the score');

  // Answers an earlier page kept under the content's key (set from another
  // file, since the quiz keeps its answers as it closes): taken once, moved.
  await page.close();
  await onAnotherPage(context, (key) => {
    localStorage.clear();
    localStorage.setItem('zembo:' + key, JSON.stringify(['Paris', '', 'Madird']));
  }, second.key);
  page = await open(context);
  same([await value(page, 1), await value(page, 3)], ['Paris', 'Madird'], 'old key: its answers in the boxes');
  same(await verdict(page, 3), 'Anagramme', 'old key: judged');
  const keys = Object.keys(JSON.parse(await stored(page)));
  same(keys, ['zembo:' + JSON.stringify(['capitales.html', "Capitales d'Europe"])], 'old key: moved under the new one');
  await page.reload();
  await page.waitForSelector('body[data-ready=yes]');
  same(await value(page, 3), 'Madird', 'old key: still kept after it moved');

  // Text pasted with a combining accent is the letter it shows.
  await page.locator('#box9').click();
  await page.keyboard.press('Control+A');
  await page.keyboard.insertText('Athe\u0300nes');
  await page.keyboard.press('Enter');
  same([await verdict(page, 9), await value(page, 9)], ['BRAVO', 'Ath\u00e8nes'], 'a pasted combining accent');
  await context.close();
}

// Each file refused in French, the boxes, the kept answers and the judge as they were.
async function refusedSheets(browser) {
  const context = await browser.newContext();
  const page = await open(context);
  await answer(page, 1, 'Paris');
  await answer(page, 2, 'Rmoe');
  const large = path.join(out, 'large.txt');
  writeFileSync(large, 'Paris\r\nRome\r\n'.repeat(150000));  // 1.8 MB of lines
  const utf16 = path.join(out, 'utf16.txt');
  writeFileSync(utf16, Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from('Paris\r\nRome\r\n', 'utf16le')]));
  const files = [['a large sheet', large], ['a photo', path.join(root, 'examples', 'drapeaux', 'france.jpg')], ['a UTF-16 sheet', utf16]];
  for (const [what, refused] of files) {
    const before = [await values(page), await stored(page)];
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.locator('#load').click()]);
    await chooser.setFiles(refused);
    await page.waitForFunction(() => !document.getElementById('notice').hidden, null, { timeout: 5000 }).catch(() => {});
    same(await page.locator('#notice').textContent({ timeout: 2000 }).catch(() => null), 'Ce fichier n\u2019est pas une feuille de r\u00e9ponses de ce quiz.', `${what}: refused`);
    same([await values(page), await stored(page)], before, `${what}: the boxes and the kept answers unchanged`);
    same([await verdict(page, 1), await verdict(page, 2)], ['BRAVO', 'Anagramme'], `${what}: the verdicts unchanged`);
    await answer(page, 3, 'madrid');
    same(await verdict(page, 3), 'BRAVO', `${what}: the judge still judges`);
    await answer(page, 3, '');
  }
  await context.close();
}

// The notice of a browser that cannot keep the answers: said once, whatever
// is typed, judged or kept with F2 after it.
const notices = () => {
  window.notices = [];
  new MutationObserver((changes) => {
    for (const change of changes) if (change.target.id === 'notice') window.notices.push(change.target.textContent);
  }).observe(document, { childList: true, subtree: true });
};
async function cannotKeep(browser) {
  const note = 'Ce navigateur ne peut pas garder les r\u00e9ponses : enregistrez-les avec \u00ab Sauver \u00bb.';
  const cases = [
    ['storage full', async (context) => {
      // Filled from other pages, round after round, until a fresh page of the
      // origin cannot add a thing: a closing page's last writes may not land.
      for (let round = 0; round < 20; ++round) {
        const added = await onAnotherPage(context, (round) => {
          let count = 0;
          for (let size = 1 << 20; size >= 16; size >>= 1) {
            try {
              for (;;) localStorage.setItem(`filler${round}-${count}`, 'x'.repeat(size)), ++count;
            } catch (err) { /* next, smaller */ }
          }
          return count;
        }, round);
        if (added === 0) return;
      }
      expect(false, 'storage full: the storage never filled');
    }],
    ['site data blocked', (context) => context.addInitScript(() => {
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('blocked', 'SecurityError'); } });
    })],
  ];
  for (const [what, setUp] of cases) {
    const context = await browser.newContext();
    await setUp(context);
    await context.addInitScript(notices);
    const page = await open(context);
    await answer(page, 1, 'Paris');
    await typeInto(page, 2, 'Rome');
    await page.keyboard.press('F2');
    await page.keyboard.press('Tab');
    same(await verdict(page, 1), 'BRAVO', `${what}: the page still judges`);
    expect(await page.locator('#status').textContent() !== 'R\u00e9ponses gard\u00e9es', `${what}: F2 does not say the answers are kept`);
    same(await page.evaluate(() => window.notices), [note], `${what}: said once`);
    same(await page.locator('#notice').isVisible(), true, `${what}: still shown`);
    await context.close();
  }
}

// Two tabs of one page: each takes what the other kept into the boxes it has
// not changed itself, even when both type at once; reopened, both are kept.
async function twoTabs(browser) {
  const context = await browser.newContext();
  const a = await open(context);
  const b = await open(context);
  const shows = (page, k, text) => page.waitForFunction(([k, text]) => document.getElementById('box' + k).value === text,
    [k, text], { timeout: 5000 }).catch(() => {});
  await answer(a, 1, 'paris');
  await shows(b, 1, 'Paris');
  same([await value(b, 1), await verdict(b, 1)], ['Paris', 'BRAVO'], 'tab B takes tab A\u2019s answer, judged');
  same(await b.locator('#score').textContent(), ' 1 / 12', 'tab B\u2019s score');
  await answer(b, 2, 'Rome');
  await shows(a, 2, 'Rome');
  same([await value(a, 1), await value(a, 2)], ['Paris', 'Rome'], 'tab A takes tab B\u2019s answer and keeps its own');
  // Both at once: tab B busy while tab A keeps its answer, then keeping its
  // own before it hears of A's.
  const busyB = b.evaluate(() => {
    for (const end = Date.now() + 500; Date.now() < end;) { /* busy */ }
    const box = document.getElementById('box4');
    box.value = 'Lisbonne';
    box.dispatchEvent(new Event('input'));
  });
  await a.locator('#box3').fill('Madrid');
  await busyB;
  await Promise.all([shows(a, 4, 'Lisbonne'), shows(b, 3, 'Madrid')]);
  for (const [name, page] of [['A', a], ['B', b]]) {
    same((await values(page)).slice(0, 4), answers.slice(0, 4), `tab ${name} after both typed at once`);
  }
  await a.close();
  await b.close();
  const again = await open(context);
  same((await values(again)).slice(0, 4), answers.slice(0, 4), 'reopened: both tabs\u2019 answers kept');
  await context.close();
}

const browser = await launchChromium();
await keptAcrossARebuild(browser);
await refusedSheets(browser);
await cannotKeep(browser);
await twoTabs(browser);
await browser.close();
console.log(failures ? `${failures} failures` : 'answers kept as expected');
process.exit(failures ? 1 : 0);
