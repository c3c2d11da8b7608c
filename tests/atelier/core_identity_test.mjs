// The workshop's core gives the tool's bytes: for each sample quiz, the exe
// of zembo build, the page of zembo build --web, and a stored zip of what
// zembo dump writes for that exe; a built exe and page (of both forms) read
// back give dump's files; the form's model written back is dump's quiz.toml.
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import {
  checker, examples, loadTestCore, readFolder, root, sameBytes, storedZipEntries, temporaryFolder, zembo,
} from './atelier_support.mjs';

const check = checker();
const core = await loadTestCore();
const work = temporaryFolder();
const sameFiles = (a, b) => a.size === b.size && [...a].every(([name, bytes]) => sameBytes(bytes, b.get(name)));

for (const name of examples) {
  const dir = path.join(root(), 'examples', name);
  const files = readFolder(dir);
  const exePath = path.join(work, name + '.exe');
  check(zembo(['build', dir, '-o', exePath]).status === 0, `${name}: zembo build`);
  check(zembo(['build', dir, '--web'], { cwd: work }).status === 0, `${name}: zembo build --web`);
  const dumped = path.join(work, name + '-dump');
  check(zembo(['dump', exePath, dumped]).status === 0, `${name}: zembo dump`);
  const toolExe = new Uint8Array(readFileSync(exePath));
  const toolPage = new Uint8Array(readFileSync(path.join(work, name + '.html')));
  const dumpFiles = readFolder(dumped);

  const exe = core.buildExe(files);
  check(exe.problems.length === 0 && sameBytes(exe.bytes, toolExe), `${name}: buildExe gives zembo build's exe`);
  const page = core.buildPage(files, { name });
  check(page.problems.length === 0 && sameBytes(page.bytes, toolPage), `${name}: buildPage gives zembo build --web's page`);
  const zip = core.buildSourceZip(files);
  const entries = zip.bytes ? storedZipEntries(zip.bytes) : new Map();
  check(sameFiles(entries, dumpFiles), `${name}: buildSourceZip holds dump's files`);
  check([...entries.keys()][0] === 'quiz.toml', `${name}: the zip's first entry is quiz.toml`);

  // A video quiz's page carries its web clips in place of the AVIs: each
  // form is read back as dump reads that form.
  const pageDumped = path.join(work, name + '-page-dump');
  check(zembo(['dump', path.join(work, name + '.html'), pageDumped]).status === 0, `${name}: zembo dump of the page`);
  for (const [form, bytes, dumpedFiles] of [['exe', toolExe, dumpFiles], ['page', toolPage, readFolder(pageDumped)]]) {
    const back = core.importQuiz(name + '.' + form, bytes);
    check(back.problems.length === 0 && sameFiles(back.files, dumpedFiles),
      `${name}: importQuiz of the ${form} gives dump's files`);
  }
  const model = core.sourceOf(dumpFiles);
  check(model.problems.length === 0 && core.tomlOf(model.source) === new TextDecoder().decode(dumpFiles.get('quiz.toml')),
    `${name}: tomlOf(sourceOf(dump)) is dump's quiz.toml`);
}

// Pages of the older form carry their blocks decoded, with no "stored"
// flag: made here from the tool's page with the tool's own codec.
function olderForm(html) {
  const open = 'id="quiz-data">';
  const start = html.indexOf(open) + open.length, end = html.indexOf('</script>', start);
  const data = JSON.parse(html.slice(start, end));
  delete data.stored;
  for (const key of ['definition', 'codes', 'extensions']) {
    if (!data[key]) continue;
    const block = path.join(work, 'block'), plain = path.join(work, 'plain');
    writeFileSync(block, Buffer.from(data[key], 'base64'));
    check(zembo(['lzw', 'decode', block, plain]).status === 0, `zembo lzw decode of the ${key} block`);
    data[key] = readFileSync(plain).toString('base64');
  }
  return html.slice(0, start) + JSON.stringify(data).replace(/</g, '\\u003c') + html.slice(end);
}

for (const name of ['capitales', 'drapeaux']) {
  const oldPage = path.join(work, name + '-old.html');
  writeFileSync(oldPage, olderForm(readFileSync(path.join(work, name + '.html'), 'utf8')));
  const dumped = path.join(work, name + '-old-dump');
  check(zembo(['dump', oldPage, dumped]).status === 0, `${name}: dump reads the older page`);
  const back = core.importQuiz(name + '-old.html', new Uint8Array(readFileSync(oldPage)));
  check(back.problems.length === 0 && sameFiles(back.files, readFolder(dumped)) &&
        sameFiles(back.files, readFolder(path.join(work, name + '-dump'))),
  `${name}: importQuiz of the older page gives dump's files, those of the exe`);
}
check.done();
