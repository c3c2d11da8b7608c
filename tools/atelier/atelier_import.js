// What comes in from the teacher's disk: a table, photos, a quiz (folder,
// .zip, exe or page), a media file for a question. Every file is hostile: it
// is weighed before it is read, and a refused import leaves the quiz being
// edited as it was.
(function (A) {
  'use strict';

  const el = A.element;
  // Past these, a file is refused from its size alone (File.size), before a
  // byte of it is read: the page holds everything in memory, and the core twice.
  const kMaxFileBytes = 256 * 1024 * 1024;
  const kMaxImportBytes = 512 * 1024 * 1024;

  function Refusal(message) { this.message = message; }

  function weigh(files) {
    let total = 0;
    for (const file of files) {
      if (file.size > kMaxFileBytes) throw new Refusal('« ' + file.name + ' » pèse ' + A.sizeText(file.size) + ' : c’est trop pour la page (au plus ' + A.sizeText(kMaxFileBytes) + ' par fichier).');
      total += file.size;
    }
    if (total > kMaxImportBytes) throw new Refusal('Ces fichiers pèsent ensemble ' + A.sizeText(total) + ' : c’est trop pour la page (au plus ' + A.sizeText(kMaxImportBytes) + ').');
  }

  async function bytesOf(file) {
    try {
      return new Uint8Array(await file.arrayBuffer());
    } catch (err) {
      throw new Refusal('« ' + file.name + ' » n’a pas pu être lu (' + err.message + ').');
    }
  }

  function report(lines) {
    const box = A.$('import-result');
    box.textContent = '';
    for (const line of lines) box.appendChild(el('p', { class: line.kind }, line.text));
  }

  function problemLines(problems) {
    return (problems || []).map(function (p) {
      const where = [p.file, p.line ? 'ligne ' + p.line : ''].filter(Boolean).join(', ');
      return { kind: p.warning ? 'warning' : 'problem', text: (p.warning ? 'Attention : ' : '') + (where ? where + ' : ' : '') + A.problemText(p) };
    });
  }

  function standing(problems) {
    return (problems || []).some(function (p) { return !p.warning; });
  }

  // A quiz's files (quiz.toml and media) read into the form, or refused.
  function workOf(files) {
    if (!files || !files.has('quiz.toml')) throw new Refusal('Ce quiz n’a pas de fichier quiz.toml.');
    const read = A.core.sourceOf(files);
    if (!read || !read.source) return { problems: read && read.problems };
    const media = new Map();
    files.forEach(function (bytes, name) { if (name !== 'quiz.toml') media.set(name, bytes); });
    return { work: { source: read.source, media: media }, problems: read.problems };
  }

  // The folder's files relative to the folder that holds quiz.toml (a
  // folder chosen or zipped whole comes with its own name in front).
  function quizFolder(files) {
    let root = null;
    files.forEach(function (bytes, name) {
      const m = /^(.*\/)?quiz\.toml$/.exec(name);
      if (m && (root === null || (m[1] || '').length < root.length)) root = m[1] || '';
    });
    if (root === null) throw new Refusal('Ce dossier n’a pas de fichier quiz.toml : pour des photos seules, importez-les comme photos.');
    const inside = new Map();
    files.forEach(function (bytes, name) {
      if (name.startsWith(root)) inside.set(name.slice(root.length), bytes);
    });
    return inside;
  }

  async function accept(what, attempt) {
    if (A.hasWork() && !confirm('Remplacer le quiz en cours par ' + what + ' ? Téléchargez d’abord sa source (.zip) pour le garder.')) return;
    await A.checking(true);
    const result = await attempt();
    const lines = problemLines(result.problems);
    if (!result.work) {
      lines.unshift({ kind: 'problem', text: 'Import refusé : ' + what + ' ne se lit pas. Le quiz en cours reste tel quel.' });
      report(lines);
      return;
    }
    lines.unshift({ kind: 'done', text: 'Importé : ' + what + '.' });
    report(lines);
    A.replaceWork(result.work);
  }

  // Runs an import; anything thrown is said, and the quiz stays as it was.
  async function guarded(action) {
    A.say('');
    try {
      await action();
    } catch (err) {
      const message = err instanceof Refusal || err instanceof A.ZipError ? err.message : 'Import refusé : ' + err.message;
      report([{ kind: 'problem', text: message + ' Le quiz en cours reste tel quel.' }]);
    } finally {
      A.checking(false);
    }
  }

  function extension(name) {
    const m = /\.([^./]+)$/.exec(name);
    return m ? m[1].toLowerCase() : '';
  }

  A.importTable = function (fileList) {
    return guarded(async function () {
      const files = Array.from(fileList);
      weigh(files);
      const table = files.find(function (f) { return /^(csv|tsv|txt)$/.test(extension(f.name)); });
      if (!table) throw new Refusal('Choisissez un tableau en .csv ou .tsv.');
      const bytes = await bytesOf(table);
      // Media chosen with the table are the files it names, beside it.
      const media = new Map();
      for (const file of files) {
        if (file !== table) media.set(file.name, await bytesOf(file));
      }
      await accept('le tableau « ' + table.name + ' »', async function () {
        const made = A.core.importTable(table.name, bytes, { media: media });
        if (!made.files.size) return { problems: made.problems };
        const read = workOf(made.files);
        return { work: read.work, problems: made.problems.concat(read.problems || []) };
      });
    });
  };

  A.importPictures = function (fileList) {
    return guarded(async function () {
      const files = Array.from(fileList);
      weigh(files);
      if (!files.length) return;
      const pictures = [];
      for (const file of files) pictures.push({ name: file.name, bytes: await bytesOf(file) });
      await accept(files.length === 1 ? 'une photo' : files.length + ' photos', async function () {
        const made = A.core.importPictures(pictures);
        if (!made.files.size) return { problems: made.problems };
        const read = workOf(made.files);
        return { work: read.work, problems: made.problems.concat(read.problems || []) };
      });
    });
  };

  // A .zip of a quiz folder, a quiz exe or a quiz page.
  A.importQuiz = function (file) {
    return guarded(async function () {
      weigh([file]);
      const bytes = await bytesOf(file);
      const zipped = bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2] === 0x03 && bytes[3] === 0x04;
      if (zipped || extension(file.name) === 'zip') {
        const files = quizFolder(await A.readZip(bytes));
        await accept('le quiz « ' + file.name + ' »', async function () { return workOf(files); });
        return;
      }
      await accept('le quiz « ' + file.name + ' »', async function () {
        const read = A.core.importQuiz(file.name, bytes);
        if (!read || !read.files || !read.files.size || standing(read.problems)) return { problems: read && read.problems };
        const made = workOf(read.files);
        if (made.work) made.work.stem = A.safeStem(file.name.replace(/\.[^.]*$/, ''));
        return { work: made.work, problems: (read.problems || []).concat(made.problems || []) };
      });
    });
  };

  A.importFolder = function (fileList) {
    return guarded(async function () {
      const files = Array.from(fileList);
      weigh(files);
      const all = new Map();
      for (const file of files) {
        const name = (file.webkitRelativePath || file.name).replace(/\\/g, '/');
        const why = A.zipBadName(name);
        if (why) throw new Refusal('« ' + name + ' » ' + why + '.');
        all.set(name, await bytesOf(file));
      }
      const inside = quizFolder(all);
      await accept('le dossier du quiz', async function () { return workOf(inside); });
    });
  };

  // Files dropped on the page, sorted by what they look like.
  function onDrop(event) {
    event.preventDefault();
    A.$('drop').classList.remove('over');
    const files = Array.from(event.dataTransfer.files || []);
    if (!files.length) return;
    const kinds = files.map(function (f) { return extension(f.name); });
    if (kinds.some(function (k) { return /^(csv|tsv|txt)$/.test(k); })) A.importTable(files);
    else if (files.length === 1 && /^(zip|exe|html|htm)$/.test(kinds[0])) A.importQuiz(files[0]);
    else if (kinds.every(function (k) { return /^(jpe?g|gif|bmp|png)$/.test(k); })) A.importPictures(files);
    else report([{ kind: 'problem', text: 'L’atelier ne sait pas quoi faire de ces fichiers : déposez un tableau, des photos ou un quiz.' }]);
  }

  // A file chosen for one question's picture or clip. A different file of
  // the same name already in the quiz keeps its name; this one gets another.
  A.chooseMedia = async function (n, key, file) {
    try {
      A.say('');
      weigh([file]);
      const bytes = await bytesOf(file);
      let name = file.name.replace(/[\\/]/g, '_');
      const dot = name.lastIndexOf('.');
      for (let k = 2; A.work.media.has(name) && !sameBytes(A.work.media.get(name), bytes); ++k) {
        name = dot > 0 ? file.name.slice(0, dot) + '-' + k + file.name.slice(dot) : file.name + '-' + k;
      }
      A.work.media.set(name, bytes);
      const question = A.questionsOf(A.work.source)[n - 1];
      if (!question) return;
      question[key] = name;
      A.renderMediaField(n, key);
      A.changed(false);
      const input = A.$('q' + n + '-' + key);
      if (input) input.focus();
    } catch (err) {
      A.say(err.message + ' Le quiz reste tel quel.');
    }
  };

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  A.weigh = weigh;
  A.bytesOf = bytesOf;

  A.bindImports = function () {
    const on = function (id, action) {
      A.$(id).addEventListener('change', function (event) {
        const files = event.target.files;
        if (files.length) action(files).finally(function () { event.target.value = ''; });
      });
    };
    on('import-table', A.importTable);
    on('import-pictures', A.importPictures);
    on('import-quiz', function (files) { return A.importQuiz(files[0]); });
    on('import-folder', A.importFolder);
    const drop = A.$('drop');
    document.addEventListener('dragover', function (event) { event.preventDefault(); drop.classList.add('over'); });
    document.addEventListener('dragleave', function (event) { if (!event.relatedTarget) drop.classList.remove('over'); });
    document.addEventListener('drop', onDrop);
  };
})(window.Atelier = window.Atelier || {});
