// Pictures are fitted to the same bits by the tool (glibc) and the workshop
// (Emscripten's libc): photos in every format the tool reads, larger than
// the box, one eight times it and more (averaged over blocks before the
// filter), and a reveal picture, built by both into the same exe and page.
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
check(zembo(['build', quiz, '--web'], { cwd: work }).status === 0, 'zembo build --web');
const page = core.buildPage(files, { name: 'photos' });
check(sameBytes(page.bytes, readFileSync(path.join(work, 'photos.html'))), 'buildPage\'s pictures are zembo build --web\'s');
check.done();
