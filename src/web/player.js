// The web player: the quiz's blocks parsed and every box judged by the
// project's C++ compiled to WebAssembly; this script only shows what the
// judge decides and carries keys, clips, kept answers and the sheet file.
// Texts of the quiz are only ever set with textContent or value.
(function () {
  'use strict';

  const kFirstBox = 4001;
  const kRevealPictureBase = 10401;
  const kQuestionMediaBase = 400;
  const kMaxText = 259;
  const Kind = { TextList: 0, Pictures: 1, Audio: 2, Video: 3 };
  const Field = { title: 0, author: 1, explanation: 2, column1: 3, column2: 4, questionText: 5, itemExplanation: 6, code: 7, link: 8, linkText: 9 };
  const Num = { kind: 0, questions: 1, perQuestion: 2, boxes: 3, reveal: 4, background: 5, solved: 6 };
  const Explanation = { keep: 0, show: 1, clear: 2 };
  const verdictClass = { 'BRAVO': 'right', 'FAUX': 'wrong', 'Anagramme': 'anagram', '?': '' };

  const data = JSON.parse(document.getElementById('quiz-data').textContent);
  const $ = (id) => document.getElementById(id);

  // Windows-1252 both ways: the decoder is the browser's, the encoder its inverse.
  const decoder = new TextDecoder('windows-1252');
  const encodeTable = new Map();
  for (let b = 0; b < 256; ++b) encodeTable.set(decoder.decode(new Uint8Array([b])), b);
  function encode(text) {
    const out = [];
    for (const ch of text) {
      if (out.length >= kMaxText) break;
      const b = encodeTable.get(ch);
      out.push(b === undefined || b === 0 ? 0x3f : b);
    }
    return new Uint8Array(out);
  }

  function base64Bytes(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // The judge: a bare WebAssembly module; its one import is never reached.
  async function loadJudge() {
    const module = await WebAssembly.compile(base64Bytes(document.getElementById('judge-wasm').textContent.trim()));
    const imports = {};
    for (const entry of WebAssembly.Module.imports(module)) {
      imports[entry.module] = imports[entry.module] || {};
      imports[entry.module][entry.name] = () => { throw new Error('judge called ' + entry.name); };
    }
    const instance = await WebAssembly.instantiate(module, imports);
    const e = instance.exports;
    if (e._initialize) e._initialize();
    const scratch = e.web_alloc(kMaxText + 1);
    const heap = () => new Uint8Array(e.memory.buffer);
    const readText = (pointer) => {
      const bytes = heap();
      let end = pointer;
      while (bytes[end] !== 0) ++end;
      return decoder.decode(bytes.subarray(pointer, end));
    };
    const withBytes = (bytes, use) => {
      const pointer = e.web_alloc(bytes.length + 1);
      heap().set(bytes, pointer);
      heap()[pointer + bytes.length] = 0;
      try { return use(pointer, bytes.length); } finally { e.web_free(pointer); }
    };
    const putText = (text) => {
      const bytes = encode(text);
      heap().set(bytes, scratch);
      heap()[scratch + bytes.length] = 0;
      return scratch;
    };
    return {
      load(definition, codes) {
        return withBytes(definition, (d, dn) => withBytes(codes, (c, cn) => e.web_load(d, dn, c, cn)));
      },
      loadExtensions: (block) => withBytes(block, (p, n) => e.web_load_extensions(p, n)),
      number: (field) => e.web_number(field),
      text: (field, index) => readText(e.web_text(field, index || 0)),
      setBox: (id, text) => e.web_set_box(id, putText(text)),
      box: (id) => readText(e.web_box(id)),
      verdict: (id) => readText(e.web_verdict(id)),
      check: (id) => e.web_check(id),
      last: (field) => e.web_last(field),
      score: () => readText(e.web_score()),
      fill: (id) => Array.from({ length: e.web_fill(id) }, (_, n) => e.web_filled(n)),
      readSheet: (bytes) => withBytes(bytes, (p, n) => e.web_read_sheet(p, n)),
    };
  }

  // The board's elements, by box number k (from 1) and question (from 0).
  const boxes = [];
  const labels = [];
  const explanations = [];
  const pictures = [];
  let judge = null;
  let perQuestion = 1;
  let lastBox = null;

  function el(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function makeBox(k, hint) {
    const box = el('input', 'box');
    box.type = 'text';
    box.id = 'box' + k;
    box.dataset.box = String(k);
    box.setAttribute('autocomplete', 'off');
    box.setAttribute('autocapitalize', 'off');
    box.setAttribute('autocorrect', 'off');
    box.setAttribute('spellcheck', 'false');
    box.setAttribute('enterkeyhint', 'done');
    if (hint) box.setAttribute('aria-label', hint);
    boxes[k] = box;
    const label = el('div', 'verdict', '?');
    label.id = 'verdict' + k;
    labels[k] = label;
    return [box, label];
  }

  // The frame takes the question picture's size, scaled up or down to fit
  // 260 x 260 as the exe does; a reveal picture later shows inside that same
  // frame, centred on the colour of its top-left pixel, as the exe's does.
  function sizeFrame(frame, img) {
    const w = img.naturalWidth, h = img.naturalHeight;
    if (!w || !h || frame.dataset.sized) return;
    const scale = Math.min(260 / w, 260 / h);
    frame.style.width = Math.max(1, Math.round(w * scale)) + 'px';
    frame.style.height = Math.max(1, Math.round(h * scale)) + 'px';
    frame.style.aspectRatio = w + ' / ' + h;
    frame.dataset.sized = 'yes';
  }
  function cornerColour(img) {
    try {
      const canvas = document.createElement('canvas');
      canvas.width = canvas.height = 1;
      const context = canvas.getContext('2d');
      context.drawImage(img, 0, 0);
      const [r, g, b] = context.getImageData(0, 0, 1, 1).data;
      return 'rgb(' + r + ',' + g + ',' + b + ')';
    } catch (err) {
      return '';
    }
  }

  function mediaOf(id) { return data.media && data.media[String(id)]; }

  function buildList(board, questions) {
    for (let q = 0; q < questions; ++q) {
      const row = el('div', 'list-row');
      row.append(el('div', 'number', (q + 1) + '.'), el('div', 'question', judge.text(Field.questionText, q)));
      for (let j = 1; j <= perQuestion; ++j) row.append(...makeBox(q * perQuestion + j));
      board.append(row);
    }
  }

  function buildGrid(board, kind, questions, reveal) {
    const grid = el('div', 'grid ' + (perQuestion === 2 ? 'two' : 'one') + ' kind-' + ['list', 'pictures', 'audio', 'video'][kind]);
    if (reveal >= 2) grid.classList.add('with-explanations');
    const columns = [judge.text(Field.column1), judge.text(Field.column2)];
    for (let q = 0; q < questions; ++q) {
      if (q % 3 === 0) {
        const labelCell = el('div', 'labels');
        if (perQuestion === 2) {
          const both = el('div', 'col-label');
          both.append(el('span', '', columns[0]), el('span', '', columns[1]));
          labelCell.append(el('div', 'frame-space'), both);
        }
        grid.append(labelCell);
      }
      const cell = el('div', 'cell');
      cell.id = 'cell' + (q + 1);
      if (kind === Kind.Pictures) {
        const frame = el('div', 'frame');
        const source = mediaOf(kQuestionMediaBase + q + 1);
        if (source) {
          const picture = el('div', 'picture');
          const img = el('img');
          img.alt = '';
          img.addEventListener('load', () => {
            if (picture.dataset.sized) {
              picture.style.background = cornerColour(img);
              return;
            }
            sizeFrame(picture, img);
            // A reveal decided before the question's picture had its size.
            if (img.dataset.reveal) img.src = img.dataset.reveal;
          });
          img.src = source;
          picture.append(img);
          frame.append(picture);
          pictures[q] = img;
        }
        cell.append(frame);
      } else if (kind === Kind.Video) {
        const area = el('div', 'video-area');
        const video = el('video');
        video.id = 'video' + (q + 1);
        video.preload = 'auto';
        video.playsInline = true;
        area.append(video);
        cell.append(area);
      }
      const answers = el('div', 'answers');
      answers.append(el('div', 'number', (q + 1) + '.'));
      if (kind === Kind.Audio || kind === Kind.Video) {
        const buttons = el('div', 'media-buttons');
        const play = el('button', 'play', '\u25B6');
        play.type = 'button';
        play.id = 'play' + (q + 1);
        play.title = 'Écouter';
        play.addEventListener('click', () => playClip(q + 1));
        const stop = el('button', 'stop', '\u25A0');
        stop.type = 'button';
        stop.id = 'stop' + (q + 1);
        stop.title = 'Arrêter';
        stop.addEventListener('click', stopClip);
        buttons.append(play, stop);
        answers.append(buttons);
      }
      for (let j = 1; j <= perQuestion; ++j) {
        const k = q * perQuestion + j;
        const [box, label] = makeBox(k, perQuestion === 2 ? columns[j - 1] : '');
        if (perQuestion === 2) {
          const pair = el('div', 'pair');
          pair.append(box, label);
          answers.append(pair);
          if (columns[j - 1]) box.placeholder = columns[j - 1];
        } else {
          answers.append(box, label);
        }
      }
      if (reveal === 2 || reveal === 3) {
        const explain = el('div', 'explain');
        explain.id = 'explain' + (q + 1);
        explanations[q] = explain;
        answers.append(explain);
      }
      cell.append(answers);
      grid.append(cell);
    }
    board.append(grid);
  }

  // Clips: one at a time, audio through the one audio element, video in its cell.
  let playing = null;
  function stopClip() {
    if (!playing) return;
    playing.pause();
    try { playing.currentTime = 0; } catch (err) { /* not yet loaded */ }
    playing = null;
  }
  function playClip(question) {
    const source = mediaOf(kQuestionMediaBase + question);
    stopClip();
    if (!source) return;
    const player = judge.number(Num.kind) === Kind.Video ? $('video' + question) : $('audio');
    if (player.getAttribute('src') !== source) player.src = source;
    playing = player;
    player.currentTime = 0;
    player.play().catch(() => { if (playing === player) playing = null; });
  }

  function showVerdict(k) {
    const word = judge.verdict(kFirstBox + k - 1);
    const label = labels[k];
    label.textContent = word;
    label.className = 'verdict' + (word in verdictClass ? (verdictClass[word] ? ' ' + verdictClass[word] : '') : ' hint');
  }

  function showHeader() {
    $('score').textContent = judge.score();
    $('code').value = judge.text(Field.code, judge.number(Num.solved));
  }

  function revealPicture(q) {
    const img = pictures[q];
    const source = mediaOf(kRevealPictureBase + q);
    if (!img || !source) return;
    img.dataset.reveal = source;
    if (img.parentNode.dataset.sized && img.getAttribute('src') !== source) img.src = source;
  }

  // checkAnswer as the exe does it, decided by the judge, shown here.
  function check(k, keepCaret) {
    const box = boxes[k];
    const id = kFirstBox + k - 1;
    judge.setBox(id, box.value);
    judge.check(id);
    if (judge.last(3)) {
      box.value = judge.box(id);
      if (keepCaret && document.activeElement === box) box.setSelectionRange(box.value.length, box.value.length);
    }
    showVerdict(k);
    const q = judge.last(0);
    const change = judge.last(1);
    if (explanations[q]) {
      if (change === Explanation.show) explanations[q].textContent = judge.text(Field.itemExplanation, q);
      else if (change === Explanation.clear) explanations[q].textContent = '';
    }
    if (judge.last(2)) revealPicture(q);
    showHeader();
    zemboLms.judged(k, judge.verdict(id), box.value);
  }

  // Kept answers: every file:// page shares one origin, so the key names the quiz.
  const storeKey = 'zembo:' + data.key + zemboLms.keySuffix();
  function keepAnswers() {
    try {
      localStorage.setItem(storeKey, JSON.stringify(boxes.slice(1).map((b) => b.value)));
      return true;
    } catch (err) {
      return false;
    }
  }
  function keptAnswers() {
    try {
      const kept = JSON.parse(localStorage.getItem(storeKey) || '[]');
      return Array.isArray(kept) ? kept : [];
    } catch (err) {
      return [];
    }
  }

  let statusTimer = 0;
  function say(text) {
    $('status').textContent = text;
    clearTimeout(statusTimer);
    statusTimer = setTimeout(() => { $('status').textContent = ''; }, 2500);
  }

  function judgeAll() {
    for (let k = 1; k < boxes.length; ++k) check(k, false);
  }

  // F1: the box's text only into the unsolved boxes the judge finds it right
  // for, each judged there; every other box keeps what was typed in it.
  function fillUnsolved(from) {
    if (!from) return;
    const fromId = kFirstBox + Number(from.dataset.box) - 1;
    judge.setBox(fromId, from.value);
    const taking = judge.fill(fromId);
    if (taking.length === 0) return;
    for (const id of taking) {
      boxes[id - kFirstBox + 1].value = from.value;
      check(id - kFirstBox + 1, false);
    }
    keepAnswers();
  }

  // The answer sheet, exactly as the exe writes it: Windows-1252, CR LF.
  function sheetBytes() {
    const parts = [];
    let size = 0;
    for (let k = 1; k < boxes.length; ++k) {
      const line = encode(boxes[k].value);
      parts.push(line, new Uint8Array([0x0d, 0x0a]));
      size += line.length + 2;
    }
    const out = new Uint8Array(size);
    let at = 0;
    for (const part of parts) { out.set(part, at); at += part.length; }
    return out;
  }
  function saveSheet() {
    const url = URL.createObjectURL(new Blob([sheetBytes()], { type: 'text/plain' }));
    const link = el('a');
    link.href = url;
    link.download = data.sheet || 'zembo.txt';
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }
  async function loadSheet(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    judge.readSheet(bytes);
    for (let k = 1; k < boxes.length; ++k) boxes[k].value = judge.box(kFirstBox + k - 1);
    judgeAll();
    keepAnswers();
    say('Feuille chargée : ' + file.name);
  }

  function onKeyDown(event) {
    // Kept from the browser: F1's help, F2, Enter's form habits.
    if (event.key === 'F1' || event.key === 'F2' || event.key === 'Enter') event.preventDefault();
    if (event.key === 'PageUp' || event.key === 'PageDown') event.preventDefault();
  }
  function onKeyUp(event) {
    const box = event.target;
    const k = Number(box.dataset.box);
    const page = Math.max(40, window.innerHeight - 60);
    switch (event.key) {
      case 'Enter':
        event.preventDefault();
        check(k, true);
        keepAnswers();
        break;
      case 'F1':
        event.preventDefault();
        fillUnsolved(box);
        break;
      case 'F2':
        event.preventDefault();
        zemboLms.commitNow();
        if (keepAnswers()) say('Réponses gardées');
        break;
      case 'PageUp': case 'ArrowUp':
        window.scrollBy(0, -page);
        break;
      case 'PageDown': case 'ArrowDown':
        window.scrollBy(0, page);
        break;
      default:
    }
  }

  function wireBoxes() {
    for (let k = 1; k < boxes.length; ++k) {
      const box = boxes[k];
      box.addEventListener('focus', () => {
        lastBox = box;
        box.select();
      });
      // A click would put the caret where it lands and undo the selection.
      box.addEventListener('mouseup', (event) => {
        if (box.dataset.selected !== 'yes') { event.preventDefault(); box.dataset.selected = 'yes'; }
      });
      box.addEventListener('blur', () => {
        box.dataset.selected = '';
        check(k, false);
        keepAnswers();
      });
      box.addEventListener('keydown', onKeyDown);
      box.addEventListener('keyup', onKeyUp);
      box.addEventListener('input', keepAnswers);
    }
  }

  // The quiz's own link in place of the maker's: an http or https address
  // only (the judge checked it as the exe does), opened in a new tab.
  function showLink(address, text) {
    if (!/^https?:\/\//i.test(address)) return;
    const link = $('link');
    link.href = address;
    link.textContent = text || address;
  }

  async function start() {
    judge = await loadJudge();
    judge.load(base64Bytes(data.definition), base64Bytes(data.codes));
    if (data.extensions) judge.loadExtensions(base64Bytes(data.extensions));
    const kind = judge.number(Num.kind);
    const questions = judge.number(Num.questions);
    perQuestion = judge.number(Num.perQuestion);
    document.title = judge.text(Field.title) || 'Zembo';
    $('title').textContent = judge.text(Field.title);
    $('explanation').textContent = judge.text(Field.explanation);
    $('author').textContent = judge.text(Field.author);
    showLink(judge.text(Field.link), judge.text(Field.linkText));

    const colour = judge.number(Num.background);
    const red = colour & 0xff, green = (colour >> 8) & 0xff, blue = (colour >> 16) & 0xff;
    document.body.style.background = 'rgb(' + red + ',' + green + ',' + blue + ')';
    // Red and green decide; blue is never consulted.
    $('board').style.setProperty('--label', red > 59 || green > 59 ? '#000' : '#fff');

    const board = $('board');
    board.classList.add(perQuestion === 2 ? 'two' : 'one');
    if (kind === Kind.TextList) buildList(board, questions);
    else if (kind >= Kind.Pictures && kind <= Kind.Video) buildGrid(board, kind, questions, judge.number(Num.reveal));

    const kept = zemboLms.restore(data.key, keptAnswers(), boxes.length - 1);
    for (let k = 1; k < boxes.length; ++k) boxes[k].value = typeof kept[k - 1] === 'string' ? kept[k - 1] : '';
    judgeAll();
    showHeader();
    zemboLms.start({ key: data.key, questions, perQuestion, boxes: boxes.length - 1,
      solved: () => judge.number(Num.solved), answers: () => boxes.slice(1).map((b) => b.value) });
    wireBoxes();

    $('save').addEventListener('click', saveSheet);
    $('load').addEventListener('click', () => $('sheet-file').click());
    $('sheet-file').addEventListener('change', (event) => {
      const file = event.target.files[0];
      event.target.value = '';
      if (file) loadSheet(file);
    });
    // The phone's F keys act on the box last used; pressing one judges that box first.
    $('f1').addEventListener('click', () => fillUnsolved(lastBox || boxes[1]));
    $('f2').addEventListener('click', () => {
      zemboLms.commitNow();
      if (keepAnswers()) say('Réponses gardées');
    });
    window.addEventListener('pagehide', keepAnswers);
    document.addEventListener('keydown', (event) => { if (event.key === 'F1') event.preventDefault(); });

    const first = document.querySelector('#board .box, #board .play');
    if (first && window.matchMedia('(pointer: fine)').matches) first.focus();
    document.body.dataset.ready = 'yes';
  }

  start().catch((err) => {
    const board = $('board');
    board.textContent = '';
    board.append(el('p', 'failure', 'Ce quiz ne peut pas s\u2019ouvrir dans ce navigateur : ' + err.message));
  });
})();
