// The web player: the quiz's blocks parsed and every box judged by the
// project's C++ compiled to WebAssembly (through judge.js); this script only
// shows what the judge decides and carries keys, clips, kept answers and the
// sheet file.
// Texts of the quiz are only ever set with textContent or value.
(function () {
  'use strict';

  // The numbering, limits, colours and field numbers, from the judge (web_constants).
  let K = null;
  const base64Bytes = zemboJudge.base64Bytes;

  const data = JSON.parse(document.getElementById('quiz-data').textContent);
  const $ = (id) => document.getElementById(id);
  const kUnpaintedPause = 1000;  // ms a page waits for its first frame before it says it is ready
  // The board's groups: a list's chunks of rows and a grid's rows of cells,
  // with the room the style keeps for one out of view (player.css).
  const kListGroup = 16;
  const kGridGroup = 3;
  const kListGroupHeight = 400;
  const kGridGroupExtra = 73;  // a grid row's room past its picture box

  // The board's elements, by box number k (from 1) and question (from 0).
  const boxes = [];
  const labels = [];
  const explanations = [];
  const pictures = [];
  const tones = [];  // box k's verdict tone, from its last record
  let judge = null;  // the first screen's until the judge takes over
  let kind = -1;
  let questions = 0;
  let perQuestion = 1;
  let built = 0;  // questions whose rows are built
  let lastBox = null;

  function el(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  // name: what a screen reader says for the box, as the exe names it.
  function makeBox(k, name) {
    const box = el('input', 'box');
    box.type = 'text';
    box.id = 'box' + k;
    box.dataset.box = String(k);
    box.setAttribute('autocomplete', 'off');
    box.setAttribute('autocapitalize', 'off');
    box.setAttribute('autocorrect', 'off');
    box.setAttribute('spellcheck', 'false');
    box.setAttribute('enterkeyhint', 'done');
    box.setAttribute('aria-label', name);
    boxes[k] = box;
    const label = el('div', 'verdict', '?');
    label.id = 'verdict' + k;
    label.setAttribute('aria-live', 'polite');
    labels[k] = label;
    return [box, label];
  }

  // The frame takes the question picture's size, scaled up or down to fit
  // the picture box as the exe does; a reveal picture later shows inside that same
  // frame, centred on the colour of its top-left pixel, as the exe's does.
  function sizeFrame(frame, img) {
    const w = img.naturalWidth, h = img.naturalHeight;
    if (!w || !h || frame.dataset.sized) return;
    const scale = Math.min(K.pictureBox / w, K.pictureBox / h);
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

  // A picture's data is read and decoded only once its row comes near the
  // view, so that the board paints before the pictures far below it; until
  // then its frame keeps the picture box's room, and its data stays here
  // rather than copied into the document.
  const waiting = new Map();  // a grid row -> [img, data URL] of its pictures
  const nearView = window.IntersectionObserver && new IntersectionObserver((entries) => {
    for (const entry of entries) {
      if (!entry.isIntersecting) continue;
      nearView.unobserve(entry.target);
      for (const [img, source] of waiting.get(entry.target)) img.src = source;
      waiting.delete(entry.target);
    }
  }, { rootMargin: '600px 0px' });
  function showWhenNear(row, img, picture, source) {
    if (!nearView) {
      img.src = source;
      return;
    }
    picture.dataset.pending = 'yes';
    if (!waiting.has(row)) waiting.set(row, []);
    waiting.get(row).push([img, source]);
  }

  // The board's groups of rows (a list's chunks, a grid's rows): only the
  // first screen's are built and in the document before the board's first
  // frame; the rest wait here, built once the judge has taken over, and go
  // in together, for the browser to style and lay out after that frame.
  const unattached = [];  // [parent, group], in the board's order
  function attach(entries) {
    for (const [parent, group] of entries) {
      parent.append(group);
      if (waiting.has(group)) nearView.observe(group);
    }
  }
  // Enough groups for a screen by their room before layout (the room their
  // style keeps for them at a desktop's width, where rows are shortest):
  // measuring would lay them out before the first frame, and again in it.
  // The window's outer height, not innerHeight: reading innerHeight lays the
  // page out. It is a little more than the view, a group at most.
  function screenGroups(groupHeight) {
    const view = Math.min(window.outerHeight, window.screen.availHeight) || window.innerHeight;
    return Math.max(1, Math.ceil(view / groupHeight));
  }
  function attachTheRest() {
    attach(unattached);
    unattached.length = 0;
  }

  // A question's picture has come (or will not): its frame takes its size,
  // or a reveal picture its background. One listener for the whole board.
  function pictureLoaded(img) {
    const picture = img.parentNode;
    if (picture.dataset.sized) {
      picture.style.background = cornerColour(img);
      return;
    }
    delete picture.dataset.pending;
    sizeFrame(picture, img);
    // A reveal decided before the question's picture had its size.
    if (img.dataset.reveal) img.src = img.dataset.reveal;
  }
  function watchPictures(board) {
    board.addEventListener('load', (event) => { if (event.target.tagName === 'IMG') pictureLoaded(event.target); }, true);
    board.addEventListener('error', (event) => {
      if (event.target.tagName === 'IMG') delete event.target.parentNode.dataset.pending;
    }, true);
  }

  // What question q's picture (or reveal picture) shows, as the quiz says or by its number.
  function altOf(field, q) { return judge.text(field, q) || 'Image de la question ' + (q + 1); }

  function mediaOf(id) { return data.media && data.media[String(id)]; }

  // Questions from to before end, from a group's first.
  function buildList(board, from, end) {
    let chunk = null;
    for (let q = from; q < end; ++q) {
      if (q % kListGroup === 0) { chunk = el('div', 'list-chunk'); unattached.push([board, chunk]); }
      const row = el('div', 'list-row');
      const question = judge.text(K.textField.questionText, q);
      row.append(el('div', 'number', (q + 1) + '.'), el('div', 'question', question));
      const name = 'Question ' + (q + 1) + (question ? ' : ' + question : '');
      for (let j = 1; j <= perQuestion; ++j) row.append(...makeBox(q * perQuestion + j, name));
      chunk.append(row);
    }
  }

  let grid = null;
  function makeGrid(board, reveal) {
    const kindName = Object.keys(K.kind).find((name) => K.kind[name] === kind);
    grid = el('div', 'grid ' + (perQuestion === 2 ? 'two' : 'one') + ' kind-' + kindName);
    if (reveal === K.reveal.text || reveal === K.reveal.textAndPicture) grid.classList.add('with-explanations');
    board.append(grid);
  }
  // Questions from to before end, from a row's first.
  function buildGrid(from, end) {
    const explained = grid.classList.contains('with-explanations');
    const columns = [judge.text(K.textField.column1), judge.text(K.textField.column2)];
    // Three questions to a row, each row laid out and painted only near the view.
    let row = null;
    for (let q = from; q < end; ++q) {
      if (q % kGridGroup === 0) {
        row = el('div', 'grid-row');
        unattached.push([grid, row]);
        const labelCell = el('div', 'labels');
        if (perQuestion === 2) {
          const both = el('div', 'col-label');
          both.append(el('span', '', columns[0]), el('span', '', columns[1]));
          labelCell.append(el('div', 'frame-space'), both);
        }
        row.append(labelCell);
      }
      const cell = el('div', 'cell');
      cell.id = 'cell' + (q + 1);
      if (kind === K.kind.pictures) {
        const frame = el('div', 'frame');
        const source = mediaOf(K.questionPictureBase + q + 1);
        if (source) {
          const picture = el('div', 'picture');
          const img = el('img');
          // Never the answer: the picture is the question.
          img.alt = altOf(K.textField.alt, q);
          img.decoding = 'async';
          showWhenNear(row, img, picture, source);
          picture.append(img);
          frame.append(picture);
          pictures[q] = img;
        }
        cell.append(frame);
      } else if (kind === K.kind.video) {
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
      if (kind === K.kind.audio || kind === K.kind.video) {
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
        const name = 'Question ' + (q + 1) + (perQuestion === 2 && columns[j - 1] ? ', ' + columns[j - 1] : '');
        const [box, label] = makeBox(k, name);
        if (perQuestion === 2) {
          const pair = el('div', 'pair');
          pair.append(box, label);
          answers.append(pair);
          if (columns[j - 1]) box.placeholder = columns[j - 1];
        } else {
          answers.append(box, label);
        }
      }
      if (explained) {
        const explain = el('div', 'explain');
        explain.id = 'explain' + (q + 1);
        explanations[q] = explain;
        answers.append(explain);
      }
      cell.append(answers);
      row.append(cell);
    }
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
    const source = mediaOf(K.questionPictureBase + question);
    stopClip();
    if (!source) return;
    const player = judge.number(K.numberField.kind) === K.kind.video ? $('video' + question) : $('audio');
    if (player.getAttribute('src') !== source) player.src = source;
    playing = player;
    player.currentTime = 0;
    player.play().catch(() => { if (playing === player) playing = null; });
  }

  function showVerdict(k, record) {
    tones[k] = record.tone;
    labels[k].textContent = record.verdict;
    labels[k].className = 'verdict' + (record.tone ? ' ' + record.tone : '');
  }

  // The shared colours go into the style as its variables; the quiz's
  // background behind the page, its labels in the ink that reads on it.
  const rgb = (colour) => 'rgb(' + colour.join(',') + ')';
  const colourBytes = (value) => [value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff];
  function showColours() {
    const style = document.documentElement.style;
    for (const [name, colour] of Object.entries(K.colours)) style.setProperty('--' + name, rgb(colour));
    style.setProperty('--picture-box', K.pictureBox + 'px');
    document.body.style.background = rgb(colourBytes(judge.number(K.numberField.background)));
    $('board').style.setProperty('--label', rgb(colourBytes(judge.number(K.numberField.labelInk))));
  }

  function showHeader(record) {
    $('score').textContent = record.score;
    $('code').value = record.code;
  }

  function revealPicture(q) {
    const img = pictures[q];
    const source = mediaOf(K.revealPictureBase + q);
    if (!img || !source) return;
    img.dataset.reveal = source;
    img.alt = altOf(K.textField.revealAlt, q);
    if (img.parentNode.dataset.sized && img.getAttribute('src') !== source) img.src = source;
  }

  // checkAnswer as the exe does it, decided by the judge in one record, shown here.
  function check(k, keepCaret) {
    const box = boxes[k];
    const record = judge.check(K.firstBoxId + k - 1, box.value);
    if (record.rewritten === '1') box.value = record.box;
    if (record.rewritten === '1' && keepCaret && document.activeElement === box) box.setSelectionRange(box.value.length, box.value.length);
    showVerdict(k, record);
    const q = Number(record.question);
    if (explanations[q]) {
      if (record.explanation === 'show') explanations[q].textContent = record.explanationText;
      else if (record.explanation === 'clear') explanations[q].textContent = '';
    }
    if (record.reveal === '1') revealPicture(q);
    showHeader(record);
    zemboLms.judged(k, record.verdict, box.value);
  }

  // Kept answers (kept_answers.js), once the board stands; no sheet of this
  // quiz is longer than every box a full line and its CR LF.
  let kept = null;
  const keepAnswers = () => kept.keep();
  const sheetLimit = () => (boxes.length - 1) * (K.maxTextLength + 2);
  function keepingAnswers() {
    kept = zemboKeptAnswers.create({
      title: judge.text(K.textField.title),
      oldKey: 'zembo:' + data.key + zemboLms.keySuffix(data.key),
      keySuffix: zemboLms.keySuffix(data.key),
      startLines: (lines) => zemboLms.restore(data.key, lines, boxes.length - 1),
      boxCount: boxes.length - 1,
      sheetText: () => judge.decode(sheetBytes()),
      linesOf: (text) => judge.sheetLines(judge.encode(text.slice(0, sheetLimit()), Infinity)),
      lineOf: (k) => judge.canonical(boxes[k].value),
      setLine,
      cannotKeep: () => notify('Ce navigateur ne peut pas garder les r\u00e9ponses : enregistrez-les avec \u00ab Sauver \u00bb.', true),
      taken: () => say('R\u00e9ponses reprises d\u2019un autre onglet'),
    });
    kept.restore();
  }

  let statusTimer = 0;
  function say(text) {
    $('status').textContent = text;
    clearTimeout(statusTimer);
    statusTimer = setTimeout(() => { $('status').textContent = ''; }, 2500);
  }
  // A notice under the header, on every screen; a lasting one comes back
  // once a passing one has been read.
  let noticeTimer = 0;
  let lastingNotice = '';
  function notify(text, lasting) {
    const notice = $('notice');
    if (lasting) lastingNotice = text;
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(noticeTimer);
    if (lasting) return;
    noticeTimer = setTimeout(() => {
      notice.textContent = lastingNotice;
      notice.hidden = !lastingNotice;
    }, 5000);
  }

  // F1: the box's text only into the unsolved boxes the judge finds it right
  // for, each judged there; every other box keeps what was typed in it.
  function fillUnsolved(from) {
    if (!from) return;
    const fromId = K.firstBoxId + Number(from.dataset.box) - 1;
    const taking = judge.fill(fromId, from.value);
    if (taking.length === 0) return;
    for (const id of taking) {
      boxes[id - K.firstBoxId + 1].value = from.value;
      check(id - K.firstBoxId + 1, false);
    }
    keepAnswers();
  }

  // The answer sheet, exactly as the exe writes it: Windows-1252, CR LF.
  function sheetBytes() {
    const parts = [];
    let size = 0;
    for (let k = 1; k < boxes.length; ++k) {
      const line = judge.encode(boxes[k].value);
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
  // Each box takes its line of a sheet and is judged, as at the exe's start.
  // An empty line into a box never judged changes nothing the judge or the
  // board holds (an empty box is "?" and matches nothing), so the judge is
  // not asked: a fresh board of 255 boxes starts without 255 judgements.
  function setLine(k, line) {
    if (!line && tones[k] === undefined && !boxes[k].value) {
      zemboLms.judged(k, labels[k].textContent, '');
      return;
    }
    boxes[k].value = line;
    check(k, false);
  }
  function fillBoxes(lines) {
    for (let k = 1; k < boxes.length; ++k) setLine(k, lines[k - 1]);
  }
  // A file that cannot be a sheet of this quiz changes nothing: one larger
  // than its boxes can hold, or holding bytes no sheet has (a zero byte, a
  // UTF-16 byte-order mark), is refused before the judge reads it.
  function couldBeSheet(bytes) {
    const utf16 = bytes.length >= 2 && ((bytes[0] === 0xff && bytes[1] === 0xfe) || (bytes[0] === 0xfe && bytes[1] === 0xff));
    return bytes.length <= sheetLimit() && !utf16 && !bytes.includes(0);
  }
  async function loadSheet(file) {
    const refuse = () => notify('Ce fichier n\u2019est pas une feuille de r\u00e9ponses de ce quiz.', false);
    if (file.size > sheetLimit()) return refuse();
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (!couldBeSheet(bytes)) return refuse();
    let lines;
    try {
      lines = judge.sheetLines(bytes);
    } catch (err) {
      return refuse();
    }
    fillBoxes(lines);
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

  // One listener of each kind on the board for all its boxes: a board of
  // 255 boxes starts without 1,500 listeners of its own.
  function wireBoxes(board) {
    const boxOf = (event) => (event.target.dataset && event.target.dataset.box ? event.target : null);
    const on = (type, handle) => board.addEventListener(type, (event) => {
      const box = boxOf(event);
      if (box) handle(box, event);
    });
    on('focusin', (box) => {
      lastBox = box;
      box.select();
    });
    // A click would put the caret where it lands and undo the selection.
    on('mouseup', (box, event) => {
      if (box.dataset.selected !== 'yes') { event.preventDefault(); box.dataset.selected = 'yes'; }
    });
    on('focusout', (box) => {
      box.dataset.selected = '';
      check(Number(box.dataset.box), false);
      keepAnswers();
    });
    on('keydown', (box, event) => onKeyDown(event));
    on('keyup', (box, event) => onKeyUp(event));
    on('input', keepAnswers);
  }

  // The quiz's own link: an http or https address only (the judge checked
  // it as the exe does), opened in a new tab; a quiz without one shows none.
  function showLink(address, text) {
    if (!/^https?:\/\//i.test(address)) return;
    const link = $('link');
    link.href = address;
    link.textContent = text || address;
    link.hidden = false;
  }

  // The keyboard's place on the first box, once the board has painted: a
  // focus asked for earlier lays the whole board out before its first frame.
  // A page in another's frame (a workshop's preview, a platform's) takes it
  // only when its window has the keyboard: the pupil may be typing outside.
  function afterFirstPaint(then) {
    if (document.hidden) return then();
    let done = false;
    const once = () => {
      if (done) return;
      done = true;
      then();
    };
    // A frame out of view (a platform's, a workshop's preview) may be given
    // no frame to paint until it is scrolled to.
    setTimeout(once, kUnpaintedPause);
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = once;
      channel.port2.postMessage(0);
    });
  }

  // The judge's module (base64 in the page), then(judge), or the failure shown.
  function withJudge(then) {
    const opened = (loaded) => {
      try {
        then(loaded);
      } catch (err) {
        cannotOpen(err);
      }
    };
    try {
      const wasm = document.getElementById('judge-wasm').textContent.trim();
      const now = zemboJudge.loadNow(wasm);
      if (now) opened(now);
      else zemboJudge.load(wasm).then(opened).catch(cannotOpen);
    } catch (err) {
      cannotOpen(err);
    }
  }

  // The first screen's numbers and texts as the tool wrote them beside the
  // blocks, by the judge's own field rules: what the board needs of a judge
  // until its judge has run.
  function firstScreenJudge(first) {
    return {
      number: (field) => first.numbers[field] || 0,
      text: (field, index) => (first.texts[field] || [])[index || 0] || '',
      header: () => ({ score: first.score, code: first.code }),
    };
  }

  // The board as its judge (or the first screen's) gives it: its kind, header,
  // colours and an empty board of that kind.
  function setUp(board) {
    kind = judge.number(K.numberField.kind);
    questions = judge.number(K.numberField.questions);
    perQuestion = judge.number(K.numberField.perQuestion);
    document.title = judge.text(K.textField.title) || 'Zembo';
    $('title').textContent = judge.text(K.textField.title);
    $('explanation').textContent = judge.text(K.textField.explanation);
    $('author').textContent = judge.text(K.textField.author);
    showLink(judge.text(K.textField.link), judge.text(K.textField.linkText));
    showColours();
    board.classList.add(perQuestion === 2 ? 'two' : 'one');
    watchPictures(board);
    if (isGrid()) makeGrid(board, judge.number(K.numberField.reveal));
  }
  function isGrid() { return kind >= K.kind.pictures && kind <= K.kind.video; }
  const groupSize = () => (isGrid() ? kGridGroup : kListGroup);
  function buildUpTo(board, end) {
    if (end <= built) return;
    if (kind === K.kind.list) buildList(board, built, end);
    else if (isGrid()) buildGrid(built, end);
    built = end;
  }

  // Damaged quiz data, whether its blocks, its first screen or the two disagreeing: one failure.
  function damaged() { throw new Error('les donn\u00e9es du quiz sont endommag\u00e9es'); }

  // The stored blocks into the judge, which takes over the board.
  function loadQuiz(loaded) {
    judge = loaded;
    K = judge.constants;
    const stored = judge.loadStored(base64Bytes(data.definition), base64Bytes(data.codes),
      base64Bytes(data.extensions || ''));
    if (stored < 0) damaged();
  }

  // Every box built, its kept answer judged and every control wired.
  function finishBoard(board) {
    buildUpTo(board, questions);
    keepingAnswers();
    showHeader(judge.header());
    zemboLms.start({ key: data.key, questions, perQuestion, boxes: boxes.length - 1,
      solved: () => judge.number(K.numberField.solved), answers: () => boxes.slice(1).map((b) => b.value) });
    wireBoxes(board);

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
  }

  // The keyboard on the first box, the rest of the board in the document, and
  // the page ready.
  function boardReady(board) {
    const first = document.querySelector('#board .box, #board .play');
    const ours = window.top === window || document.hasFocus();
    if (first && ours && document.activeElement === document.body && window.matchMedia('(pointer: fine)').matches) first.focus();
    attachTheRest();
    document.body.dataset.ready = 'yes';
    layOutTheRest(board);
  }

  // The first screen painted from the texts the tool wrote beside the
  // blocks, before the judge runs; then the judge takes over, builds the
  // rest of the board and judges the kept answers: a board of 255 rows
  // paints as soon as a plain page with its first screen.
  function start() {
    const board = $('board');
    const first = data.first;
    if (!first || !Array.isArray(first.numbers) || !Array.isArray(first.texts)) {
      damaged();
    }
    K = JSON.parse(document.getElementById('judge-constants').textContent);
    judge = firstScreenJudge(first);
    setUp(board);
    const known = (first.texts[K.textField.questionText] || []).length;
    let end = Math.min(questions, screenGroups(isGrid() ? K.pictureBox + kGridGroupExtra : kListGroupHeight) * groupSize());
    if (end > known) end = known - (known % groupSize());
    buildUpTo(board, end);
    showHeader(judge.header());
    attachTheRest();
    document.body.dataset.board = 'shown';
    afterFirstPaint(() => withJudge((loaded) => {
      loadQuiz(loaded);
      if (judge.number(K.numberField.questions) !== questions || judge.number(K.numberField.kind) !== kind) {
        damaged();
      }
      finishBoard(board);
      boardReady(board);
    }));
  }

  // Rows whose layout content-visibility skips are missing from the
  // browser's accessibility tree for as long as it skips them: once the
  // board has painted, they are laid out one group at a time while the page
  // is idle, so that a screen reader soon has every row.
  function layOutTheRest(board) {
    const groups = board.querySelectorAll('.list-chunk, .grid-row');
    const idle = window.requestIdleCallback || ((work) => setTimeout(() => work({ timeRemaining: () => 8 }), 16));
    let next = 0;
    const step = (deadline) => {
      do {
        groups[next].dataset.laidOut = 'yes';
        void groups[next++].offsetHeight;
      } while (next < groups.length && deadline.timeRemaining() > 4);
      if (next < groups.length) idle(step);
    };
    if (groups.length) idle(step);
  }

  function cannotOpen(err) {
    const board = $('board');
    board.textContent = '';
    board.append(el('p', 'failure', 'Ce quiz ne peut pas s\u2019ouvrir dans ce navigateur : ' + err.message));
  }

  try {
    start();
  } catch (err) {
    cannotOpen(err);
  }
})();
