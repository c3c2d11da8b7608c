// The form: the quiz's own fields and one card per question, drawn from the
// form model (core.sourceOf's JSON, kept as it came so that keys the form
// does not show survive) and written back into it as the teacher types. The
// check's problems are shown at their fields by atelier_problems.js.
(function (A) {
  'use strict';

  const el = A.element;
  const kTextFields = ['title', 'author', 'explanation', 'link', 'link_text', 'column1', 'column2'];
  const kKeptWhenEmpty = ['title', 'author'];
  const kChoiceFields = ['kind', 'reveal', 'accents'];
  const kMediaLabels = {
    picture: 'Image (JPEG, GIF, BMP ou PNG)',
    reveal_picture: 'Image révélée une fois trouvée',
    clip: { audio: 'Son (MP3)', video: 'Vidéo (AVI)' },
    web_clip: 'Vidéo pour la page web (WebM ou MP4)',
  };

  function source() { return A.work.source; }
  function questions() {
    return A.questionsOf(source());
  }

  function setOrDrop(object, key, value, keepEmpty) {
    if (value === '' && !keepEmpty) delete object[key];
    else object[key] = value;
  }

  // The questions' answers say how many each has; with no question left,
  // the count last chosen stays for the next one added.
  A.answerCount = function () {
    const first = questions()[0];
    if (!first) return A.work.answerCount === 2 ? 2 : 1;
    return Array.isArray(first.answers) && first.answers.length === 2 ? 2 : 1;
  };

  function reveals(what) {
    return String(source().reveal || 'none').indexOf(what) >= 0;
  }

  // Which question fields a card shows: those the kind uses, and any other
  // that holds a value (so that a problem about it can be seen and mended).
  function questionFields(question) {
    const kind = source().kind;
    const wanted = {
      text: kind === 'text',
      picture: kind === 'pictures',
      reveal_picture: kind === 'pictures' && reveals('picture'),
      clip: kind === 'audio' || kind === 'video',
      web_clip: kind === 'video',
      explanation: kind !== 'text' && reveals('text'),
      alt: kind === 'pictures',
      reveal_alt: kind === 'pictures' && reveals('picture'),
    };
    const shown = {};
    for (const key in wanted) shown[key] = wanted[key] || (question[key] !== undefined && question[key] !== '');
    return shown;
  }

  // accept as the model holds it: a list of variants per answer, or none at all.
  function acceptLists(question, count) {
    const accept = Array.isArray(question.accept) ? question.accept : [];
    const lists = [];
    for (let j = 0; j < count; ++j) lists.push(Array.isArray(accept[j]) ? accept[j].slice() : []);
    return lists;
  }

  function setAccept(question, count, j, lines) {
    const lists = acceptLists(question, count);
    lists[j] = lines;
    question.accept = lists.every(function (list) { return list.length === 0; }) ? [] : lists;
  }

  function linesOf(text) {
    return text.split('\n').map(function (line) { return line.replace(/\r$/, ''); }).filter(function (line) { return line !== ''; });
  }

  function inputField(id, label, value, attributes) {
    const field = el('div', { class: 'field' });
    field.appendChild(el('label', { for: id }, label));
    const input = el(attributes && attributes.multiline ? 'textarea' : 'input', Object.assign({ id: id, type: attributes && attributes.multiline ? undefined : 'text', autocomplete: 'off' }, attributes && attributes.extra));
    if (attributes && attributes.multiline) input.rows = 2;
    input.value = value || '';
    field.appendChild(input);
    return field;
  }

  function mediaField(n, key, question) {
    const label = typeof kMediaLabels[key] === 'string' ? kMediaLabels[key] : kMediaLabels[key][source().kind] || 'Clip';
    const id = 'q' + n + '-' + key;
    const field = el('div', { class: 'field media', 'data-field': key });
    field.appendChild(el('label', { for: id }, label));
    const name = question[key] || '';
    const shown = el('span', { class: 'media-name', id: id + '-name' }, name || 'aucun fichier');
    field.appendChild(shown);
    if (name && A.work.media.has(name) && /picture/.test(key)) {
      const thumb = el('img', { class: 'thumb', alt: '' });
      thumb.src = A.blobUrl(A.work.media.get(name), '');
      field.appendChild(thumb);
    }
    const accept = key === 'clip' ? (source().kind === 'audio' ? '.mp3,audio/mpeg' : '.avi,video/x-msvideo') : key === 'web_clip' ? '.webm,.mp4,video/webm,video/mp4' : 'image/*,.jpg,.jpeg,.gif,.bmp,.png';
    field.appendChild(A.frenchChooser(el('input', { id: id, type: 'file', accept: accept, 'data-q': n, 'data-media': key, 'aria-describedby': id + '-name' })));
    if (name) field.appendChild(el('button', { type: 'button', class: 'quiet', 'data-q': n, 'data-drop-media': key, 'aria-label': 'Retirer : ' + label + ', question ' + n }, 'Retirer'));
    return field;
  }

  function questionCard(question, index, total) {
    const n = index + 1;
    const count = A.answerCount();
    const shown = questionFields(question);
    const item = el('li', { 'data-q': n });
    const card = el('fieldset', { class: 'question' });
    card.appendChild(el('legend', { id: 'q' + n + '-legend' }, 'Question ' + n));
    const actions = el('div', { class: 'row-actions' });
    const action = function (what, label, disabled) {
      const button = el('button', { type: 'button', class: 'quiet', 'data-q': n, 'data-row': what, 'aria-label': label + ' la question ' + n }, label);
      button.disabled = disabled;
      actions.appendChild(button);
    };
    action('up', 'Monter', index === 0);
    action('down', 'Descendre', index === total - 1);
    action('remove', 'Supprimer', false);
    card.appendChild(actions);
    card.appendChild(el('div', { class: 'row-problems', 'data-field': '' }));

    const grid = el('div', { class: 'grid' });
    if (shown.text) {
      const field = inputField('q' + n + '-text', 'Question', question.text, { extra: { 'data-q': n, 'data-key': 'text' } });
      field.dataset.field = 'text';
      field.classList.add('wide');
      grid.appendChild(field);
    }
    for (const key of ['picture', 'reveal_picture', 'clip', 'web_clip']) {
      if (shown[key]) grid.appendChild(mediaField(n, key, question));
    }
    // What a picture shows, said to pupils who cannot see it: never its answer.
    for (const [key, label] of [['alt', 'Description de l’image (sans la réponse)'], ['reveal_alt', 'Description de l’image révélée']]) {
      if (!shown[key]) continue;
      const field = inputField('q' + n + '-' + key, label, question[key], { extra: { 'data-q': n, 'data-key': key } });
      field.dataset.field = key;
      grid.appendChild(field);
    }
    const answers = el('div', { class: 'field', 'data-field': 'answers' });
    const accepts = el('div', { class: 'field', 'data-field': 'accept' });
    const lists = acceptLists(question, count);
    for (let j = 0; j < count; ++j) {
      const column = count === 2 ? (source()['column' + (j + 1)] || (j === 0 ? 'Première réponse' : 'Seconde réponse')) : 'Réponse';
      const id = 'q' + n + '-answer' + (j + 1);
      answers.appendChild(el('label', { for: id }, column));
      const input = el('input', { id: id, type: 'text', autocomplete: 'off', spellcheck: 'false', 'data-q': n, 'data-answer': j });
      input.value = (question.answers || [])[j] || '';
      answers.appendChild(input);
      const acceptId = 'q' + n + '-accept' + (j + 1);
      accepts.appendChild(el('label', { for: acceptId }, (count === 2 ? column + ' : autres' : 'Autres') + ' formes acceptées (une par ligne)'));
      const area = el('textarea', { id: acceptId, rows: 2, spellcheck: 'false', 'data-q': n, 'data-accept': j });
      area.value = lists[j].join('\n');
      accepts.appendChild(area);
    }
    grid.appendChild(answers);
    if (shown.explanation) {
      const field = inputField('q' + n + '-explanation', 'Explication révélée', question.explanation, { extra: { 'data-q': n, 'data-key': 'explanation' } });
      field.dataset.field = 'explanation';
      grid.appendChild(field);
    }
    grid.appendChild(accepts);
    card.appendChild(grid);
    item.appendChild(card);
    return item;
  }

  // A code box per score the quiz can reach, and one for each code written
  // past it, so that it shows where check says it is too many.
  function renderCodes() {
    const codes = Array.isArray(source().codes) ? source().codes : [];
    const count = Math.max(questions().length, codes.length);
    const list = A.$('codes-list');
    list.textContent = '';
    for (let n = 1; n <= count; ++n) {
      const id = 'code-' + n;
      const box = el('div', { class: 'field' });
      box.appendChild(el('label', { for: id }, n === 1 ? '1 question trouvée' : n + ' questions trouvées'));
      const input = el('input', { id: id, type: 'text', autocomplete: 'off', spellcheck: 'false', 'data-code': n, 'aria-describedby': 'codes-hint' });
      input.value = codes[n - 1] || '';
      box.appendChild(input);
      list.appendChild(box);
    }
    if (!count) list.appendChild(el('p', { class: 'hint' }, 'Ajoutez des questions pour donner des codes.'));
  }

  // One media field drawn again after a file is chosen or removed; the rest
  // of the form stays, so a choice under way in another field is not lost.
  A.renderMediaField = function (n, key) {
    const old = document.querySelector('#question-list li[data-q="' + n + '"] .field[data-field="' + key + '"]');
    const question = questions()[n - 1];
    if (!old || !question) return;
    old.replaceWith(mediaField(n, key, question));
  };

  A.renderForm = function () {
    const s = source();
    for (const key of kTextFields) A.$('f-' + key).value = s[key] || '';
    A.$('f-kind').value = s.kind || 'text';
    A.$('f-reveal').value = s.reveal || 'none';
    A.$('f-accents').value = s.accents || 'count';
    A.$('f-background').value = s.background || '';
    if (/^#[0-9A-Fa-f]{6}$/.test(s.background || '')) A.$('f-background-pick').value = s.background.toLowerCase();
    renderCodes();
    A.$('f-answer-count').value = String(A.answerCount());
    document.body.classList.toggle('two-answers', A.answerCount() === 2);

    A.revokeThumbs();
    const list = A.$('question-list');
    list.textContent = '';
    const all = questions();
    all.forEach(function (question, i) { list.appendChild(questionCard(question, i, all.length)); });
    A.$('question-count').textContent = all.length === 1 ? '1 question' : all.length + ' questions';

    const choice = A.$('variants-question');
    const chosen = choice.value;
    choice.textContent = '';
    all.forEach(function (question, i) {
      const answer = (question.answers || [])[0] || '';
      choice.appendChild(el('option', { value: i + 1 }, 'Question ' + (i + 1) + (answer ? ' : ' + answer : '')));
    });
    if (chosen && Number(chosen) <= all.length) choice.value = chosen;
    A.showProblems(A.problems);
  };

  function onQuizInput(event) {
    const target = event.target;
    const s = source();
    const key = target.id.replace(/^f-/, '');
    if (kTextFields.indexOf(key) >= 0) {
      setOrDrop(s, key, target.value, kKeptWhenEmpty.indexOf(key) >= 0);
      A.changed(key === 'column1' || key === 'column2');
    } else if (key === 'background') {
      setOrDrop(s, 'background', target.value.trim(), false);
      if (/^#[0-9A-Fa-f]{6}$/.test(target.value.trim())) A.$('f-background-pick').value = target.value.trim().toLowerCase();
      A.changed(false);
    } else if (key === 'background-pick') {
      s.background = target.value.toUpperCase();
      A.$('f-background').value = s.background;
      A.changed(false);
    } else if (target.dataset.code) {
      const codes = Array.isArray(s.codes) ? s.codes.slice() : [];
      const n = Number(target.dataset.code);
      while (codes.length < n) codes.push('');
      codes[n - 1] = target.value;
      while (codes.length && codes[codes.length - 1] === '') codes.pop();
      s.codes = codes;
      A.changed(false);
    }
  }

  function onQuizChoice(event) {
    const key = event.target.id.replace(/^f-/, '');
    if (kChoiceFields.indexOf(key) >= 0) {
      if (key === 'accents' && event.target.value === 'count') delete source().accents;
      else source()[key] = event.target.value;
      A.changed(key !== 'accents');
    } else if (key === 'answer-count') {
      setAnswerCount(Number(event.target.value));
    }
  }

  function setAnswerCount(count) {
    A.work.answerCount = count;
    const all = questions();
    const losing = count === 1 && all.some(function (q) { return (q.answers || [])[1]; });
    if (losing && !confirm('Passer à une réponse par question efface la seconde réponse de chaque question. Continuer ?')) {
      A.$('f-answer-count').value = '2';
      return;
    }
    for (const question of all) {
      const lists = acceptLists(question, count);
      const answers = Array.isArray(question.answers) ? question.answers.slice(0, count) : [];
      while (answers.length < count) answers.push('');
      question.answers = answers;
      question.accept = lists.every(function (list) { return list.length === 0; }) ? [] : lists;
    }
    if (count === 1) {
      delete source().column1;
      delete source().column2;
    }
    A.changed(true);
  }

  function onQuestionInput(event) {
    const target = event.target;
    const n = Number(target.dataset.q);
    const question = questions()[n - 1];
    if (!question) return;
    const count = A.answerCount();
    if (target.dataset.key) {
      setOrDrop(question, target.dataset.key, target.value, false);
    } else if (target.dataset.answer !== undefined) {
      const answers = Array.isArray(question.answers) ? question.answers.slice() : [];
      while (answers.length < count) answers.push('');
      answers[Number(target.dataset.answer)] = target.value;
      question.answers = answers;
      if (Number(target.dataset.answer) === 0) {
        const option = A.$('variants-question').options[n - 1];
        if (option) option.textContent = 'Question ' + n + (target.value ? ' : ' + target.value : '');
      }
    } else if (target.dataset.accept !== undefined) {
      setAccept(question, count, Number(target.dataset.accept), linesOf(target.value));
    } else {
      return;
    }
    A.changed(false);
  }

  function blankQuestion() {
    const question = { answers: A.answerCount() === 2 ? ['', ''] : [''] };
    if (source().kind === 'text') question.text = '';
    return question;
  }

  function onRowAction(event) {
    const button = event.target.closest('button');
    if (!button || !button.dataset.q) return;
    const all = questions();
    const i = Number(button.dataset.q) - 1;
    if (button.dataset.dropMedia) {
      all[i][button.dataset.dropMedia] = '';
      A.renderMediaField(i + 1, button.dataset.dropMedia);
      A.changed(false);
      A.$('q' + (i + 1) + '-' + button.dataset.dropMedia).focus();
      return;
    }
    const what = button.dataset.row;
    if (what === 'up' && i > 0) {
      all.splice(i - 1, 0, all.splice(i, 1)[0]);
      A.changed(true);
      focusRow(i - 1, i - 1 === 0 ? 'down' : 'up');
    } else if (what === 'down' && i < all.length - 1) {
      all.splice(i + 1, 0, all.splice(i, 1)[0]);
      A.changed(true);
      focusRow(i + 1, i + 1 === all.length - 1 ? 'up' : 'down');
    } else if (what === 'remove') {
      all.splice(i, 1);
      A.changed(true);
      if (all.length) focusRow(Math.min(i, all.length - 1), 'remove');
      else A.$('add-question').focus();
    }
  }

  function focusRow(i, action) {
    const button = document.querySelector('#question-list li[data-q="' + (i + 1) + '"] button[data-row="' + action + '"]');
    if (button) button.focus();
  }

  A.addQuestion = function () {
    questions().push(blankQuestion());
    A.changed(true);
    const n = questions().length;
    const first = document.querySelector('#question-list li[data-q="' + n + '"] .grid input');
    if (first) first.focus();
  };

  A.bindForm = function () {
    const quiz = A.$('quiz');
    quiz.addEventListener('input', onQuizInput);
    quiz.addEventListener('change', onQuizChoice);
    const list = A.$('question-list');
    list.addEventListener('input', onQuestionInput);
    list.addEventListener('click', onRowAction);
    list.addEventListener('change', function (event) {
      if (event.target.dataset.media && event.target.files.length) {
        A.chooseMedia(Number(event.target.dataset.q), event.target.dataset.media, event.target.files[0]);
      }
    });
    A.$('add-question').addEventListener('click', A.addQuestion);
  };
})(window.Atelier = window.Atelier || {});
