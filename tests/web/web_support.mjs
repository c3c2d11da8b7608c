// What the web tests share: their settings from CTest, the page's constants
// as the native tree wrote them, and Debian's chromium driven by
// playwright-core (which downloads no browser of its own).
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

export function requireEnv(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; run the web tests through ctest in build/web`);
  return value;
}

export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.ZEMBO_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
}

// The numbers and colours the judge gives the page (bin/zembo-constants.json).
export function pageConstants() {
  return JSON.parse(readFileSync(path.join(requireEnv('ZEMBO_NATIVE_BUILD'), 'bin', 'zembo-constants.json'), 'utf8'));
}

// A constants colour as the browser's computed style spells it.
export const cssColour = ([red, green, blue]) => `rgb(${red}, ${green}, ${blue})`;

// Windows-1252 bytes of a text, "?" for what the code page lacks.
const decoder = new TextDecoder('windows-1252');
const encodeTable = new Map();
for (let b = 1; b < 256; ++b) encodeTable.set(decoder.decode(Uint8Array.of(b)), b);
export const cp1252 = (text) => Uint8Array.from(Array.from(text, (c) => encodeTable.get(c) ?? 0x3f));

// A built page opened in a new tab of the context, once it says it is ready;
// page.outside lists every request that left the file.
export async function openPage(context, file, onError) {
  const page = await context.newPage();
  const outside = [];
  page.on('request', (request) => { if (!/^(file|data|blob):/.test(request.url())) outside.push(request.url()); });
  page.on('pageerror', onError);
  await page.goto(pathToFileURL(file).href);
  await page.waitForSelector('body[data-ready=yes]', { timeout: 10000 });
  page.outside = outside;
  return page;
}

// Box k emptied and typed into, as a person does it.
export async function typeInto(page, k, text) {
  await page.locator('#box' + k).click();
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  if (text) await page.keyboard.type(text);
}

// A test's checks: each one that fails is said at once and counted; done()
// ends the run, failed when any did.
export function checks() {
  let failures = 0;
  const expect = (ok, what) => {
    if (ok) return;
    ++failures;
    console.log('FAIL ' + what);
  };
  const same = (actual, wanted, what) =>
    expect(actual === wanted, `${what}: expected ${JSON.stringify(wanted)}, got ${JSON.stringify(actual)}`);
  const done = (passed) => {
    console.log(failures ? `${failures} failure(s)` : passed);
    process.exit(failures ? 1 : 0);
  };
  return { expect, same, done };
}
