// The page inside a school's platform: the SCORM 1.2 run-time (the "API"
// object of a parent window or of the opener) told the score, the status,
// each change of a box's verdict and the answers themselves, packed into
// cmi.suspend_data as docs/scorm.md describes. Without a run-time every
// method here does nothing and the page plays as a plain page. The browser's
// kept answers stay the pupil's safety: whatever the platform refuses or
// cannot hold is still there.
const zemboLms = (function () {
  'use strict';

  const kSuspendLimit = 4096;     // CMIString4096
  const kResponseLimit = 255;     // CMIString255
  const kMaxInteractions = 250;   // what a platform is asked to keep
  const kCommitGap = 3000;        // ms between two commits while answers change
  const kPackVersion = 'Z1';
  const kNotRecorded = 'La plateforme n\u2019a pas enregistré vos réponses.';
  const kTooLong = 'La plateforme ne peut pas garder toutes vos réponses : les dernières restent dans ce navigateur.';

  // The run-time as SCORM 1.2 says to look for it: this window and its
  // parents up to the top, then the opener and its parents. A parent of
  // another origin is no platform of ours.
  function apiIn(start) {
    let win = start;
    for (let hops = 0; win && hops < 16; ++hops) {
      try {
        if (win.API && typeof win.API.LMSInitialize === 'function') return win.API;
      } catch (err) {
        return null;
      }
      if (!win.parent || win.parent === win) break;
      win = win.parent;
    }
    return null;
  }
  function findApi() {
    let api = apiIn(window);
    if (!api) {
      try {
        if (window.opener) api = apiIn(window.opener);
      } catch (err) {
        api = null;
      }
    }
    return api;
  }

  const state = {
    api: findApi(),
    live: false,          // initialised and not yet finished
    failed: false,        // the platform refused a call: said once, the page goes on
    studentId: '',
    interactions: 0,      // cmi.interactions.n next written
    words: [],            // each box's last verdict, by box number
    texts: [],            // each box's text when last judged
    quiz: null,           // what start() gave: questions, answers per question, solved(), answers()
    dirty: false,         // answers or verdicts changed since the last flush
    flushQueued: false,
    lastCommit: 0,
    commitTimer: 0,
    started: Date.now(),
    tooLongSaid: false,
  };

  function line(text) {
    let node = document.getElementById('lms-line');
    if (!node) {
      node = document.createElement('div');
      node.id = 'lms-line';
      node.setAttribute('role', 'alert');
      document.getElementById('board').before(node);
    }
    node.textContent = text;
  }

  // One call of the run-time; false when it threw, answered "false" or left
  // an error code. After a refusal the page keeps talking: a later call may pass.
  function call(name, ...args) {
    let result;
    let code = '0';
    try {
      result = String(state.api[name](...args));
      code = String(state.api.LMSGetLastError());
    } catch (err) {
      result = 'false';
    }
    const ok = result !== 'false' && (code === '0' || code === '');
    if (!ok && !state.failed) {
      state.failed = true;
      line(kNotRecorded);
    }
    return ok;
  }
  function getValue(element) {
    try {
      const value = String(state.api.LMSGetValue(element));
      const code = String(state.api.LMSGetLastError());
      return code === '0' || code === '' ? value : '';
    } catch (err) {
      return '';
    }
  }
  const setValue = (element, value) => call('LMSSetValue', element, String(value));

  // The answers packed: "Z1;KEY;M;" then the first M boxes' texts joined by
  // "|"; "%" and "|" and every character outside printable ASCII escaped as
  // %XX (a code point below 256) or %uXXXX (a UTF-16 unit).
  function escapeText(text) {
    let out = '';
    for (let i = 0; i < text.length; ++i) {
      const c = text.charCodeAt(i);
      if (c >= 0x20 && c < 0x7f && c !== 0x25 && c !== 0x7c) out += text[i];
      else if (c < 0x100) out += '%' + c.toString(16).toUpperCase().padStart(2, '0');
      else out += '%u' + c.toString(16).toUpperCase().padStart(4, '0');
    }
    return out;
  }
  function unescapeText(text) {
    return text.replace(/%u([0-9A-F]{4})|%([0-9A-F]{2})/g, (all, wide, narrow) => String.fromCharCode(parseInt(wide || narrow, 16)));
  }
  function pack(key, answers) {
    const parts = [];
    let size = 0;
    for (const answer of answers) {
      const part = escapeText(answer);
      const head = kPackVersion + ';' + key + ';' + (parts.length + 1) + ';';
      if (head.length + size + (parts.length ? 1 : 0) + part.length > kSuspendLimit) break;
      size += (parts.length ? 1 : 0) + part.length;
      parts.push(part);
    }
    return { text: kPackVersion + ';' + key + ';' + parts.length + ';' + parts.join('|'), count: parts.length };
  }
  function unpack(key, text, count) {
    const match = /^Z1;([0-9a-f]+);(\d+);/.exec(text);
    if (!match || match[1] !== key) return null;
    const covered = Number(match[2]);
    const parts = covered ? text.slice(match[0].length).split('|') : [];
    if (parts.length !== covered || covered > count) return null;
    return parts.map(unescapeText);
  }

  // HHHH:MM:SS.SS, the CMITimespan of cmi.core.session_time.
  function timespan(ms) {
    const s = Math.floor(ms / 1000);
    const two = (n) => String(n).padStart(2, '0');
    return String(Math.min(9999, Math.floor(s / 3600))).padStart(4, '0') + ':' + two(Math.floor(s / 60) % 60) + ':' + two(s % 60) + '.00';
  }

  function flush() {
    state.flushQueued = false;
    if (!state.live || !state.quiz || !state.dirty) return;
    state.dirty = false;
    const quiz = state.quiz;
    const solved = quiz.solved();
    setValue('cmi.core.score.min', 0);
    setValue('cmi.core.score.max', 100);
    setValue('cmi.core.score.raw', Math.round((100 * solved) / Math.max(1, quiz.questions)));
    setValue('cmi.core.lesson_status', solved >= quiz.questions ? 'passed' : 'incomplete');
    const packed = pack(quiz.key, quiz.answers());
    setValue('cmi.suspend_data', packed.text);
    if (packed.count < quiz.boxes && !state.tooLongSaid && !state.failed) {
      state.tooLongSaid = true;
      line(kTooLong);
    }
  }
  function queueFlush() {
    state.dirty = true;
    if (state.flushQueued) return;
    state.flushQueued = true;
    queueMicrotask(flush);
  }

  function commit() {
    clearTimeout(state.commitTimer);
    state.commitTimer = 0;
    if (!state.live) return;
    flush();
    state.lastCommit = Date.now();
    call('LMSCommit', '');
  }
  // At most one commit every few seconds while the pupil answers.
  function commitSoon() {
    if (state.commitTimer) return;
    state.commitTimer = setTimeout(commit, Math.max(0, state.lastCommit + kCommitGap - Date.now()));
  }

  function finish() {
    if (!state.live) return;
    state.dirty = true;  // what was typed since the last judgement goes too
    commit();
    setValue('cmi.core.exit', 'suspend');  // the next session resumes these answers
    setValue('cmi.core.session_time', timespan(Date.now() - state.started));
    call('LMSFinish', '');
    state.live = false;
  }

  if (state.api) {
    state.live = call('LMSInitialize', '');
    if (state.live) {
      state.studentId = getValue('cmi.core.student_id');
      state.interactions = Math.max(0, parseInt(getValue('cmi.interactions._count'), 10) || 0);
      document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') commit(); });
      window.addEventListener('pagehide', finish);
    }
  }

  return {
    // What the browser's key of the kept answers adds on a platform: the
    // quiz's content key, since every package launches a page of one name,
    // and the pupil's id.
    keySuffix: (key) => (state.live ? ':' + key : '') + (state.studentId ? ':' + encodeURIComponent(state.studentId) : ''),
    // The answers to start with: the platform's as far as they reach, the
    // browser's kept ones for the rest.
    restore(key, kept, count) {
      const stored = state.live ? unpack(key, getValue('cmi.suspend_data'), count) : null;
      if (!stored) return kept;
      const answers = [];
      for (let i = 0; i < count; ++i) answers.push(i < stored.length ? stored[i] : kept[i]);
      return answers;
    },
    // A box was judged; its verdict word is the first one or a change.
    judged(k, word, text) {
      const before = state.words[k];
      const typed = state.texts[k];
      state.words[k] = word;
      state.texts[k] = text;
      if (!state.live || !state.quiz || (before === word && typed === text)) return;
      if (before !== word && state.interactions < kMaxInteractions) {
        const n = 'cmi.interactions.' + state.interactions++ + '.';
        const q = Math.floor((k - 1) / state.quiz.perQuestion) + 1;
        const id = state.quiz.perQuestion === 2 ? 'q' + q + '-' + (((k - 1) % 2) + 1) : 'q' + q;
        setValue(n + 'id', id);
        setValue(n + 'type', 'fill-in');
        setValue(n + 'student_response', text.slice(0, kResponseLimit));
        setValue(n + 'result', word === 'BRAVO' ? 'correct' : 'wrong');
      }
      queueFlush();
      commitSoon();
    },
    // The board is built and judged: from here each change is reported.
    start(quiz) {
      state.quiz = quiz;
      if (!state.live) return;
      queueFlush();
      commitSoon();
    },
    commitNow: commit,
  };
})();
