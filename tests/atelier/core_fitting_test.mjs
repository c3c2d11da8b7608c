// Pictures are fitted to the same bits by the tool (glibc) and the workshop
// (Emscripten's libc): photos in every format the tool reads, larger than
// the box, one eight times it and more (averaged over blocks before the
// filter), and a reveal picture, built by both into the same exe and page;
// and the outcomes the core keeps between calls give the same bits.
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { checker, loadTestCore, readFolder, sameBytes, temporaryFolder, zembo } from './atelier_support.mjs';

const check = checker();
const work = temporaryFolder();
const quiz = path.join(work, 'photos');

// name, size, ffmpeg's extra options: grain and colour so that every
// filter tap and rounding counts.
const photos = [
  ['grand.jpg', '2200x1650', ['-q:v', '3']],
  ['paysage.jpg', '1024x700', ['-q:v', '6']],
  ['portrait.jpg', '600x1000', ['-q:v', '4']],
  ['carte.png', '900x640', []],
  ['anime.gif', '700x520', []],
  ['vieux.bmp', '640x480', []],
  ['revele.jpg', '800x800', ['-q:v', '5']],
];
spawnSync('mkdir', ['-p', quiz]);
for (const [name, size, extra] of photos) {
  const made = spawnSync('ffmpeg', ['-loglevel', 'error', '-y', '-f', 'lavfi', '-i', `testsrc2=size=${size}:rate=1`,
    '-vf', 'noise=alls=30:allf=t:all_seed=7', '-frames:v', '1', ...extra, path.join(quiz, name)]);
  check(made.status === 0, `ffmpeg makes ${name}: ${made.stderr}`);
}
const questions = photos.slice(0, 6).map(([name], i) =>
  `[[question]]\nanswers = ["photo ${i + 1}"]\npicture = "${name}"\nexplanation = "n° ${i + 1}"\n` +
  (i === 0 ? 'reveal_picture = "revele.jpg"\n' : ''));
writeFileSync(path.join(quiz, 'quiz.toml'),
  'title = "Photos"\nkind = "pictures"\nreveal = "text+picture"\n\n' + questions.join('\n'));

const core = await loadTestCore();
const files = readFolder(quiz);
const given = [...files.values()].reduce((n, bytes) => n + bytes.length, 0);
for (const workers of ['1', '4']) {
  const exePath = path.join(work, `photos-${workers}.exe`);
  check(zembo(['build', quiz, '-o', exePath], { env: { ZEMBO_WORKERS: workers } }).status === 0, 'zembo build');
  const exe = core.buildExe(files);
  check(exe.problems.length === 0 && sameBytes(exe.bytes, readFileSync(exePath)),
    `buildExe's fitted pictures are zembo build's with ZEMBO_WORKERS=${workers}`);
  check(exe.bytes && exe.bytes.length < given / 4, 'the photos were fitted, not stored as given');
}
// The core keeps each picture's outcome for the next check or build: the
// same again, and a picture's new bytes under its old name, as the tool gives.
check(sameBytes(core.buildExe(files).bytes, readFileSync(path.join(work, 'photos-1.exe'))), 'a second buildExe is the same');
writeFileSync(path.join(quiz, 'grand.jpg'), readFileSync(path.join(quiz, 'paysage.jpg')));
const swapped = path.join(work, 'swapped.exe');
check(zembo(['build', quiz, '-o', swapped]).status === 0, 'zembo build of the new photo');
check(sameBytes(core.buildExe(readFolder(quiz)).bytes, readFileSync(swapped)), 'a photo\'s new bytes are fitted anew');
const broken = new Map([...files, ['anime.gif', files.get('anime.gif').slice(0, 900)]]);
core.setLanguage('en');
const english = core.check(broken).find((p) => p.field === 'picture');
core.setLanguage('fr');
const french = core.check(broken).find((p) => p.field === 'picture');
check(english && french && english.what !== french.what && french.what.includes('anime.gif'),
  `a kept outcome speaks the language of the check: ${english?.what} / ${french?.what}`);
writeFileSync(path.join(quiz, 'grand.jpg'), files.get('grand.jpg'));

check(zembo(['build', quiz, '--web'], { cwd: work }).status === 0, 'zembo build --web');
const page = core.buildPage(files, { name: 'photos' });
check(sameBytes(page.bytes, readFileSync(path.join(work, 'photos.html'))), 'buildPage\'s pictures are zembo build --web\'s');
check.done();
