// zembo atelier OUT.html: a copy of the workshop page the tool finds beside
// it or in its build's web tree, the page itself never written over, and a
// clear error when there is none to copy.
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { checker, requireEnv, sameBytes, temporaryFolder, tool, zembo } from './atelier_support.mjs';

const check = checker();
const work = temporaryFolder();
const built = path.join(requireEnv('ZEMBO_WEB_BUILD'), 'zembo-atelier.html');
const before = statSync(built).mtimeMs;

const out = path.join(work, 'mon atelier.html');
const run = zembo(['atelier', out]);
check(run.status === 0 && sameBytes(readFileSync(out), readFileSync(built)), `the copy is the built page: ${run.stderr}`);
check(run.stdout.includes(out) && run.stdout.includes('navigateur'), `it says where, in French: ${run.stdout}`);

const itself = zembo(['atelier', built]);
check(itself.status === 1 && itself.stderr.includes('elle-même') && statSync(built).mtimeMs === before,
  `the page itself is refused and left as it was: ${itself.stderr}`);

// A tool with no page beside it, run outside any repository.
const lone = path.join(work, 'zembo');
copyFileSync(tool(), lone);
spawnSync('chmod', ['+x', lone]);
const missing = spawnSync(lone, ['--lang', 'fr', 'atelier', 'x.html'], { cwd: work });
check(missing.status === 1 && missing.stderr.toString().includes('zembo-atelier.html est introuvable') &&
      !existsSync(path.join(work, 'x.html')), `a missing page is said: ${missing.stderr}`);
check.done();
