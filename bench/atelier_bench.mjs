// Workshop benchmark (not a test): the exe of a quiz of 255 phone photos
// (bench/photo_bench.py's, made once into build/native/bench-photos) built
// by the workshop's core under node against `zembo build` of the same folder
// with ZEMBO_WORKERS=1 and with its default workers, interleaved, with
// medians, min and max, and their ratios; and the size of the core's module.
//
//     node bench/atelier_bench.mjs [RUNS]      (default 3; after scripts/build.sh)
//
// The core's time counts copying the photos into its memory, as the page's
// first build does.
import { spawnSync } from 'node:child_process';
import { linkSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const runs = Number(process.argv[2] || 3);
const tool = path.join(root, 'build', 'native', 'bin', 'zembo');
const stub = path.join(root, 'build', 'windows', 'bin', 'zembo-player.exe');
const wasm = path.join(root, 'build', 'web', 'zembo_atelier.wasm');

// The photos as photo_bench.py makes and keeps them.
const made = spawnSync('python3', ['-c', 'import pathlib, sys; sys.path.insert(0, "bench"); import photo_bench; ' +
  'print(photo_bench.photos(pathlib.Path("build/native/bench-photos")))'], { cwd: root, stdio: ['ignore', 'pipe', 'inherit'] });
if (made.status !== 0) throw new Error('photo_bench.py could not make the photos');
const photos = made.stdout.toString().trim();
const pictures = Array.from({ length: 255 }, (_, i) => `q${String(i + 1).padStart(3, '0')}.jpg`);
const work = mkdtempSync(path.join(os.tmpdir(), 'zembo-atelier-bench-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));
const quiz = path.join(work, 'photos');
spawnSync('mkdir', [quiz]);
for (const picture of pictures) linkSync(path.join(photos, picture), path.join(quiz, picture));
const toml = ['title = "Photos"', 'kind = "pictures"'];
pictures.forEach((picture, i) => toml.push('[[question]]', `answers = ["photo ${i + 1}"]`, `picture = "${picture}"`));
writeFileSync(path.join(quiz, 'quiz.toml'), toml.join('\n') + '\n');

const require = createRequire(import.meta.url);
const { loadCore } = require(path.join(root, 'tools', 'atelier', 'core.js'));
const core = await loadCore({ wasm, stub, playerPage: path.join(root, 'build', 'web', 'zembo-web.html') });

function buildWithTool(workers) {
  const env = { ...process.env };
  if (workers) env.ZEMBO_WORKERS = workers;
  else delete env.ZEMBO_WORKERS;
  const started = performance.now();
  const run = spawnSync(tool, ['build', quiz, '-o', path.join(work, 'tool.exe'), '--player', stub], { env });
  if (run.status !== 0) throw new Error(run.stderr.toString());
  return performance.now() - started;
}
function buildWithCore() {
  // Fresh arrays each run: the core copies them in, as on the page's first build.
  const files = new Map([['quiz.toml', new Uint8Array(readFileSync(path.join(quiz, 'quiz.toml')))]]);
  for (const picture of pictures) files.set(picture, new Uint8Array(readFileSync(path.join(quiz, picture))));
  const started = performance.now();
  const exe = core.buildExe(files);
  const elapsed = performance.now() - started;
  if (!exe.bytes || !Buffer.from(exe.bytes).equals(readFileSync(path.join(work, 'tool.exe'))))
    throw new Error('the core\'s exe is not the tool\'s: ' + JSON.stringify(exe.problems.slice(0, 3)));
  return elapsed;
}

const cases = [['zembo build, ZEMBO_WORKERS=1', () => buildWithTool('1')],
  ['zembo build, default workers', () => buildWithTool('')], ['core.buildExe under node', buildWithCore]];
const times = cases.map(() => []);
for (let r = 0; r < runs; ++r) cases.forEach(([, run], i) => times[i].push(run()));
const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
const photoBytes = pictures.reduce((n, p) => n + statSync(path.join(quiz, p)).size, 0);
console.log(`255 photos, ${(photoBytes / 1e6).toFixed(0)} MB; ${runs} runs, interleaved`);
cases.forEach(([label], i) => console.log(`${label.padEnd(32)} median ${(median(times[i]) / 1000).toFixed(2)} s ` +
  `(min ${(Math.min(...times[i]) / 1000).toFixed(2)}, max ${(Math.max(...times[i]) / 1000).toFixed(2)})`));
const core1 = median(times[2]) / median(times[0]), coreN = median(times[2]) / median(times[1]);
console.log(`core / one worker: ${core1.toFixed(2)}; core / default workers: ${coreN.toFixed(2)}`);
console.log(`core module: ${statSync(wasm).size} bytes; the workshop page: ${statSync(path.join(root, 'build', 'web', 'zembo-atelier.html')).size} bytes`);
