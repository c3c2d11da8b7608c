// Keeping the quiz being edited in this browser (IndexedDB): its form model
// in one record, written after each change, and each media file in a record
// of its own, written once when it comes and deleted when the quiz no
// longer names it (a class set of photos is not copied again at every key
// typed). The atelier edits one quiz at a time.
(function (A) {
  'use strict';

  const kDatabase = 'zembo-atelier';
  const kWork = 'work';
  const kMedia = 'media';
  const kKey = 'current';

  // The bytes each kept media record holds, as this page last wrote or read them.
  const kept = new Map();
  let opening = null;

  function database() {
    if (!opening) {
      opening = new Promise(function (resolve, reject) {
        const request = indexedDB.open(kDatabase, 2);
        request.onupgradeneeded = function () {
          const db = request.result;
          for (const name of [kWork, kMedia]) {
            if (!db.objectStoreNames.contains(name)) db.createObjectStore(name);
          }
        };
        request.onsuccess = function () { resolve(request.result); };
        request.onerror = function () { reject(request.error); };
      });
      // A refused database (private window, blocked storage) is tried again at the next save.
      opening.catch(function () { opening = null; });
    }
    return opening;
  }

  // action(stores) within one transaction over both stores; resolves with its result once written.
  function run(mode, action) {
    return database().then(function (db) {
      return new Promise(function (resolve, reject) {
        const transaction = db.transaction([kWork, kMedia], mode);
        let result;
        Promise.resolve(action({ work: transaction.objectStore(kWork), media: transaction.objectStore(kMedia) })).then(function (value) { result = value; });
        transaction.oncomplete = function () { resolve(result); };
        transaction.onerror = function () { reject(transaction.error); };
        transaction.onabort = function () { reject(transaction.error); };
      });
    });
  }

  function requested(request) {
    return new Promise(function (resolve) { request.onsuccess = function () { resolve(request.result); }; });
  }

  // work: {source, media: Map, fresh, answerCount, stem}; resolves once it is written.
  A.keepWork = function (work) {
    return run('readwrite', function (stores) {
      const names = Array.from(work.media.keys());
      stores.work.put({ source: work.source, names: names, fresh: !!work.fresh, answerCount: work.answerCount, stem: work.stem }, kKey);
      work.media.forEach(function (bytes, name) {
        if (kept.get(name) === bytes) return;
        stores.media.put(bytes, name);
        kept.set(name, bytes);
      });
      for (const name of Array.from(kept.keys())) {
        if (!work.media.has(name)) {
          stores.media.delete(name);
          kept.delete(name);
        }
      }
    });
  };

  // The kept work, or null when there is none or it cannot be read.
  A.keptWork = function () {
    return run('readonly', async function (stores) {
      const record = await requested(stores.work.get(kKey));
      if (!record || typeof record.source !== 'object' || !Array.isArray(record.names)) return null;
      const media = new Map();
      const all = await Promise.all(record.names.map(function (name) { return requested(stores.media.get(String(name))); }));
      record.names.forEach(function (name, i) {
        if (typeof name === 'string' && all[i] instanceof Uint8Array) {
          media.set(name, all[i]);
          kept.set(name, all[i]);
        }
      });
      const stem = typeof record.stem === 'string' ? A.safeStem(record.stem) : '';
      return { source: record.source, media: media, fresh: record.fresh === true, answerCount: record.answerCount, stem: stem };
    }).catch(function () { return null; });
  };
})(window.Atelier = window.Atelier || {});
