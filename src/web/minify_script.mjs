// Minifies the page's joined script (standard input to standard output) with
// terser, a devDependency that scripts/setup.sh installs: every page carries
// the script, so its names and spaces are bytes each quiz pays for.
import { readFileSync } from 'node:fs';
import { minify } from 'terser';

const source = readFileSync(0, 'utf8');
// The script's globals (zemboJudge and the others) stay as they are named:
// the scripts reach one another through them.
const result = await minify(source, { ecma: 2020, compress: { passes: 2 }, mangle: true, format: { comments: false } });
process.stdout.write(result.code);
