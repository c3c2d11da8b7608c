// Prints the judge's constants (its web_constants text) from its module
// (the path given), for the page template to carry: the page shows its first
// screen with them before its judge has run.
import { readFileSync } from 'node:fs';

const module = new WebAssembly.Module(readFileSync(process.argv[2]));
const imports = {};
for (const entry of WebAssembly.Module.imports(module)) {
  imports[entry.module] = imports[entry.module] || {};
  imports[entry.module][entry.name] = () => { throw new Error('judge called ' + entry.name); };
}
const e = new WebAssembly.Instance(module, imports).exports;
if (e._initialize) e._initialize();
const bytes = new Uint8Array(e.memory.buffer);
const at = e.web_constants();
const text = new TextDecoder('windows-1252').decode(bytes.subarray(at, bytes.indexOf(0, at)));
process.stdout.write(JSON.stringify(JSON.parse(text)));
