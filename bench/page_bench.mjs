// Page paint benchmark (not a test): the web page of the 255-question text
// list and of the 255-picture quiz, from the navigation's start to the first
// frame painted after the page has put its board's first screen in the
// document, against a trivial page of the same byte size (inert data in a
// script element and one paragraph), in headless Chromium, the cases
// interleaved; and the same board written out as static markup without a
// script, whole and its first screen alone (the floor of any page that
// paints it). Prints each case's median, min and max, the ratio of its median to
// its trivial page's, the time the page says it is ready, and the page's
// size against the exe's built from the same quiz.
//
//   node bench/page_bench.mjs [--runs N] [--tool ZEMBO] [--before-tool ZEMBO] [--player STUB.exe]
//
// --tool defaults to build/native/bin/zembo (each tool fills the page
// template of its own tree); --before-tool adds the same quizzes built by
// another tool (an earlier tree, say), timed in the same run. --player is the
// stub the exes are built on (default build/windows/bin/zembo-player.exe).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchChromium } from '../tests/web/web_support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
const runs = Number(option('--runs', '15'));
const tool = path.resolve(option('--tool', path.join(root, 'build/native/bin/zembo')));
const beforeTool = option('--before-tool', '');
const player = path.resolve(option('--player', path.join(root, 'build/windows/bin/zembo-player.exe')));

// Said by the page itself: once its board's first screen is in the
// document (data-board; an older page, or a trivial one, says it with
// data-ready), the first frame's callback, then the first task after it,
// which runs once that frame has been laid out and painted: a posted message
// or, where the browser has it, a task of the highest priority, whichever
// comes first (the page's own tasks queued by that frame may come before the
// message). Also when the page said it was ready (data-ready: the first box
// has the keyboard). Both are told on the console once known: waiting for
// them from here would have the driver evaluate its own scripts in the page,
// which could come before the frame measured and delay it.
const probe = `
  const tell = () => {
    if (window.__ready !== undefined && window.__boardPainted !== undefined) {
      console.log('zembo-bench ' + window.__boardPainted + ' ' + window.__ready);
    }
  };
  new MutationObserver((changes, observer) => {
    const said = document.body && document.body.dataset;
    if (!said) return;
    if (said.ready === 'yes' && window.__ready === undefined) { window.__ready = performance.now(); tell(); }
    if ((said.board === 'shown' || said.ready === 'yes') && !window.__boardShown) {
      window.__boardShown = true;
      requestAnimationFrame(() => {
        const painted = () => { if (window.__boardPainted === undefined) { window.__boardPainted = performance.now(); tell(); } };
        const channel = new MessageChannel();
        channel.port1.onmessage = painted;
        channel.port2.postMessage(0);
        if (window.scheduler && scheduler.postTask) scheduler.postTask(painted, { priority: 'user-blocking' });
      });
    }
    if (window.__ready !== undefined && window.__boardShown) observer.disconnect();
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-board', 'data-ready'] });`;

const scratch = mkdtempSync(path.join(os.tmpdir(), 'zembo-page-bench-'));

function build(zembo, source, out, extra = []) {
  execFileSync(zembo, ['build', source, '-o', out, ...extra], { stdio: ['ignore', 'ignore', 'inherit'] });
  return statSync(out).size;
}

// A page of exactly size bytes that builds nothing: its ready mark is set by
// its own script, like the player's at the end of its start.
function trivialPage(size, file) {
  const head = '<!DOCTYPE html>\n<html lang="fr"><head><meta charset="utf-8"><title>Trivial</title></head>' +
    '<body><main id="board"><p>Trivial</p></main><script type="application/octet-stream">';
  const tail = '</script><script>document.body.dataset.ready = "yes";</script></body></html>\n';
  const filler = Math.max(0, size - head.length - tail.length);
  writeFileSync(file, head + 'QUJD'.repeat(Math.ceil(filler / 4)).slice(0, filler) + tail);
}

// The board a page shows once ready, written out as plain markup with the
// page's style and no script: what painting this board costs, whatever
// builds it, as a floor for the page's own figure.
async function staticBoard(browser, file, out, firstScreenOnly = false) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto(pathToFileURL(file).href);
  await page.waitForSelector('body[data-ready=yes]');
  const html = await page.evaluate((firstScreenOnly) => {
    // The groups below the view, left out of a first screen's copy.
    const below = [...document.querySelectorAll('.list-chunk, .grid-row')]
      .map((group) => group.getBoundingClientRect().top >= window.innerHeight);
    const copy = document.documentElement.cloneNode(true);
    if (firstScreenOnly) copy.querySelectorAll('.list-chunk, .grid-row').forEach((group, i) => { if (below[i]) group.remove(); });
    for (const node of copy.querySelectorAll('script, meta[http-equiv]')) node.remove();
    for (const node of copy.querySelectorAll('[data-laid-out]')) node.removeAttribute('data-laid-out');
    copy.querySelector('body').removeAttribute('data-board');
    copy.querySelector('body').removeAttribute('data-ready');
    return '<!DOCTYPE html>\n' + copy.outerHTML.replace('</body>', '<script>document.body.dataset.ready = "yes";</script></body>');
  }, firstScreenOnly);
  await context.close();
  writeFileSync(out, html);
  return statSync(out).size;
}

const cases = [];  // label, page file, trivial page label (null for a trivial page)
const sizes = [];  // label, page bytes, exe bytes
const trivials = new Map();  // page size -> its trivial case's label
const withTrivial = (label, file, size) => {
  if (!trivials.has(size)) {
    const trivialLabel = `  trivial page of ${size} bytes`;
    const trivialFile = path.join(scratch, `trivial-${size}.html`);
    trivialPage(size, trivialFile);
    trivials.set(size, trivialLabel);
    cases.push([trivialLabel, trivialFile, null]);
  }
  cases.push([label, file, trivials.get(size)]);
};
const browser = await launchChromium();
for (const quiz of ['text255', 'pictures255']) {
  const source = path.join(scratch, quiz);
  execFileSync('python3', [path.join(root, 'tests/e2e/make_fixture.py'), 'source',
    path.join(root, 'bench/quizzes', quiz, 'quiz.toml'), source], { stdio: ['ignore', 'ignore', 'inherit'] });
  const exe = build(tool, source, path.join(scratch, quiz + '.exe'), ['--player', player]);
  for (const [who, zembo] of [['after', tool], ['before', beforeTool]]) {
    if (!zembo) continue;
    const label = `${quiz}, ${who}`;
    const file = path.join(scratch, `${quiz}-${who}.html`);
    const size = build(zembo, source, file, ['--web']);
    withTrivial(label, file, size);
    sizes.push([label, size, exe]);
    if (who === 'after') {
      const staticFile = path.join(scratch, `${quiz}-static.html`);
      withTrivial(`${quiz}, static board`, staticFile, await staticBoard(browser, file, staticFile));
      const firstFile = path.join(scratch, `${quiz}-static-first.html`);
      withTrivial(`${quiz}, static 1st screen`, firstFile, await staticBoard(browser, file, firstFile, true));
    }
  }
}

const version = browser.version();
const times = new Map(cases.map(([label]) => [label, []]));
const readyTimes = new Map(cases.map(([label]) => [label, []]));
try {
  for (let run = 0; run < runs; ++run) {
    for (const [label, file] of cases) {
      // A context of its own each time: nothing kept from an earlier load.
      const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
      await context.addInitScript(probe);
      const page = await context.newPage();
      const told = new Promise((resolve, reject) => {
        const late = setTimeout(() => reject(new Error(`${label}: the page never painted`)), 30000);
        page.on('console', (message) => {
          if (!message.text().startsWith('zembo-bench ')) return;
          clearTimeout(late);
          resolve(message.text().split(' ').slice(1).map(Number));
        });
      });
      await page.goto(pathToFileURL(file).href, { waitUntil: 'commit' });
      const [painted, ready] = await told;
      times.get(label).push(painted);
      readyTimes.get(label).push(ready);
      await context.close();
    }
  }
} finally {
  await browser.close();
  rmSync(scratch, { recursive: true, force: true });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const ms = (value) => value.toFixed(1).padStart(7);
console.log(`board painted, ms from the navigation's start (${runs} interleaved runs, Chromium ${version})`);
console.log(`${'case'.padEnd(32)} ${'median'.padStart(7)} ${'min'.padStart(7)} ${'max'.padStart(7)}  ratio to its trivial page`);
const report = (series, against) => {
  for (const [label, , trivial] of cases) {
    const values = series.get(label);
    const ratio = trivial ? `  x ${(median(values) / median(against.get(trivial))).toFixed(2)}` : '';
    console.log(`${label.padEnd(32)} ${ms(median(values))} ${ms(Math.min(...values))} ${ms(Math.max(...values))}${ratio}`);
  }
};
report(times, times);
console.log('\nready (the first box has the keyboard), ms from the navigation\'s start, against its trivial page painted');
report(readyTimes, times);
console.log('\npage size against the exe of the same quiz');
for (const [label, page, exe] of sizes) {
  console.log(`${label.padEnd(32)} ${String(page).padStart(8)} / ${String(exe).padStart(8)} bytes  x ${(page / exe).toFixed(2)}`);
}
