// Keeping the quiz being edited in this browser (IndexedDB): its form model
// and its media files, written after each change and read back at start.
// One record only: the atelier edits one quiz at a time.
(function (A) {
  'use strict';

  const kDatabase = 'zembo-atelier';
  const kStore = 'work';
  const kKey = 'current';

  let opening = null;
  function database() {
    if (!opening) {
      opening = new Promise(function (resolve, reject) {
        const request = indexedDB.open(kDatabase, 1);
        request.onupgradeneeded = function () { request.result.createObjectStore(kStore); };
        request.onsuccess = function () { resolve(request.result); };
        request.onerror = function () { reject(request.error); };
      });
      // A refused database (private window, blocked storage) is tried again at the next save.
      opening.catch(function () { opening = null; });
    }
    return opening;
  }

  function run(mode, action) {
    return database().then(function (db) {
      return new Promise(function (resolve, reject) {
        const transaction = db.transaction(kStore, mode);
        const request = action(transaction.objectStore(kStore));
        transaction.oncomplete = function () { resolve(request.result); };
        transaction.onerror = function () { reject(transaction.error); };
        transaction.onabort = function () { reject(transaction.error); };
      });
    });
  }

  // work: {source, media: Map}; resolves once it is written.
  A.keepWork = function (work) {
    const record = { source: work.source, media: Array.from(work.media.entries()), fresh: !!work.fresh, answerCount: work.answerCount };
    return run('readwrite', function (store) { return store.put(record, kKey); });
  };

  // The kept work, or null when there is none or it cannot be read.
  A.keptWork = function () {
    return run('readonly', function (store) { return store.get(kKey); }).then(function (record) {
      if (!record || typeof record.source !== 'object' || !Array.isArray(record.media)) return null;
      const media = new Map();
      for (const pair of record.media) {
        if (Array.isArray(pair) && typeof pair[0] === 'string' && pair[1] instanceof Uint8Array) media.set(pair[0], pair[1]);
      }
      return { source: record.source, media: media, fresh: record.fresh === true, answerCount: record.answerCount };
    }, function () { return null; });
  };

  A.forgetWork = function () {
    return run('readwrite', function (store) { return store.delete(kKey); });
  };
})(window.Atelier = window.Atelier || {});
