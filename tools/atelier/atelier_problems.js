// The check's problems shown where the teacher mends them: at the field
// they are about (the quiz's part, or the question's card and column), the
// field marked invalid and described by them, every one in the summary with
// a way to its field, and the build buttons disabled while one stands.
(function (A) {
  'use strict';

  const el = A.element;
  const kFieldNames = {
    title: 'Titre', author: 'Auteur', explanation: 'Consigne', kind: 'Sorte de quiz', reveal: 'Révélation',
    accents: 'Accents', background: 'Couleur du fond', column1: 'Nom de la première réponse',
    column2: 'Nom de la seconde réponse', link: 'Lien', link_text: 'Texte du lien', codes: 'Codes',
    text: 'Question', answers: 'Réponse', accept: 'Autres formes acceptées', picture: 'Image',
    reveal_picture: 'Image révélée', clip: 'Clip', web_clip: 'Vidéo pour la page web', questions: 'Questions',
    alt: 'Description de l’image', reveal_alt: 'Description de l’image révélée',
  };

  // The tool's words that name quiz.toml's keys, said in the form's words:
  // the teacher here never sees "picture = ...", only the field and its chooser.
  const kChooser = '« Choisir un fichier… »';
  const kRevealing = 'sous « Une question trouvée révèle »';
  const kFormWords = {
    backgroundNotColour: '« {value} » n’est pas une couleur',
    backgroundNotColourMend: 'écrivez-la sous la forme #RRVVBB (par exemple #5A5F96), ou choisissez-la avec le carré de couleur',
    noPictureMend: 'choisissez son image avec ' + kChooser,
    noClipMend: 'choisissez son fichier avec ' + kChooser,
    noTitleMend: 'écrivez un titre, comme « Capitales d’Europe »',
    textQuizRevealMend: 'choisissez « rien » ' + kRevealing + ', ou une autre sorte de quiz',
    clipQuizRevealNoneMend: 'choisissez « rien » ' + kRevealing + ', ou la sorte « Une grille d’images »',
    clipQuizRevealTextMend: 'choisissez « son explication » ' + kRevealing + ', ou la sorte « Une grille d’images »',
    explanationNotRevealedMend: 'choisissez « son explication » ' + kRevealing + ', ou videz l’explication',
    explanationNotRevealedClipMend: 'choisissez « son explication » ' + kRevealing + ', ou videz l’explication',
    revealPictureNotRevealedMend: 'choisissez « une autre image » ' + kRevealing + ', ou retirez l’image révélée',
    pictureOutOfPlaceMend: 'retirez-la, ou choisissez la sorte « Une grille d’images »',
    linkTextWithoutLink: 'un texte du lien est donné, mais pas de lien',
    linkTextWithoutLinkMend: 'écrivez le lien du quiz, ou videz le texte du lien',
    linkTooWideMend: 'écrivez un texte du lien court, comme « Notre site »',
    linkTextTooWideMend: 'raccourcissez le texte du lien',
    labelContrastLowMend: 'choisissez un fond plus clair ou plus foncé, par exemple {colour}',
    // Every Windows-1252 character is one byte: the bytes are the characters a teacher counts.
    textTooLong: '{what} fait {size} caractères',
    textTooLongMend: 'raccourcissez-le à {max} caractères au plus',
    // Said after the text they are about: "{lead}" is "le titre".
    textCutWide: '{lead} est trop large pour sa place dans le lecteur : environ {cut} de ses {width} pixels sont coupés',
    textNearlyWide: '{lead} remplit presque sa place dans le lecteur ({width} pixels sur {shown}) : Windows peut en couper la fin',
  };
  let formWords = null;

  const escaped = function (text) { return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'); };
  // One of the tool's templates as a pattern whose groups are its values.
  function templatePattern(key, lead) {
    const template = A.core.messageTemplate(key);
    if (!template) return null;
    const names = lead ? ['lead'] : [];
    const pattern = template.split(/(\{[a-z]+\})/).map(function (part) {
      const name = /^\{([a-z]+)\}$/.exec(part);
      if (!name) return escaped(part);
      names.push(name[1]);
      return '(.*?)';
    }).join('');
    return { pattern: new RegExp('^' + (lead ? '(.*?) ' : '') + pattern + '$'), names: names };
  }

  function wordings() {
    if (formWords) return formWords;
    formWords = [];
    for (const key in kFormWords) {
      const compiled = templatePattern(key, kFormWords[key].startsWith('{lead}'));
      if (compiled) formWords.push(Object.assign(compiled, { words: kFormWords[key] }));
    }
    return formWords;
  }

  // "questions 1 à 3 : pas d’image" said at one of them: "pas d’image".
  let questionsHave = null;
  function aloneAtCard(text) {
    if (!questionsHave) questionsHave = templatePattern('questionsHave') || { pattern: /^$/, names: [] };
    const match = questionsHave.pattern.exec(text);
    const i = questionsHave.names.indexOf('what');
    return match && i >= 0 ? match[i + 1] : text;
  }

  function inFormWords(text) {
    if (!text) return text;
    for (const wording of wordings()) {
      const match = wording.pattern.exec(text);
      if (!match) continue;
      return wording.words.replace(/\{([a-z]+)\}/g, function (all, name) {
        const i = wording.names.indexOf(name);
        return i >= 0 ? match[i + 1] : all;
      });
    }
    return text;
  }

  // A problem as the form says it: the part of a problem naming several
  // questions ("questions 1 à 3 : pas d’image") is said at each one's field.
  A.formProblems = function (problems) {
    return problems.map(function (problem) {
      return Object.assign({}, problem, { what: inFormWords(problem.what), mend: inFormWords(problem.mend) });
    });
  };

  // A media file missing from several questions is about the cards that lack it.
  function sharedPlaces(problem) {
    if (problem.question > 0 || A.mediaFields.indexOf(problem.field) < 0) return [];
    const places = [];
    A.questionsOf(A.work.source).forEach(function (question, i) {
      if (question[problem.field]) return;
      const place = document.querySelector('#question-list li[data-q="' + (i + 1) + '"] .field[data-field="' + problem.field + '"]');
      if (place) places.push(place);
    });
    return places;
  }

  // Where a problem is shown: its field in the quiz's part or in its
  // question's card, the card's top for a question's other problems, the
  // summary alone for the rest.
  function problemPlaces(problem) {
    const field = problem.field === 'answer' ? 'answers' : problem.field || '';
    if (problem.question > 0) {
      const card = document.querySelector('#question-list li[data-q="' + problem.question + '"]');
      if (!card) return [];
      return [(field && card.querySelector('.field[data-field="' + field + '"]')) || card.querySelector('.row-problems')];
    }
    if (!field) return [];
    const place = document.querySelector('#quiz .field[data-field="' + field + '"]');
    return place && place.offsetParent !== null ? [place] : sharedPlaces(problem);
  }

  function clearProblems() {
    // The check's own notes only: what an import or a build said stays until the next one.
    for (const node of document.querySelectorAll('#form-side .check-note')) node.remove();
    for (const node of document.querySelectorAll('#form-side [aria-invalid]')) node.removeAttribute('aria-invalid');
    for (const node of document.querySelectorAll('#form-side [data-described]')) {
      node.setAttribute('aria-describedby', node.dataset.described);
      if (!node.dataset.described) node.removeAttribute('aria-describedby');
      delete node.dataset.described;
    }
  }

  function describe(input, id) {
    if (input.dataset.described === undefined) input.dataset.described = input.getAttribute('aria-describedby') || '';
    input.setAttribute('aria-describedby', (input.getAttribute('aria-describedby') || '') + ' ' + id);
  }

  function problemLabel(problem) {
    const field = kFieldNames[problem.field === 'answer' ? 'answers' : problem.field] || '';
    const where = problem.question > 0 ? 'Question ' + problem.question + (field ? ', ' + field.toLowerCase() : '') : field;
    return (problem.warning ? 'Attention — ' : '') + (where ? where + ' : ' : '') + A.problemText(problem);
  }

  A.showProblems = function (problems) {
    clearProblems();
    const list = A.$('check-list');
    list.textContent = '';
    let standing = 0;
    A.formProblems(problems).forEach(function (problem, i) {
      if (!problem.warning) ++standing;
      const places = problemPlaces(problem);
      const item = el('li', { class: problem.warning ? 'warning' : 'problem' });
      if (places.length) {
        places.forEach(function (place, k) {
          const id = 'problem-' + (i + 1) + (k ? '-' + (k + 1) : '');
          const alone = problem.question > 0 || place.closest('#quiz') ? problem : Object.assign({}, problem, { what: aloneAtCard(problem.what) });
          const note = el('p', { id: id, class: 'check-note ' + (problem.warning ? 'warning' : 'problem') }, (problem.warning ? 'Attention : ' : '') + A.problemText(alone));
          place.appendChild(note);
          for (const input of place.querySelectorAll('input, textarea, select')) {
            describe(input, id);
            if (!problem.warning) input.setAttribute('aria-invalid', 'true');
          }
        });
        const go = el('button', { type: 'button' }, problemLabel(problem));
        go.addEventListener('click', function () {
          const input = places[0].querySelector('input, textarea, select');
          if (input) input.focus();
        });
        item.appendChild(go);
      } else {
        item.textContent = problemLabel(problem);
      }
      list.appendChild(item);
    });
    const warnings = problems.length - standing;
    const counts = [];
    if (standing) counts.push(standing === 1 ? '1 problème' : standing + ' problèmes');
    if (warnings) counts.push(warnings === 1 ? '1 avertissement' : warnings + ' avertissements');
    let summary;
    if (standing) summary = counts.join(' et ') + ' : rien n’est construit tant qu’un problème reste.';
    else if (warnings) summary = counts[0] + ', aucun problème : le quiz peut être construit.';
    else summary = 'Aucun problème : le quiz peut être construit.';
    A.$('check-summary').textContent = summary;
    for (const id of ['build-exe', 'build-page', 'build-zip']) A.$(id).disabled = standing > 0;
  };
})(window.Atelier = window.Atelier || {});
