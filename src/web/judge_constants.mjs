// The judge's module instantiated bare, as the page does (its one import
// throws), for the tools and tests that run it under node. Run as a script
// with the module's path, it prints the judge's constants (its web_constants
// text), which the page template carries: the page shows its first screen
// with them before its judge has run.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export async function judgeExports(wasm) {
  const module = await WebAssembly.compile(wasm);
  const imports = {};
  for (const entry of WebAssembly.Module.imports(module)) {
    imports[entry.module] = imports[entry.module] || {};
    imports[entry.module][entry.name] = () => { throw new Error('the judge called ' + entry.name); };
  }
  const e = (await WebAssembly.instantiate(module, imports)).exports;
  if (e._initialize) e._initialize();
  return e;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const e = await judgeExports(readFileSync(process.argv[2]));
  const bytes = new Uint8Array(e.memory.buffer);
  const at = e.web_constants();
  const text = new TextDecoder('windows-1252').decode(bytes.subarray(at, bytes.indexOf(0, at)));
  process.stdout.write(JSON.stringify(JSON.parse(text)));
}
