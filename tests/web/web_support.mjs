// What the web tests share: their settings from CTest, and Debian's chromium
// driven by playwright-core (which downloads no browser of its own).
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
