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

  // Where a problem is shown: its field in the quiz's part or in its
  // question's card, the card's top for a question's other problems, the
  // summary alone for the rest.
  function problemPlace(problem) {
    const field = problem.field === 'answer' ? 'answers' : problem.field || '';
    if (problem.question > 0) {
      const card = document.querySelector('#question-list li[data-q="' + problem.question + '"]');
      if (!card) return null;
      return (field && card.querySelector('.field[data-field="' + field + '"]')) || card.querySelector('.row-problems');
    }
    if (!field) return null;
    const place = document.querySelector('#quiz .field[data-field="' + field + '"]');
    return place && place.offsetParent !== null ? place : null;
  }

  function clearProblems() {
    for (const node of document.querySelectorAll('#form-side .problem, #form-side .warning')) node.remove();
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
    problems.forEach(function (problem, i) {
      if (!problem.warning) ++standing;
      const place = problemPlace(problem);
      const id = 'problem-' + (i + 1);
      const item = el('li', { class: problem.warning ? 'warning' : 'problem' });
      if (place) {
        const note = el('p', { id: id, class: problem.warning ? 'warning' : 'problem' }, (problem.warning ? 'Attention : ' : '') + A.problemText(problem));
        place.appendChild(note);
        const inputs = place.querySelectorAll('input, textarea, select');
        for (const input of inputs) {
          describe(input, id);
          if (!problem.warning) input.setAttribute('aria-invalid', 'true');
        }
        const go = el('button', { type: 'button' }, problemLabel(problem));
        go.addEventListener('click', function () {
          const input = place.querySelector('input, textarea, select');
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
