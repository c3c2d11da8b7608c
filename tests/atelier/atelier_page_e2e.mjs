// The assembled workshop page in Chromium: its policy allows no request and
// exactly the preview frame, its inline core builds the tool's exe and page
// from files the page holds, and that page plays in a blob: frame beside it.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium } from '../web/web_support.mjs';
import { checker, readFolder, requireEnv, root, sameBytes, temporaryFolder, zembo } from './atelier_support.mjs';

const check = checker();
const work = temporaryFolder();
const atelier = path.join(requireEnv('ZEMBO_WEB_BUILD'), 'zembo-atelier.html');
const html = readFileSync(atelier, 'utf8');
const policy = html.match(/http-equiv="Content-Security-Policy" content="([^"]*)"/)[1].replace(/&#x27;|&#39;/g, "'");
check(/default-src 'none'/.test(policy) && /frame-src blob:(;|$)/.test(policy) && !/connect-src|unsafe-eval'/.test(policy.replace("'wasm-unsafe-eval'", '')),
  `the policy forbids every request and allows the blob: preview: ${policy}`);

const browser = await launchChromium();
const page = await browser.newPage();
const outside = [];
const errors = [];
page.on('request', (request) => { if (!/^(file|data|blob):/.test(request.url())) outside.push(request.url()); });
page.on('pageerror', (error) => errors.push(error.message));
page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
await page.goto(pathToFileURL(atelier).href);

for (const name of ['capitales', 'drapeaux']) {
  const dir = path.join(root(), 'examples', name);
  check(zembo(['build', dir, '-o', path.join(work, name + '.exe')]).status === 0, 'zembo build');
  check(zembo(['build', dir, '--web'], { cwd: work }).status === 0, 'zembo build --web');
  const files = [...readFolder(dir)].map(([file, bytes]) => [file, Buffer.from(bytes).toString('base64')]);
  const built = await page.evaluate(async ({ files, name }) => {
    const bytesOf = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const base64 = (bytes) => { let s = ''; for (const b of bytes) s += String.fromCharCode(b); return btoa(s); };
    const core = await zemboAtelierCore.loadCore();
    const quiz = new Map(files.map(([file, b64]) => [file, bytesOf(b64)]));
    const exe = core.buildExe(quiz), built = core.buildPage(quiz, { name });
    const frame = document.createElement('iframe');
    frame.src = URL.createObjectURL(new Blob([built.bytes], { type: 'text/html' }));
    frame.name = 'preview-' + name;
    document.body.append(frame);
    return { exe: base64(exe.bytes), page: base64(built.bytes) };
  }, { files, name });
  check(sameBytes(Buffer.from(built.exe, 'base64'), readFileSync(path.join(work, name + '.exe'))), `${name}: the page's core builds the tool's exe`);
  check(sameBytes(Buffer.from(built.page, 'base64'), readFileSync(path.join(work, name + '.html'))), `${name}: the page's core builds the tool's page`);
  // The frame takes its name once its blob: page starts loading.
  let preview = null;
  for (let tries = 0; tries < 100 && !preview; ++tries) {
    preview = page.frames().find((f) => f.name() === 'preview-' + name && f.url().startsWith('blob:'));
    if (!preview) await page.waitForTimeout(100);
  }
  const ready = await preview?.waitForSelector('body[data-ready=yes]', { timeout: 10000 }).then(() => true, () => false);
  check(ready, `${name}: the quiz page plays in the preview frame`);
}
check(outside.length === 0, `no request leaves the file: ${outside}`);
check(errors.length === 0, `no error in the page or its frames: ${errors}`);
await browser.close();
check.done();
