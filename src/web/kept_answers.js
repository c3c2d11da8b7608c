// The answers a page keeps in the browser between visits. Every page opened
// from disk shares one storage origin, so the key names the page's file and
// the quiz's title: a page rebuilt after a correction keeps its pupils'
// answers. The value is the answer sheet's text, read back as the exe reads
// its sheet (line by line, what fits, through the judge). Answers an earlier
// page kept under a hash of the quiz's content are taken once and moved.
// Another tab of the same page is followed through the storage event. The
// board (player.js) gives what this needs of it to zemboKeptAnswers.create.
const zemboKeptAnswers = (function () {
  'use strict';

  function pageName() {
    const name = location.pathname.split('/').pop() || '';
    try {
      return decodeURIComponent(name);
    } catch (err) {
      return name;
    }
  }

  // board: title and oldKey; keySuffix, what the key adds (a platform's
  // pupil, so that pupils sharing a browser keep apart); startLines(lines)
  // the lines to start with, given the kept ones (a platform's come first);
  // boxCount; sheetText() the boxes as a sheet's
  // text; linesOf(text) a sheet text's line for each box; lineOf(k) box k as
  // a sheet holds it; setLine(k, line) box k takes a line and is judged;
  // cannotKeep() says this browser cannot keep them; taken() says boxes took
  // another tab's answers.
  function create(board) {
    const key = 'zembo:' + JSON.stringify([pageName(), board.title]) + (board.keySuffix || '');
    let refused = false;  // said once
    let shared = [];      // box k's line as this tab last read the storage

    function keep() {
      try {
        localStorage.setItem(key, board.sheetText());
        return true;
      } catch (err) {
        if (!refused) board.cannotKeep();
        refused = true;
        return false;
      }
    }
    // The kept sheet's text, else the old key's answers as one; null for none.
    function keptText() {
      try {
        const text = localStorage.getItem(key);
        if (text !== null) return text;
        const old = JSON.parse(localStorage.getItem(board.oldKey));
        if (!Array.isArray(old)) return null;
        return old.map((value) => (typeof value === 'string' ? value : '') + '\r\n').join('');
      } catch (err) {
        return null;
      }
    }
    function restore() {
      const text = keptText();
      // Nothing kept: every box starts empty, without the judge reading a sheet.
      shared = text ? board.linesOf(text) : new Array(board.boxCount).fill('');
      const lines = board.startLines ? board.startLines(shared) : shared;
      for (let k = 1; k <= board.boxCount; ++k) board.setLine(k, lines[k - 1]);
      // Kept again at once: the old key's answers move, and a browser that
      // cannot keep them says so before anything is typed.
      if (keep()) {
        try { localStorage.removeItem(board.oldKey); } catch (err) { /* kept under the new key all the same */ }
      }
    }

    // Another tab kept its answers: each box it changed since this tab last
    // read the storage takes its line; the others keep this tab's, which are
    // then kept for both.
    function onStorage(event) {
      if (event.storageArea !== localStorage || event.key !== key || event.newValue === null) return;
      const theirs = board.linesOf(event.newValue);
      let taken = false;
      let mine = false;
      for (let k = 1; k <= board.boxCount; ++k) {
        const line = theirs[k - 1];
        if (line !== shared[k - 1] && line !== board.lineOf(k)) {
          board.setLine(k, line);
          taken = true;
        }
        if (board.lineOf(k) !== line) mine = true;
      }
      shared = theirs;
      if (mine) keep();
      if (taken) board.taken();
    }
    window.addEventListener('storage', onStorage);

    return { keep, restore };
  }

  return { create };
})();
