// Each sample page as low-vision pupils use it: at 400 % zoom (320 CSS px
// wide), with the browser's text doubled (a minimum font size, on a desktop
// and a phone), with motion reduced and in forced colours (Windows' high
// contrast, light and dark). Nothing is wider than the window, no text is
// cut, nothing moves when motion is reduced, frames stay in forced colours,
// axe-core finds nothing before and after a box is judged, and a screenshot
// of each is kept.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { axeViolations, buildPages, openPage, requireEnv, sampleSources, typeInto } from './web_support.mjs';

const out = path.join(requireEnv('ZEMBO_WEB_BUILD'), 'reflow');

let failures = 0;
function expect(ok, what) {
  if (!ok) {
    ++failures;
    console.log('FAIL ' + what);
  }
}

// What overflows the window or cuts its text: elements reaching past the
// right edge, text containers whose content is wider or taller than their
// box, answer boxes lower than their font, and the page's sideways scroll.
function layoutFaults() {
  const faults = [];
  const width = document.documentElement.clientWidth;
  const name = (el) => el.id ? '#' + el.id : el.tagName.toLowerCase() + (el.className ? '.' + String(el.className).split(' ').join('.') : '');
  if (document.scrollingElement.scrollWidth > width) faults.push(`the page scrolls sideways: ${document.scrollingElement.scrollWidth} > ${width}`);
  for (const el of document.body.querySelectorAll('*')) {
    const style = getComputedStyle(el);
    if (style.display === 'none' || style.visibility === 'hidden' || el.closest('[hidden]')) continue;
    const rect = el.getBoundingClientRect();
    if (rect.width === 0 && rect.height === 0) continue;
    if (rect.right > width + 0.5 || rect.left < -0.5) faults.push(`${name(el)} spans ${Math.round(rect.left)}..${Math.round(rect.right)} of ${width}`);
    const fontSize = parseFloat(style.fontSize);
    if (el.tagName === 'INPUT') {
      if (el.clientHeight + 0.5 < fontSize * 1.1) faults.push(`${name(el)} is ${el.clientHeight} px high for ${fontSize} px text`);
      continue;
    }
    const hasText = Array.from(el.childNodes).some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim());
    if (!hasText) continue;
    const said = `${name(el)} cuts its text "${el.textContent.trim().slice(0, 30)}"`;
    if (el.scrollWidth > el.clientWidth + 1) faults.push(`${said}: ${el.scrollWidth} > ${el.clientWidth} wide`);
    // Chromium counts the font's whole ascent and descent as overflow: a line a little lower than its font cuts nothing.
    if (el.scrollHeight > el.clientHeight + Math.max(1, 0.15 * fontSize)) faults.push(`${said}: ${el.scrollHeight} > ${el.clientHeight} high`);
  }
  return faults;
}

// With motion reduced: whatever moves on the page (an animation, a
// transition, smooth scrolling).
function motionFaults() {
  const faults = [];
  const seconds = (list) => Math.max(...list.split(',').map((t) => parseFloat(t) || 0));
  if (getComputedStyle(document.documentElement).scrollBehavior === 'smooth') faults.push('scrolling is smooth');
  for (const el of document.querySelectorAll('*')) {
    const style = getComputedStyle(el);
    if (style.animationName !== 'none' && seconds(style.animationDuration) > 0) faults.push(`${el.tagName} ${el.id} is animated`);
    if (seconds(style.transitionDuration) > 0) faults.push(`${el.tagName} ${el.id} has a transition`);
  }
  return faults;
}

// In forced colours: the mode on, and every frame the board draws still drawn.
function forcedColourFaults() {
  const faults = [];
  if (!matchMedia('(forced-colors: active)').matches) return ['forced colours are not on'];
  for (const el of document.querySelectorAll('#header, .box, .verdict, .question, .picture, video')) {
    const style = getComputedStyle(el);
    if (style.borderBottomStyle === 'none' || parseFloat(style.borderBottomWidth) < 1) faults.push(`${el.id || el.className} lost its frame`);
  }
  return faults;
}

// Every row laid out, so that the checks see the whole board.
const everyRow = '.list-row { content-visibility: visible !important; }';

// One page in one setting: its faults, axe's, and what more the setting asks;
// then, with box 1 judged wrong, axe again (the verdict's word must read).
async function checkLayout(context, tag, file, moreFaults) {
  const page = await openPage(context, file, (error) => expect(false, `${tag}: page error ${error.message}`));
  await page.addStyleTag({ content: everyRow });
  for (const fault of (await page.evaluate(layoutFaults)).slice(0, 8)) expect(false, `${tag}: ${fault}`);
  if (moreFaults) for (const fault of (await page.evaluate(moreFaults)).slice(0, 8)) expect(false, `${tag}: ${fault}`);
  for (const violation of await axeViolations(page)) expect(false, `${tag}: ${violation}`);
  await typeInto(page, 1, 'zzzz');
  await page.keyboard.press('Enter');
  const verdict = await page.locator('#verdict1').textContent();
  expect(verdict === 'FAUX', `${tag}: a wrong answer says ${verdict}`);
  for (const violation of await axeViolations(page)) expect(false, `${tag}: judged, ${violation}`);
  await page.screenshot({ path: path.join(out, tag.replace(/[^a-z0-9-]+/gi, '_') + '.png'), fullPage: true });
  await page.close();
}

const pages = buildPages(sampleSources(), out, (what) => expect(false, what));

const launch = { executablePath: process.env.ZEMBO_CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] };
// 400 % of a 1280 px window, as a phone and as a desktop zoomed in.
// Then motion reduced and forced colours, on a desktop and a phone.
const settings = [
  ['zoom 400 %', { viewport: { width: 320, height: 256 }, deviceScaleFactor: 4 }],
  ['phone 320 px', { viewport: { width: 320, height: 640 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }],
  ['reduced motion', { viewport: { width: 1000, height: 700 }, reducedMotion: 'reduce' }, motionFaults],
  ['forced colours', { viewport: { width: 1000, height: 700 }, forcedColors: 'active' }, forcedColourFaults],
  ['forced colours phone', { viewport: { width: 390, height: 844 }, forcedColors: 'active', colorScheme: 'dark' }, forcedColourFaults],
];
const browser = await chromium.launch(launch);
for (const [caseName, options, moreFaults] of settings) {
  const context = await browser.newContext({ ...options, bypassCSP: true });
  for (const [name, , file] of pages) await checkLayout(context, `${name} ${caseName}`, file, moreFaults);
  await context.close();
}
await browser.close();

// The browser's text made larger: its minimum font size, which scales
// every text the page sizes in pixels too.
const profile = mkdtempSync(path.join(os.tmpdir(), 'zembo-text-'));
mkdirSync(path.join(profile, 'Default'));
writeFileSync(path.join(profile, 'Default', 'Preferences'), JSON.stringify({ webkit: { webprefs: { minimum_font_size: 22, minimum_logical_font_size: 22, default_font_size: 32 } } }));
for (const [caseName, viewport] of [['text doubled', { width: 1000, height: 700 }], ['text doubled 320 px', { width: 320, height: 640 }]]) {
  const context = await chromium.launchPersistentContext(profile, { ...launch, viewport, bypassCSP: true });
  for (const [name, , file] of pages) await checkLayout(context, `${name} ${caseName}`, file);
  await context.close();
}
rmSync(profile, { recursive: true, force: true });

console.log(failures ? `${failures} failures` : 'every sample page reflows');
process.exit(failures ? 1 : 0);
