// What the web tests share: their settings from CTest, the page's constants
// as the native tree wrote them, and Debian's chromium driven by
// playwright-core (which downloads no browser of its own).
import { readFileSync } from 'node:fs';
import path from 'node:path';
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
