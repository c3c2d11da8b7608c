// What goes out: the quiz tried in the preview frame, the exe, the page and
// the source .zip downloaded, the variants panel, and the grading of pupils'
// sheets. The bytes are all the core's; this file only names and hands them.
(function (A) {
  'use strict';

  const el = A.element;
  let thumbs = [];
  let gradeCsv = null;

  A.blobUrl = function (bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type: type || 'application/octet-stream' }));
    thumbs.push(url);
    return url;
  };

  A.revokeThumbs = function () {
    for (const url of thumbs) URL.revokeObjectURL(url);
    thumbs = [];
  };

  // A name Windows takes: what it refuses in a name left out.
  A.safeStem = function (text) {
    return String(text || '').replace(/[<>:"/\\|?*\u0000-\u001f]/g, ' ').replace(/\s+/g, ' ').trim().replace(/[. ]+$/, '');
  };
  // The files' name: an imported exe's or page's own, since the pupils'
  // sheets are named after the exe that wrote them; else the quiz's title.
  A.fileStem = function () {
    return A.work.stem || A.safeStem(A.work.source.title) || 'quiz';
  };
  A.fileName = function (extension) {
    return A.fileStem() + '.' + extension;
  };

  A.download = function (bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type: type }));
    const link = el('a', { href: url, download: name });
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  };

  function problemsSaid(problems, box) {
    box.textContent = '';
    for (const p of (problems || []).filter(function (q) { return !q.warning; })) {
      box.appendChild(el('span', { class: 'problem' }, (p.question ? 'Question ' + p.question + ' : ' : '') + A.problemText(p)));
    }
  }

  // The built page in a frame sandboxed to scripts alone: its origin is
  // opaque, so the answers typed in it cannot be kept in any storage. The
  // player puts the focus in its first box as it starts, which would take
  // the keys of a teacher typing in the form: the new frame starts hidden
  // (nothing in it can take the focus) and takes the old one's place once
  // the player has started.
  const kStartPause = 1000;
  let loading = null;

  function previewSettled(message) {
    A.$('preview-state').textContent = message;
    delete document.body.dataset.pending;
  }

  function showPreview(bytes) {
    if (loading) {
      URL.revokeObjectURL(loading.src);
      loading.remove();
    }
    const next = el('iframe', { sandbox: 'allow-scripts', class: 'preview', title: A.$('preview').title });
    next.hidden = true;
    loading = next;
    const built = A.changes;
    next.addEventListener('load', function () {
      setTimeout(function () {
        if (loading !== next) return;
        loading = null;
        const old = A.$('preview');
        URL.revokeObjectURL(old.src);
        old.remove();
        next.id = 'preview';
        next.hidden = false;
        // A change typed since this build is tried by the next one: until then, not up to date.
        if (built === A.changes) previewSettled('Aperçu à jour : ce que vous y tapez n’est pas gardé (d’où l’avertissement jaune du lecteur, qu’un élève ne voit pas d’ordinaire).');
      }, kStartPause);
    });
    next.src = URL.createObjectURL(new Blob([bytes], { type: 'text/html;charset=utf-8' }));
    A.$('preview').after(next);
  }

  A.refreshPreview = function () {
    const waiting = 'L’aperçu attend que les problèmes soient corrigés.';
    if (A.standingProblems().length) return previewSettled(waiting);
    let built;
    try {
      built = A.core.buildPage(A.files(), { name: A.fileStem() });
    } catch (err) {
      return previewSettled('L’aperçu n’a pas pu être construit (' + err.message + ').');
    }
    if (!built || !built.bytes) return previewSettled(waiting);
    showPreview(built.bytes);
  };

  const kBuilds = {
    'build-exe': { call: 'buildExe', extension: 'exe', type: 'application/vnd.microsoft.portable-executable', what: 'le quiz pour Windows' },
    'build-page': { call: 'buildPage', extension: 'html', type: 'text/html', what: 'la page web du quiz' },
    'build-zip': { call: 'buildSourceZip', extension: 'zip', type: 'application/zip', what: 'la source du quiz' },
  };

  function onBuild(event) {
    const build = kBuilds[event.currentTarget.id];
    const result = A.$('build-result');
    A.runCheck();
    if (A.standingProblems().length) {
      result.textContent = 'Rien n’est construit tant qu’un problème reste (voir la vérification).';
      return;
    }
    let built;
    try {
      // The page names the answer sheet it saves after its own file, as the exe does.
      built = A.core[build.call](A.files(), { name: A.fileStem() });
    } catch (err) {
      result.textContent = 'La construction a échoué (' + err.message + ').';
      return;
    }
    if (!built || !built.bytes) {
      problemsSaid(built && built.problems, result);
      return;
    }
    const name = A.fileName(build.extension);
    A.download(built.bytes, name, build.type);
    result.textContent = 'Téléchargé : ' + build.what + ', « ' + name + ' » (' + A.sizeText(built.bytes.length) + ').';
  }

  // A table of the core's rows of cells, its first row the heading.
  function drawTable(box, rows, caption) {
    box.textContent = '';
    if (!Array.isArray(rows) || !rows.length) return;
    const table = el('table');
    table.appendChild(el('caption', {}, caption));
    const head = rows[0];
    const body = rows.slice(1);
    const line = el('tr');
    for (const cell of head) line.appendChild(el('th', { scope: 'col' }, String(cell)));
    table.appendChild(el('thead')).appendChild(line);
    const tbody = el('tbody');
    for (const row of body) {
      const tr = el('tr');
      for (const cell of row) tr.appendChild(el('td', {}, cell === undefined || cell === null ? '' : String(cell)));
      tbody.appendChild(tr);
    }
    table.appendChild(tbody);
    box.appendChild(table);
  }

  function onVariants() {
    const n = Number(A.$('variants-question').value);
    const box = A.$('variants-table');
    if (!n) return;
    const shown = A.core.variants(A.files(), n);
    box.textContent = '';
    problemsSaid(shown.problems, box);
    for (const variant of shown.variants || []) {
      const rows = [['Forme', 'Tapé', 'Verdict']].concat((variant.rows || []).map(function (row) { return [row.name, row.typed, row.verdict]; }));
      const part = el('div');
      drawTable(part, rows, 'Question ' + variant.question + (variant.answer > 1 ? ', réponse ' + variant.answer : '') + ' : « ' + variant.expected + ' »');
      for (const note of [variant.fault, variant.notes]) {
        if (note) part.appendChild(el('p', { class: 'hint' }, note));
      }
      box.appendChild(part);
    }
  }

  async function onGrade() {
    const result = A.$('grade-result');
    const box = A.$('grade-table');
    A.say('');
    box.textContent = '';
    gradeCsv = null;
    A.$('grade-csv').disabled = true;
    try {
      // A class folder names each sheet by its path, and so each pupil by their folder.
      const folder = Array.from(A.$('grade-folder').files).filter(function (f) { return /\.txt$/i.test(f.name); });
      const sheetFiles = folder.length ? folder : Array.from(A.$('grade-sheets').files);
      if (!sheetFiles.length) {
        result.textContent = 'Choisissez d’abord les feuilles de réponses des élèves (.txt).';
        return;
      }
      const quizFile = A.$('grade-quiz').files[0];
      A.weigh(sheetFiles.concat(quizFile ? [quizFile] : []));
      const sheets = [];
      for (const file of sheetFiles) sheets.push({ name: file.webkitRelativePath || file.name, bytes: await A.bytesOf(file) });
      const quiz = quizFile ? { name: quizFile.name, bytes: await A.bytesOf(quizFile) } : A.files();
      const graded = A.core.grade(quiz, sheets, { name: A.fileName('exe') });
      problemsSaid(graded.problems, result);
      if (!graded.table || !graded.table.length) return;
      drawTable(box, graded.table, 'Les résultats des élèves');
      for (const p of graded.problems.filter(function (q) { return q.warning; })) box.appendChild(el('p', { class: 'warning' }, A.problemText(p)));
      gradeCsv = graded.csv;
      A.$('grade-csv').disabled = !gradeCsv;
      result.appendChild(document.createTextNode(sheets.length === 1 ? '1 feuille notée.' : sheets.length + ' feuilles notées.'));
    } catch (err) {
      result.textContent = (err.message || String(err)) + ' Rien n’est perdu.';
    }
  }

  A.bindBuilds = function () {
    for (const id in kBuilds) A.$(id).addEventListener('click', onBuild);
    A.$('variants-show').addEventListener('click', onVariants);
    A.$('grade-run').addEventListener('click', onGrade);
    // The sheets come from one choice: the files, or the class folder.
    A.$('grade-sheets').addEventListener('change', function () { A.$('grade-folder').value = ''; });
    A.$('grade-folder').addEventListener('change', function () { A.$('grade-sheets').value = ''; });
    A.$('grade-csv').addEventListener('click', function () {
      if (gradeCsv) A.download(gradeCsv, A.fileStem() + ' - notes.csv', 'text/csv');
    });
  };
})(window.Atelier = window.Atelier || {});
