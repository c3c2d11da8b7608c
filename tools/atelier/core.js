// The workshop's core: the zembo tool's build room in WebAssembly, and this
// binding over it. The page and the node tests reach the C++ only through
// what loadCore gives. Every call hands back problems in place of throwing,
// and a call that stops the module (memory run out, a trap) leaves a fresh
// module for the next one.
//
// Shapes shared by the calls:
// - files: Map<string, Uint8Array>, names relative to the quiz folder as
//   quiz.toml gives them (UTF-8), "quiz.toml" among them. A file is copied
//   into the module once and kept there while the same Uint8Array stands
//   under its name: give a new array for new bytes.
// - Problem: {file, line, question, field, what, mend, warning}: file
//   "quiz.toml" or a media file's name; line 1.. (0: none); question 1..
//   (0: the whole quiz); field the quiz.toml key it is about ("title",
//   "answers", "picture", ...; "" when none); what and mend in the language
//   set; warning true for what does not stop a build.
// - Source (the form's model), by quiz.toml's own keys, every text a string
//   ("" when not given): {title, author, explanation, kind, reveal,
//   background, column1, column2, accents, link, link_text, codes: [string],
//   question: [{line, text, answers: [string], accept: [[string]] (one list
//   per answer), explanation, picture, clip, web_clip, reveal_picture, alt,
//   reveal_alt}]}.
const zemboAtelierCore = (function () {
  'use strict';

  // What the module holds at once: one file, and the quiz's files together
  // (its memory is at most 4 GiB, and a build needs room beside them).
  const kMaxFileBytes = 1 << 30;
  const kMaxFilesBytes = 2 ** 31;
  const kStubAsset = 0;
  const kPageAsset = 1;
  const utf8 = new TextEncoder();
  const fromUtf8 = new TextDecoder('utf-8');

  function base64Bytes(text) {
    const raw = atob(text.trim());
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // An asset given as bytes, a path (under node) or, in the page, the
  // base64 text of the inline element of that id.
  function assetBytes(given, elementId) {
    if (given instanceof Uint8Array) return given;
    if (given instanceof ArrayBuffer) return new Uint8Array(given);
    if (typeof given === 'string') return new Uint8Array(require('fs').readFileSync(given));
    const element = typeof document !== 'undefined' && document.getElementById(elementId);
    return element ? base64Bytes(element.textContent) : null;
  }

  function fill(template, values) {
    return template.replace(/\{(\w+)\}/g, (all, name) => (name in values ? String(values[name]) : all));
  }

  // The module's imports: system calls of a program with no files, clock or
  // console, each answering "not supported"; exit stops the call.
  class ModuleExit extends Error {}
  function importsOf(module, heldText) {
    const imports = {};
    for (const entry of WebAssembly.Module.imports(module)) {
      imports[entry.module] = imports[entry.module] || {};
      let f = () => 52;  // ENOSYS
      if (entry.name === 'proc_exit') f = (code) => { throw new ModuleExit('exit ' + code); };
      else if (entry.name === 'emscripten_notify_memory_growth') f = () => {};
      else if (entry.name === 'fd_write') f = heldText;
      imports[entry.module][entry.name] = f;
    }
    return imports;
  }

  // options: {wasm, stub, playerPage}: bytes, or paths under node; in the
  // page each defaults to its inline element (atelier-wasm, atelier-stub,
  // atelier-player-page, base64).
  async function loadCore(options = {}) {
    const wasm = assetBytes(options.wasm, 'atelier-wasm');
    const stub = assetBytes(options.stub, 'atelier-stub');
    const playerPage = assetBytes(options.playerPage, 'atelier-player-page');
    const module = await WebAssembly.compile(wasm);
    let e = null;          // the instance's exports
    let sent = new Map();  // name -> the Uint8Array the module holds under it
    let language = 'fr';
    let texts = null;      // {en: {...}, fr: {...}} from the module

    const heap = () => new Uint8Array(e.memory.buffer);
    const readText = (pointer) => {
      const bytes = heap();
      let end = pointer >>> 0;
      while (bytes[end] !== 0) ++end;
      return fromUtf8.decode(bytes.subarray(pointer >>> 0, end));
    };
    function heldText(fd, iovs, count, written) {
      iovs >>>= 0;
      written >>>= 0;
      const view = new DataView(e.memory.buffer);
      let total = 0;
      for (let i = 0; i < count; ++i) {
        const base = view.getUint32(iovs + 8 * i, true), size = view.getUint32(iovs + 8 * i + 4, true);
        total += size;
      }
      view.setUint32(written, total, true);
      return 0;
    }
    // Bytes of a name, given to a function of the module that takes (pointer, size, ...).
    function withName(name, f) {
      const bytes = utf8.encode(name);
      const pointer = e.atelier_alloc(bytes.length) >>> 0;
      heap().set(bytes, pointer);
      try {
        return f(pointer, bytes.length);
      } finally {
        e.atelier_free(pointer);
      }
    }
    function putAsset(which, bytes) {
      if (!bytes) return;
      const pointer = e.atelier_put_asset(which, bytes.length) >>> 0;
      if (pointer) heap().set(bytes, pointer);
    }
    function start() {
      const instance = new WebAssembly.Instance(module, importsOf(module, heldText));
      e = instance.exports;
      if (e._initialize) e._initialize();
      sent = new Map();
      e.atelier_set_language(language === 'fr' ? 1 : 0);
      putAsset(kStubAsset, stub);
      putAsset(kPageAsset, playerPage);
      if (!texts) texts = JSON.parse(readText(e.atelier_messages()));
    }
    start();

    const problem = (what, mend, file = '') =>
      ({file, line: 0, question: 0, field: '', what, mend, warning: false});

    // The files not yet in the module go in, those no longer given come out.
    // A problem when one is too large, before anything is copied.
    function syncFiles(files) {
      const t = texts[language];
      let total = 0;
      for (const [name, bytes] of files) {
        if (bytes.length > kMaxFileBytes)
          return problem(fill(t.fileTooLarge, {name, size: bytes.length, max: kMaxFileBytes}), t.tooLargeMend, name);
        total += bytes.length;
      }
      if (total > kMaxFilesBytes)
        return problem(fill(t.filesTooLarge, {size: total, max: kMaxFilesBytes}), t.tooLargeMend);
      for (const name of [...sent.keys()]) {
        if (!files.has(name)) {
          withName(name, (p, n) => e.atelier_drop_file(p, n));
          sent.delete(name);
        }
      }
      for (const [name, bytes] of files) {
        if (sent.get(name) === bytes) continue;
        sent.delete(name);
        const pointer = withName(name, (p, n) => e.atelier_put_file(p, n, bytes.length)) >>> 0;
        if (!pointer && bytes.length) throw new ModuleExit('no room');
        heap().set(bytes, pointer);
        sent.set(name, bytes);
      }
      return null;
    }
    function putInput(name, bytes) {
      if (bytes.length > kMaxFileBytes) {
        const t = texts[language];
        return problem(fill(t.fileTooLarge, {name, size: bytes.length, max: kMaxFileBytes}), t.tooLargeMend, name);
      }
      const pointer = withName(name, (p, n) => e.atelier_put_input(p, n, bytes.length)) >>> 0;
      if (!pointer && bytes.length) throw new ModuleExit('no room');
      heap().set(bytes, pointer);
      return null;
    }

    // One call of the module: files and inputs in, then its JSON result and
    // its outputs (a Map of name -> Uint8Array, copied out).
    function call(operation, files, inputs = {}) {
      try {
        const given = Object.values(inputs).reduce((n, bytes) => n + bytes.length, 0);
        const t = texts[language];
        const refused = (files && syncFiles(files)) ||
          (given > kMaxFilesBytes && problem(fill(t.filesTooLarge, {size: given, max: kMaxFilesBytes}), t.tooLargeMend)) ||
          Object.entries(inputs).map(([name, bytes]) => putInput(name, bytes)).find((p) => p);
        if (refused) {
          e.atelier_reset();
          return {problems: [refused], outputs: new Map()};
        }
        e['atelier_' + operation]();
        const result = JSON.parse(readText(e.atelier_result_json()));
        const outputs = new Map();
        const count = e.atelier_output_count();
        for (let i = 0; i < count; ++i) {
          const data = e.atelier_output_data(i) >>> 0, size = e.atelier_output_size(i) >>> 0;
          outputs.set(readText(e.atelier_output_name(i)), heap().slice(data, data + size));
        }
        e.atelier_reset();
        result.outputs = outputs;
        return result;
      } catch (error) {
        // A trap or an exit leaves the instance in no state to go on: a
        // fresh one takes its place, and the files go in again next time.
        const reason = error instanceof ModuleExit || error instanceof WebAssembly.RuntimeError ||
          error instanceof RangeError ? String(error.message || error) : null;
        if (reason === null) throw error;
        start();
        const t = texts[language];
        return {problems: [problem(fill(t.stopped, {reason}), t.stoppedMend)], outputs: new Map()};
      }
    }
    const text = (s) => utf8.encode(s);
    const withBytes = (result, name) => ({problems: result.problems, bytes: result.outputs.get(name) || null});

    // The model's wire (atelier_json.h): (key, value) pairs, each a
    // little-endian length and UTF-8 bytes.
    function wireOf(source) {
      const parts = [];
      const pair = (key, value) => {
        for (const s of [key, value === undefined || value === null ? '' : String(value)]) {
          const bytes = utf8.encode(s);
          const size = new Uint8Array(4);
          new DataView(size.buffer).setUint32(0, bytes.length, true);
          parts.push(size, bytes);
        }
      };
      const quizKeys = ['title', 'author', 'explanation', 'kind', 'reveal', 'background', 'column1', 'column2',
        'accents', 'link', 'link_text'];
      const questionKeys = ['text', 'explanation', 'picture', 'clip', 'web_clip', 'reveal_picture', 'alt', 'reveal_alt'];
      for (const key of quizKeys) if (source[key]) pair(key, source[key]);
      for (const code of source.codes || []) pair('codes', code);
      for (const q of source.question || []) {
        pair('question', '');
        for (const key of questionKeys) if (q[key]) pair('q.' + key, q[key]);
        for (const answer of q.answers || []) pair('q.answers', answer);
        for (const list of q.accept || []) {
          pair('q.accept', '');
          for (const variant of list) pair('q.accept+', variant);
        }
      }
      const size = parts.reduce((n, p) => n + p.length, 0);
      const wire = new Uint8Array(size);
      let at = 0;
      for (const p of parts) {
        wire.set(p, at);
        at += p.length;
      }
      return wire;
    }

    return {
      /** Test seam: a call that stops the module, answered as any such call is. */
      trapForTest() {
        return call('trap_for_test', null).problems;
      },
      /** The catalogue's text of a message the page words again: its template, {name} for each value. */
      messageTemplate(key) {
        return texts[language][key] || '';
      },
      /** The language of every message: 'fr' or 'en'. */
      setLanguage(code) {
        language = code === 'en' ? 'en' : 'fr';
        e.atelier_set_language(language === 'fr' ? 1 : 0);
      },
      /** quiz.toml of files read into the form's model: {source (null when it
       * cannot be read at all), problems}. */
      sourceOf(files) {
        const result = call('source_of', files);
        return {source: result.source === undefined ? null : result.source, problems: result.problems};
      },
      /** The model as quiz.toml's text, as zembo dump writes it. */
      tomlOf(source) {
        const result = call('toml_of', null, {model: wireOf(source || {})});
        const bytes = result.outputs.get('quiz.toml');
        return bytes ? fromUtf8.decode(bytes) : '';
      },
      /** Every problem and warning of zembo check, sorted as it says them. */
      check(files) {
        return call('check', files).problems;
      },
      /** The quiz exe as zembo build writes it: {problems, bytes} (bytes
       * null while a problem stands). */
      buildExe(files) {
        return withBytes(call('build_exe', files), 'exe');
      },
      /** The quiz page as zembo build --web writes it into NAME.html:
       * options.name (default "quiz") names the answer sheet NAME.txt. */
      buildPage(files, options = {}) {
        return withBytes(call('build_page', files, {name: text(options.name || 'quiz')}), 'page');
      },
      /** A stored zip of what zembo dump writes for the exe built from files
       * (quiz.toml and the media, at its root). */
      buildSourceZip(files) {
        return withBytes(call('build_source_zip', files), 'zip');
      },
      /** A quiz exe or page (either form the tool wrote) read back as zembo
       * dump does: {problems, files (Map, quiz.toml first), notes}. */
      importQuiz(name, bytes) {
        const result = call('import_quiz', null, {name: text(name), quiz: bytes});
        return {problems: result.problems, files: result.outputs, notes: result.notes || []};
      },
      /** What zembo new --kind writes (kind: 'text', 'pictures', 'audio',
       * 'video'; options.title, default "quiz"): files holding quiz.toml. */
      newSource(kind, options = {}) {
        const result = call('new_source', null, {kind: text(kind || ''), title: text(options.title || '')});
        return result.outputs;
      },
      /** The quiz of a CSV or TSV table as zembo new --from makes it:
       * {problems (those of the table, its notes as warnings, then check's of
       * the quiz made, each naming its table line), files}. options.kind
       * forces the kind; options.media (Map) holds the files the table names,
       * by their names relative to it; options.title, default the table's
       * name without its extension. files is empty while the table itself
       * has a fault. */
      importTable(name, bytes, options = {}) {
        const inputs = {name: text(name), table: bytes, kind: text(options.kind || ''),
          title: text(options.title || '')};
        for (const [mediaName, mediaBytes] of options.media || []) inputs['media/' + mediaName] = mediaBytes;
        const result = call('import_table', null, inputs);
        return {problems: result.problems, files: result.outputs};
      },
      /** A picture quiz, one question per picture ([{name, bytes}]) answered
       * by its name, as zembo new --from-pictures makes it: {problems (a
       * camera's name as a warning, then check's), files}. options.folder
       * names the pictures in messages ("photos"); options.title. */
      importPictures(pictures, options = {}) {
        const inputs = {folder: text(options.folder || ''), title: text(options.title || '')};
        for (const {name, bytes} of pictures) inputs['picture/' + name] = bytes;
        const result = call('import_pictures', null, inputs);
        return {problems: result.problems, files: result.outputs};
      },
      /** What zembo variants --question N shows (question 0: every one):
       * {problems, variants: [{question, answer, heading, expected, fault,
       * notes, rows: [{name, typed, verdict}]}]}. */
      variants(files, question = 0) {
        const result = call('variants', files, {question: text(String(question))});
        return {problems: result.problems, variants: result.variants || []};
      },
      /** The sheets ([{name, bytes}], name the sheet's path as found:
       * "eleves/Chloe/capitales.txt") graded as zembo grade does, against
       * quiz: an exe or a page ({name, bytes}) or the files of a source
       * (Map, built as buildExe builds it; options.name its exe's name,
       * default "quiz.exe"). {problems, table: the rows zembo grade prints,
       * csv: Uint8Array of grade --csv, or null}. Sheets go in name order. */
      grade(quiz, sheets, options = {}) {
        const source = quiz instanceof Map;
        const inputs = {name: text(source ? options.name || 'quiz.exe' : quiz.name)};
        if (!source) inputs.quiz = quiz.bytes;
        for (const {name, bytes} of sheets) inputs['sheet/' + name] = bytes;
        const result = call('grade', source ? quiz : null, inputs);
        return {problems: result.problems, table: result.table || [], csv: result.outputs.get('csv') || null};
      },
    };
  }

  return {loadCore};
})();

if (typeof module !== 'undefined' && module.exports) module.exports = zemboAtelierCore;
