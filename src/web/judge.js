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
  const encodeTable = new Map();
  for (let b = 0; b < 256; ++b) encodeTable.set(decoder.decode(new Uint8Array([b])), b);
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

  // The judge's module comes deflated (raw DEFLATE), a third of the page's
  // template saved; inflated here in one go, since a stream would leave the
  // board waiting on tasks before the module could compile.
  function inflate(input) {
    let out = new Uint8Array(input.length * 3);
    let size = 0, at = 0, buffer = 0, held = 0;
    const fail = () => { throw new Error('le module du juge est endommag\u00e9'); };
    const bits = (n) => {
      while (held < n) {
        if (at >= input.length) fail();
        buffer |= input[at++] << held;
        held += 8;
      }
      const value = buffer & ((1 << n) - 1);
      buffer >>>= n;
      held -= n;
      return value;
    };
    const room = (n) => {
      if (size + n <= out.length) return;
      const grown = new Uint8Array(Math.max(out.length * 2, size + n));
      grown.set(out.subarray(0, size));
      out = grown;
    };
    // A canonical Huffman code from its lengths: how many codes of each
    // length, and the symbols in code order.
    const code = (lengths) => {
      const count = new Uint16Array(16), next = new Uint16Array(16), symbol = new Uint16Array(lengths.length);
      for (const length of lengths) ++count[length];
      count[0] = 0;
      for (let n = 1; n < 16; ++n) next[n] = next[n - 1] + count[n - 1];
      lengths.forEach((length, s) => { if (length) symbol[next[length]++] = s; });
      return [count, symbol];
    };
    const symbolOf = ([count, symbol]) => {
      let value = 0, first = 0, index = 0;
      for (let n = 1; n < 16; ++n) {
        value |= bits(1);
        if (value - first < count[n]) return symbol[index + value - first];
        index += count[n];
        first = (first + count[n]) << 1;
        value <<= 1;
      }
      return fail();
    };
    const lengthBase = [], lengthExtra = [], distanceBase = [], distanceExtra = [];
    for (let s = 0, base = 3; s < 28; base += 1 << lengthExtra[s++]) {
      lengthBase.push(base);
      lengthExtra.push(s < 8 ? 0 : (s >> 2) - 1);
    }
    lengthBase.push(258);
    lengthExtra.push(0);
    for (let s = 0, base = 1; s < 30; base += 1 << distanceExtra[s++]) {
      distanceBase.push(base);
      distanceExtra.push(s < 4 ? 0 : (s >> 1) - 1);
    }
    const order = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];
    let last = 0;
    while (!last) {
      last = bits(1);
      const type = bits(2);
      if (type === 0) {
        bits(held & 7);
        const n = bits(16);
        if ((bits(16) ^ 0xffff) !== n) fail();
        room(n);
        for (let i = 0; i < n; ++i) out[size++] = bits(8);
        continue;
      }
      let literals, distances;
      if (type === 1) {
        literals = code(Array.from({ length: 288 }, (_, s) => (s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8)));
        distances = code(new Array(30).fill(5));
      } else if (type === 2) {
        const nLiterals = bits(5) + 257, nDistances = bits(5) + 1, nCodes = bits(4) + 4;
        const codeLengths = new Array(19).fill(0);
        for (let i = 0; i < nCodes; ++i) codeLengths[order[i]] = bits(3);
        const lengthsCode = code(codeLengths);
        const lengths = [];
        while (lengths.length < nLiterals + nDistances) {
          const s = symbolOf(lengthsCode);
          if (s < 16) { lengths.push(s); continue; }
          if (s === 16 && !lengths.length) fail();
          const repeated = s === 16 ? lengths[lengths.length - 1] : 0;
          const times = s === 16 ? 3 + bits(2) : s === 17 ? 3 + bits(3) : 11 + bits(7);
          for (let i = 0; i < times; ++i) lengths.push(repeated);
        }
        if (lengths.length !== nLiterals + nDistances) fail();
        literals = code(lengths.slice(0, nLiterals));
        distances = code(lengths.slice(nLiterals));
      } else {
        fail();
      }
      for (;;) {
        const s = symbolOf(literals);
        if (s < 256) {
          room(1);
          out[size++] = s;
          continue;
        }
        if (s === 256) break;
        if (s > 285) fail();
        const length = lengthBase[s - 257] + bits(lengthExtra[s - 257]);
        const d = symbolOf(distances);
        if (d > 29) fail();
        const distance = distanceBase[d] + bits(distanceExtra[d]);
        if (distance > size) fail();
        room(length);
        for (let i = 0; i < length; ++i, ++size) out[size] = out[size - distance];
      }
    }
    return out.subarray(0, size);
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
      const module = new WebAssembly.Module(inflate(base64Bytes(wasmBase64)));
      instance = new WebAssembly.Instance(module, importsOf(module));
    } catch (err) {
      if (err instanceof RangeError) return null;
      throw err;
    }
    return judgeOf(instance);
  }
  async function load(wasmBase64) {
    const module = await WebAssembly.compile(inflate(base64Bytes(wasmBase64)));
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

  return { load, loadNow, base64Bytes, inflate };
})();
