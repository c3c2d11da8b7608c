// The web player's boundary with its judge, declared once: the bare
// WebAssembly module instantiated, its constants (numbering, limits, colours,
// field numbers, the judgement record's fields) read from it, and texts
// carried both ways as Windows-1252 bytes in its memory. The board's script
// (player.js, after this one in the page) reaches the judge only through
// what zemboJudge.load gives.
const zemboJudge = (function () {
  'use strict';

  // Windows-1252 both ways: the decoder is the browser's, the encoder its inverse.
  const decoder = new TextDecoder('windows-1252');
  // Every byte of the code page is one UTF-16 unit: one decode gives them all.
  const encodeTable = new Map();
  const codePage = decoder.decode(Uint8Array.from({ length: 256 }, (_, b) => b));
  for (let b = 0; b < 256; ++b) encodeTable.set(codePage[b], b);
  // Typed text is taken in its composed form first: "e" and a combining grave
  // accent, as some systems paste it, is the one letter è of the code page.
  let limit = 0;  // the longest text, from the judge's constants
  function encode(text, longest = limit) {
    const out = [];
    for (const ch of text.normalize('NFC')) {
      if (out.length >= longest) break;
      const b = encodeTable.get(ch);
      out.push(b === undefined || b === 0 ? 0x3f : b);
    }
    return new Uint8Array(out);
  }
  // A text as the judge and the sheet hold it.
  const canonical = (text) => decoder.decode(encode(text));

  // The browser's own decoder where it has one: for the judge's module,
  // which the board waits for, it saves milliseconds over the loop.
  function base64Bytes(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // The judge's module comes packed (make_page.py's pack: its size, then
  // runs of literal bytes each followed by a copy of earlier output), a third
  // of the page's template saved. Unpacked in one go, since the board waits
  // on it: a stream would hold the module's compile back by a few tasks, and
  // a Huffman decoder, run once, costs milliseconds before it is compiled.
  function unpack(input) {
    const fail = () => { throw new Error('le module du juge est endommag\u00e9'); };
    if (input.length < 3) fail();
    const out = new Uint8Array(input[0] | (input[1] << 8) | (input[2] << 16));
    let at = 3, size = 0;
    // A length of 15 goes on in the bytes after it, 255 meaning more.
    const longer = (n) => {
      for (let more = 255; n >= 15 && more === 255; n += more) {
        if (at >= input.length) fail();
        more = input[at++];
      }
      return n;
    };
    while (at < input.length) {
      const token = input[at++];
      const literals = longer(token >> 4);
      if (at + literals > input.length || size + literals > out.length) fail();
      out.set(input.subarray(at, at + literals), size);
      at += literals;
      size += literals;
      if (at === input.length) break;
      if (at + 2 > input.length) fail();
      const distance = input[at] | (input[at + 1] << 8);
      at += 2;
      let length = longer(token & 15) + 4;
      if (!distance || distance > size || size + length > out.length) fail();
      if (length <= distance) {
        out.copyWithin(size, size - distance, size - distance + length);
        size += length;
      } else {
        for (; length > 0; --length, ++size) out[size] = out[size - distance];
      }
    }
    if (size !== out.length) fail();
    return out;
  }

  function importsOf(module) {
    const imports = {};
    for (const entry of WebAssembly.Module.imports(module)) {
      imports[entry.module] = imports[entry.module] || {};
      imports[entry.module][entry.name] = () => { throw new Error('judge called ' + entry.name); };
    }
    return imports;
  }

  // The judge from its module's bytes (base64): a bare WebAssembly module,
  // whose one import is never reached. Compiled at once where the browser
  // allows it (a millisecond for this small module): awaiting a compile
  // leaves the board unbuilt for as long as the page's other tasks take.
  // Null when the browser refuses it (a RangeError: it compiles modules of
  // this size on the main thread only asynchronously).
  function loadNow(wasmBase64) {
    let instance;
    try {
      const module = new WebAssembly.Module(unpack(base64Bytes(wasmBase64)));
      instance = new WebAssembly.Instance(module, importsOf(module));
    } catch (err) {
      if (err instanceof RangeError) return null;
      throw err;
    }
    return judgeOf(instance);
  }
  async function load(wasmBase64) {
    const module = await WebAssembly.compile(unpack(base64Bytes(wasmBase64)));
    return judgeOf(await WebAssembly.instantiate(module, importsOf(module)));
  }

  function judgeOf(instance) {
    const e = instance.exports;
    if (e._initialize) e._initialize();
    const heap = () => new Uint8Array(e.memory.buffer);
    const readText = (pointer) => {
      const bytes = heap();
      let end = pointer;
      while (bytes[end] !== 0) ++end;
      return decoder.decode(bytes.subarray(pointer, end));
    };
    const K = JSON.parse(readText(e.web_constants()));
    limit = K.maxTextLength;
    // The module's memory is fixed: an allocation it cannot make gives 0,
    // where its own data lives, and nothing may be written there.
    const allocate = (size) => {
      const pointer = e.web_alloc(size);
      if (!pointer) throw new Error('la m\u00e9moire du juge est pleine');
      return pointer;
    };
    const scratch = allocate(K.maxTextLength + 1);
    const withBytes = (bytes, use) => {
      const pointer = allocate(bytes.length + 1);
      heap().set(bytes, pointer);
      heap()[pointer + bytes.length] = 0;
      try { return use(pointer, bytes.length); } finally { e.web_free(pointer); }
    };
    const putText = (text) => {
      const bytes = encode(text);
      heap().set(bytes, scratch);
      heap()[scratch + bytes.length] = 0;
      return scratch;
    };
    // count zero-terminated texts one after the other.
    const readTexts = (pointer, count) => {
      const bytes = heap();
      const texts = [];
      let at = pointer;
      for (let i = 0; i < count; ++i) {
        let end = at;
        while (bytes[end] !== 0) ++end;
        texts.push(decoder.decode(bytes.subarray(at, end)));
        at = end + 1;
      }
      return texts;
    };
    // A judgement's record: K.judgement's fields.
    const readRecord = (pointer) => {
      const texts = readTexts(pointer, K.judgement.length);
      return Object.fromEntries(K.judgement.map((name, i) => [name, texts[i]]));
    };
    return {
      constants: K,
      encode,
      canonical,
      decode: (bytes) => decoder.decode(bytes),
      load(definition, codes) {
        return withBytes(definition, (d, dn) => withBytes(codes, (c, cn) => e.web_load(d, dn, c, cn)));
      },
      loadExtensions: (block) => withBytes(block, (p, n) => e.web_load_extensions(p, n)),
      // The blocks as the exe stores them (no extensions: an empty block),
      // decoded by the judge: -1 when the definition or the codes do not decode.
      loadStored(definition, codes, extensions) {
        return withBytes(definition, (d, dn) => withBytes(codes, (c, cn) =>
          withBytes(extensions, (x, xn) => e.web_load_stored(d, dn, c, cn, x, xn))));
      },
      number: (field) => e.web_number(field),
      text: (field, index) => readText(e.web_text(field, index || 0)),
      // The box judged with its new text; the judgement's record.
      check: (id, text) => readRecord(e.web_check(id, putText(text))),
      header: () => readRecord(e.web_header()),
      // F1: the ids of the unsolved boxes that text typed in box id is right for.
      fill: (id, text) => Array.from({ length: e.web_fill(id, putText(text)) }, (_, n) => e.web_filled(n)),
      // An answer sheet's line for each box, as the exe reads its sheet.
      sheetLines: (bytes) => withBytes(bytes, (p, n) => readTexts(e.web_sheet_lines(p, n), e.web_number(K.numberField.boxes))),
    };
  }

  return { load, loadNow, base64Bytes, unpack };
})();
