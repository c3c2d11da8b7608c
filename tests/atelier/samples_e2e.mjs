// The four samples made from scratch in the workshop, through its own
// controls (typing, choosing files), then downloaded: the exe and the page
// are byte for byte what `zembo build` makes of examples/, the source .zip
// holds what `zembo dump` writes for that exe. The preview plays the quiz
// and keeps nothing typed in it; the work survives a reload, pictures
// included. The exes are left in build/web/atelier/downloads for the Wine test.
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import {
  checker, downloadOf, launchChromium, makeSample, openAtelier, outDir, readFolder, root, runTool, sameBytes, samples, settled, storedZipEntries,
  temporaryFolder,
} from './page_support.mjs';

const expect = checker();
const downloads = outDir('downloads');
const scratch = temporaryFolder();

const toolMade = new Map();
function toolBuilds(name, pageName) {
  const key = name + '/' + pageName;
  if (!toolMade.has(key)) toolMade.set(key, buildWithTool(name, pageName));
  return toolMade.get(key);
}

function buildWithTool(name, pageName) {
  const dir = path.join(root, 'examples', name);
  const exe = path.join(scratch, name + '.exe');
  const page = path.join(scratch, pageName);
  runTool('build', dir, '-o', exe);
  runTool('build', dir, '--web', '-o', page);
  const dumped = path.join(scratch, name + '-dump');
  runTool('dump', exe, dumped);
  return { exe: readFileSync(exe), page: readFileSync(page), source: readFolder(dumped) };
}

async function compareDownloads(page, name, tag) {
  const exe = await downloadOf(page, '#build-exe');
  const html = await downloadOf(page, '#build-page');
  const zip = await downloadOf(page, '#build-zip');
  const tool = toolBuilds(name, html.name);
  expect(sameBytes(exe.bytes, tool.exe), `${tag}: the exe is zembo build's, byte for byte (${exe.bytes.length} against ${tool.exe.length} bytes)`);
  expect(sameBytes(html.bytes, tool.page), `${tag}: the page is zembo build --web's, byte for byte (${html.bytes.length} against ${tool.page.length} bytes)`);
  const entries = storedZipEntries(new Uint8Array(zip.bytes));
  expect([...entries.keys()].sort().join() === [...tool.source.keys()].sort().join(), `${tag}: the .zip holds what zembo dump writes (${[...entries.keys()]} against ${[...tool.source.keys()]})`);
  for (const [file, bytes] of tool.source) {
    expect(entries.has(file) && sameBytes(entries.get(file), bytes), `${tag}: the .zip's ${file} is zembo dump's`);
  }
  for (const [download, extension] of [[exe, 'exe'], [html, 'html'], [zip, 'zip']]) {
    expect(download.name.endsWith('.' + extension) && download.name.length > extension.length + 1, `${tag}: the ${extension} is named from the title (got "${download.name}")`);
  }
  return exe;
}

// What is typed in the preview is not kept: once rebuilt, its box is empty
// again; and the rebuilt player does not take the focus from the form.
async function previewKeepsNothing(page, tag) {
  const frame = page.frameLocator('#preview');
  await frame.locator('body[data-ready=yes]').waitFor({ timeout: 20000 });
  await frame.locator('#box1').fill('Paris');
  expect(await frame.locator('#box1').inputValue() === 'Paris', `${tag}: the preview takes an answer`);
  await page.locator('#f-author').pressSequentially('!');
  await settled(page);
  await frame.locator('body[data-ready=yes]').waitFor({ timeout: 20000 });
  expect(await frame.locator('#box1').inputValue() === '', `${tag}: the rebuilt preview has kept nothing that was typed in it`);
  await page.waitForTimeout(300);
  const focused = await page.evaluate(() => document.activeElement.id);
  expect(focused === 'f-author', `${tag}: the rebuilt preview leaves the focus in the field being typed in (got "${focused}")`);
  await page.locator('#f-author').press('Backspace');
  await settled(page);
}

const browser = await launchChromium();
try {
  for (const name of samples) {
    const { context, page } = await openAtelier(browser, expect);
    const tag = name;
    await makeSample(page, path.join(root, 'examples', name));
    const problems = await page.locator('#check-list li.problem').allTextContents();
    expect(problems.length === 0, `${tag}: no problem once made (got ${problems.join(' | ')})`);
    const exe = await compareDownloads(page, name, tag);
    writeFileSync(path.join(downloads, name + '.exe'), exe.bytes);
    const boxes = await page.frameLocator('#preview').locator('input.box, .box input, input[id^=box]').count();
    expect(boxes > 0, `${tag}: the preview shows the quiz's boxes`);
    if (name === 'capitales') await previewKeepsNothing(page, tag);
    if (name === 'drapeaux') {
      await page.reload();
      await page.waitForSelector('body[data-ready=yes]');
      const title = await page.inputValue('#f-title');
      expect(title === "Drapeaux d'Europe", `${tag}: the title is kept across a reload (got "${title}")`);
      expect(await page.locator('#question-list > li').count() === 6, `${tag}: the six questions are kept across a reload`);
      await compareDownloads(page, name, `${tag} after a reload`);
    }
    expect(page.outside.length === 0, `${tag}: nothing was asked of the network (${page.outside})`);
    await context.close();
  }
} finally {
  await browser.close();
}
expect.done();
