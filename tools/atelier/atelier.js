// The workshop's heart: the quiz being edited (its form model and its media
// files), the core that checks and builds it, and what runs after a change:
// keeping it, checking it, trying it. The form, the imports, the builds and
// the zip reader live in the other atelier_*.js files, all on window.Atelier;
// this one comes last and starts the page.
(function (A) {
  'use strict';

  const kCheckPause = 400;
  const kPreviewPause = 1200;
  const kKeepPause = 300;
  // The core runs on the page's one thread: a quiz whose check or build
  // takes long (hundreds of pictures) waits that much longer, three times
  // over, so that typing keeps most of the time.
  const kCostFactor = 3;
  const cost = { check: 0, preview: 0 };

  A.work = null;
  A.problems = [];
  const timers = {};

  function later(name, pause, action) {
    clearTimeout(timers[name]);
    timers[name] = setTimeout(action, pause);
  }

  // The quiz as the core reads it: quiz.toml written from the form, and the
  // media files it names (those it no longer names are left out).
  A.files = function () {
    const files = new Map();
    files.set('quiz.toml', new TextEncoder().encode(A.core.tomlOf(A.work.source)));
    for (const name of A.mediaNames(A.work.source)) {
      if (A.work.media.has(name)) files.set(name, A.work.media.get(name));
    }
    return files;
  };

  A.standingProblems = function () {
    return A.problems.filter(function (p) { return !p.warning; });
  };

  function keep() {
    const named = A.mediaNames(A.work.source);
    for (const name of Array.from(A.work.media.keys())) {
      if (!named.has(name)) A.work.media.delete(name);
    }
    A.keepWork(A.work).then(function () {
      A.$('kept').textContent = 'Votre travail est gardé dans ce navigateur.';
    }, function () {
      A.$('kept').textContent = 'Ce navigateur refuse de garder votre travail : téléchargez la source (.zip) avant de fermer la page.';
    });
  }

  A.runCheck = function () {
    clearTimeout(timers.check);
    timers.check = 0;
    const start = performance.now();
    let problems;
    try {
      problems = A.core.check(A.files());
    } catch (err) {
      problems = [{ file: '', line: 0, question: 0, field: '', what: 'l’atelier n’a pas pu vérifier ce quiz (' + err.message + ')', mend: '', warning: false }];
    }
    A.problems = Array.isArray(problems) ? problems : [];
    A.showProblems(A.problems);
    cost.check = performance.now() - start;
  };

  // After each change of the quiz: kept at once, checked after a short
  // pause, tried after a longer one. `structural`: rows or kind changed,
  // the form is drawn again.
  A.changes = 0;
  A.changed = function (structural) {
    ++A.changes;
    A.work.fresh = false;
    if (structural) A.renderForm();
    later('keep', kKeepPause, keep);
    const checkPause = Math.max(kCheckPause, kCostFactor * cost.check);
    later('check', checkPause, A.runCheck);
    later('preview', Math.max(kPreviewPause, checkPause + kCostFactor * cost.preview), function () {
      if (timers.check) A.runCheck();
      const start = performance.now();
      A.refreshPreview();
      cost.preview = performance.now() - start;
    });
    // Until the preview is rebuilt and shown: what a test waits for.
    document.body.dataset.pending = 'yes';
    A.$('preview-state').textContent = 'L’aperçu se met à jour quand vous cessez de taper…';
  };

  // A reveal or a colour left out takes the value a new quiz is given: the
  // form shows a value for each, and quiz.toml is written with what it shows.
  let defaults = null;
  function settle(work) {
    if (!defaults) defaults = A.freshWork('text').source;
    for (const key of ['reveal', 'background']) {
      if (!work.source[key]) work.source[key] = defaults[key];
    }
    return work;
  }

  // The core runs on the page's thread: before a long read and check (a
  // class set of photos) the page says so and paints it, since nothing
  // else can be drawn until it ends. A refused import puts the summary back.
  const kChecking = 'Vérification en cours… (quelques instants pour beaucoup de photos)';
  let busy = null;
  A.checking = function (on) {
    const form = A.$('form-side');
    if (on) {
      busy = { replaced: A.replaced, pending: !!document.body.dataset.pending };
      form.setAttribute('aria-busy', 'true');
      A.$('check-summary').textContent = kChecking;
      document.body.dataset.pending = 'yes';
      return new Promise(function (resolve) { requestAnimationFrame(function () { setTimeout(resolve, 0); }); });
    }
    if (!busy) return Promise.resolve();
    form.removeAttribute('aria-busy');
    if (busy.replaced === A.replaced) {
      A.showProblems(A.problems);
      if (!busy.pending) delete document.body.dataset.pending;
    }
    busy = null;
    return Promise.resolve();
  };

  // A quiz that replaces the one being edited: an import, or "Nouveau".
  A.replaced = 0;
  A.replaceWork = function (work) {
    ++A.replaced;
    A.work = settle(work);
    A.renderForm();
    A.runCheck();
    keep();
    A.refreshPreview();
  };

  // A fresh quiz of a kind, as `zembo new --kind` writes it.
  A.freshWork = function (kind) {
    const files = A.core.newSource(kind, { title: 'Mon quiz' });
    const read = A.core.sourceOf(files);
    const media = new Map();
    files.forEach(function (bytes, name) { if (name !== 'quiz.toml') media.set(name, bytes); });
    return { source: read.source, media: media, fresh: true };
  };

  // Whether replacing the quiz would lose something: not for a fresh one left as it came.
  A.hasWork = function () {
    return !!A.work && !A.work.fresh;
  };

  function onNew() {
    if (A.hasWork() && !confirm('Effacer le quiz en cours et commencer un nouveau quiz ? Téléchargez d’abord sa source (.zip) pour le garder.')) return;
    A.say('');
    A.replaceWork(A.freshWork(A.work && A.work.source.kind || 'text'));
    A.$('f-title').focus();
  }

  async function start() {
    A.$('new-quiz').addEventListener('click', onNew);
    try {
      A.core = await zemboAtelierCore.loadCore();
      A.core.setLanguage('fr');
    } catch (err) {
      A.say('L’atelier n’a pas pu démarrer dans ce navigateur (' + err.message + '). Essayez un navigateur récent : Firefox, Chrome ou Edge.');
      return;
    }
    for (const input of document.querySelectorAll('input[type=file]')) A.frenchChooser(input);
    A.bindForm();
    A.bindImports();
    A.bindBuilds();
    const kept = await A.keptWork();
    A.work = settle(kept || A.freshWork('text'));
    A.renderForm();
    A.runCheck();
    A.refreshPreview();
    document.body.dataset.ready = 'yes';
  }

  document.addEventListener('DOMContentLoaded', start);
})(window.Atelier = window.Atelier || {});
