// Workshop page benchmark (not a test; the core alone under node is atelier_bench.mjs), in headless Chromium:
// - the workshop page's size against the player's page template and a
//   sample's page;
// - the time from the navigation's start to the first frame painted once the
//   page is usable (data-ready: core compiled, kept work read, form drawn)
//   against the same for the sample's player page, the cases interleaved;
// - the time to build the exe of a 255-picture quiz (640 x 480 JPEGs) in the
//   page (core.buildExe, its files copied into the module included), first
//   in a fresh page and again after an edit, against `zembo build` of the
//   same folder, with its workers and with one, the cases interleaved.
// Each prints its median, min and max and the ratio of medians.
//
//   node bench/atelier_page_bench.mjs [--runs N] [--tool ZEMBO] [--atelier PAGE]
//
// --tool defaults to build/native/bin/zembo, --atelier to build/web/zembo-atelier.html.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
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
const runs = Number(option('--runs', '9'));
const tool = path.resolve(option('--tool', path.join(root, 'build/native/bin/zembo')));
const atelier = path.resolve(option('--atelier', path.join(root, 'build/web/zembo-atelier.html')));
const template = path.join(path.dirname(atelier), 'zembo-web.html');
const scratch = mkdtempSync(path.join(os.tmpdir(), 'zembo-atelier-bench-'));

// Said by the page itself: once it is ready (data-ready), the first frame's
// callback, then a task after it, which runs once that frame is painted.
const probe = `
  new MutationObserver((changes, observer) => {
    if (document.body && document.body.dataset.ready === 'yes') {
      observer.disconnect();
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => { window.__painted = performance.now(); };
        channel.port2.postMessage(0);
      });
    }
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-ready'] });`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
function say(label, values, base) {
  const ratio = base ? `  ${(median(values) / median(base)).toFixed(2)}x` : '';
  console.log(`${label.padEnd(44)} median ${median(values).toFixed(1)} ms  (min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)})${ratio}`);
}

const samplePage = path.join(scratch, 'capitales.html');
execFileSync(tool, ['build', path.join(root, 'examples', 'capitales'), '--web', '-o', samplePage], { stdio: 'ignore' });
const pictures = path.join(scratch, 'pictures255');
execFileSync('python3', [path.join(root, 'tests/e2e/make_fixture.py'), 'source', path.join(root, 'bench/quizzes/pictures255/quiz.toml'), pictures], { stdio: 'ignore' });

console.log('sizes');
for (const [label, file] of [['workshop page', atelier], ['player page template', template], ['capitales page', samplePage]]) {
  const size = statSync(file).size;
  console.log(`  ${label.padEnd(24)} ${String(size).padStart(9)} bytes  ${(size / statSync(template).size).toFixed(2)}x the template`);
}

const browser = await launchChromium();
try {
  async function paintTime(file) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    await page.addInitScript(probe);
    await page.goto(pathToFileURL(file).href);
    await page.waitForFunction(() => window.__painted !== undefined, null, { timeout: 60000 });
    const time = await page.evaluate(() => window.__painted);
    await context.close();
    return time;
  }
  const paints = { workshop: [], player: [] };
  for (let i = 0; i < runs; ++i) {
    paints.workshop.push(await paintTime(atelier));
    paints.player.push(await paintTime(samplePage));
  }
  console.log('first usable paint, from the navigation\'s start');
  say('  capitales page (player)', paints.player);
  say('  workshop page', paints.workshop, paints.player);

  // The core keeps what it made of each picture for the next check or build
  // (the page's check after the import has made it all): a first build is
  // timed on a fresh core, a rebuild after an edit on the page's own.
  async function pageBuilds() {
    const context = await browser.newContext();
    const page = await context.newPage();
    page.on('dialog', (dialog) => dialog.accept());
    await page.goto(pathToFileURL(atelier).href);
    await page.waitForSelector('body[data-ready=yes]', { timeout: 60000 });
    await page.setInputFiles('#import-folder', pictures);
    await page.waitForFunction(() => window.Atelier.work.media.size === 255, null, { timeout: 120000 });
    const times = await page.evaluate(async () => {
      const fresh = await zemboAtelierCore.loadCore();
      const once = (core) => {
        // New arrays, so that the core copies every file into its module again.
        const files = new Map();
        window.Atelier.files().forEach((bytes, name) => files.set(name, bytes.slice()));
        const start = performance.now();
        const built = core.buildExe(files);
        if (!built.bytes) throw new Error(JSON.stringify(built.problems.slice(0, 3)));
        return performance.now() - start;
      };
      const first = once(fresh);
      window.Atelier.work.source.title += ' !';
      return [first, once(window.Atelier.core)];
    });
    await context.close();
    return times;
  }
  const builds = { page: [], rebuild: [], tool: [], toolOneWorker: [] };
  const out = path.join(scratch, 'pictures255.exe');
  const timeTool = (env) => {
    const start = process.hrtime.bigint();
    execFileSync(tool, ['build', pictures, '-o', out], { stdio: 'ignore', env: { ...process.env, ...env } });
    return Number(process.hrtime.bigint() - start) / 1e6;
  };
  for (let i = 0; i < runs; ++i) {
    const [first, again] = await pageBuilds();
    builds.page.push(first);
    builds.rebuild.push(again);
    builds.tool.push(timeTool({}));
    builds.toolOneWorker.push(timeTool({ ZEMBO_WORKERS: '1' }));
  }
  console.log('building the exe of a 255-picture quiz');
  say('  zembo build', builds.tool);
  say('  zembo build, ZEMBO_WORKERS=1', builds.toolOneWorker, builds.tool);
  say('  in the workshop page, on a fresh core', builds.page, builds.tool);
  say('  in the workshop page, after an edit', builds.rebuild, builds.tool);
  console.log(`  first build in the page against zembo build with one worker: ${(median(builds.page) / median(builds.toolOneWorker)).toFixed(2)}x`);
} finally {
  await browser.close();
  rmSync(scratch, { recursive: true, force: true });
}
