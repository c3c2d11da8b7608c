// What every part of the workshop uses: finding and making elements, sizes
// and problems said in French, the model's questions and media names. The
// page's scripts run in name order, atelier.js last: this one is first.
(function (A) {
  'use strict';

  A.$ = function (id) { return document.getElementById(id); };

  A.element = function (tag, attributes, text) {
    const node = document.createElement(tag);
    for (const name in attributes || {}) {
      if (attributes[name] !== undefined && attributes[name] !== null) node.setAttribute(name, attributes[name]);
    }
    if (text !== undefined && text !== null) node.textContent = text;
    return node;
  };

  A.sizeText = function (bytes) {
    const units = [['Go', 1 << 30], ['Mo', 1 << 20], ['ko', 1 << 10]];
    for (const unit of units) {
      if (bytes >= unit[1]) return (bytes / unit[1]).toLocaleString('fr-FR', { maximumFractionDigits: 1 }) + ' ' + unit[0];
    }
    return bytes + ' octets';
  };

  // What the page must tell at once: a file refused, storage refused.
  A.say = function (message) {
    const notice = A.$('notice');
    notice.textContent = message;
    notice.hidden = !message;
  };

  A.problemText = function (problem) {
    return problem.mend ? problem.what + ' ; ' + problem.mend : problem.what;
  };

  // The names of the media files the form names, in their order.
  A.mediaNames = function (source) {
    const names = new Set();
    for (const question of A.questionsOf(source)) {
      for (const key of A.mediaFields) {
        if (typeof question[key] === 'string' && question[key]) names.add(question[key]);
      }
    }
    return names;
  };
  // A browser words its file choosers in its own language ("Choose Files");
  // the workshop speaks French whatever the browser's. The chooser lies,
  // transparent, over a face of ours and keeps the clicks and the keyboard.
  A.frenchChooser = function (input) {
    const words = input.hasAttribute('webkitdirectory') ? 'Choisir un dossier…'
      : input.multiple ? 'Choisir des fichiers…' : 'Choisir un fichier…';
    const pick = A.element('span', { class: 'file-pick' });
    if (input.parentNode) input.replaceWith(pick);
    pick.append(A.element('span', { class: 'file-face', 'aria-hidden': 'true' }, words), input);
    return pick;
  };

  A.mediaFields = ['picture', 'reveal_picture', 'clip', 'web_clip'];

  // The model's questions, under quiz.toml's own key.
  A.questionsOf = function (source) {
    if (!Array.isArray(source.question)) source.question = [];
    return source.question;
  };

})(window.Atelier = window.Atelier || {});
