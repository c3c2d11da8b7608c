// Reading a .zip of a quiz folder: the central directory walked with every
// offset and length checked, stored and deflated entries (the browser's own
// inflate), caps on the number of entries and on what comes out, and names
// that would land outside the folder refused. Writing zips is the core's.
(function (A) {
  'use strict';

  const kMaxEntries = 4096;
  const kMaxEntryBytes = 256 * 1024 * 1024;
  const kMaxTotalBytes = 512 * 1024 * 1024;
  const kEndRecordSize = 22;
  const kMaxCommentSize = 0xffff;
  const kCentralSize = 46;
  const kLocalSize = 30;
  const kEndSignature = 0x06054b50;
  const kCentralSignature = 0x02014b50;
  const kLocalSignature = 0x04034b50;
  const kUnixHost = 3;
  const kLinkMode = 0xa000;
  const kTypeMask = 0xf000;

  function ZipError(message) {
    this.message = message;
  }
  A.ZipError = ZipError;

  function fail(message) {
    throw new ZipError(message);
  }

  let crcTable = null;
  function crc32(bytes) {
    if (!crcTable) {
      crcTable = new Uint32Array(256);
      for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c >>> 0;
      }
    }
    let crc = 0xffffffff;
    for (let i = 0; i < bytes.length; ++i) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
  }

  function findEndRecord(view) {
    const last = view.byteLength - kEndRecordSize;
    const first = Math.max(0, last - kMaxCommentSize);
    for (let at = last; at >= first; --at) {
      if (view.getUint32(at, true) === kEndSignature) return at;
    }
    return -1;
  }

  // The reason a name is refused, or '' for a name that stays inside the folder.
  function badName(name) {
    if (name.indexOf('\0') >= 0) return 'contient un caractère nul';
    if (/^[\\/]/.test(name)) return 'est un chemin absolu';
    if (/^[A-Za-z]:/.test(name)) return 'commence par une lettre de lecteur';
    const parts = name.split(/[\\/]/);
    if (parts.indexOf('..') >= 0) return 'sort du dossier (« .. »)';
    return '';
  }
  A.zipBadName = badName;

  function readEntries(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    if (bytes.length < kEndRecordSize) fail('ce fichier est trop court pour être un .zip');
    const end = findEndRecord(view);
    if (end < 0) fail('ce fichier n’est pas un .zip (sa table des fichiers manque)');
    const count = view.getUint16(end + 10, true);
    const size = view.getUint32(end + 12, true);
    const start = view.getUint32(end + 16, true);
    if (count === 0xffff || start === 0xffffffff) fail('ce .zip est au format ZIP64, que l’atelier ne lit pas');
    if (count > kMaxEntries) fail('ce .zip contient ' + count + ' fichiers ; l’atelier en lit au plus ' + kMaxEntries);
    if (start + size > end) fail('la table des fichiers de ce .zip est abîmée');
    const utf8 = new TextDecoder('utf-8');
    const entries = [];
    let at = start;
    for (let i = 0; i < count; ++i) {
      if (at + kCentralSize > end || view.getUint32(at, true) !== kCentralSignature) fail('la table des fichiers de ce .zip est abîmée');
      const host = view.getUint8(at + 5);
      const flags = view.getUint16(at + 8, true);
      const method = view.getUint16(at + 10, true);
      const crc = view.getUint32(at + 16, true);
      const packed = view.getUint32(at + 20, true);
      const unpacked = view.getUint32(at + 24, true);
      const nameLength = view.getUint16(at + 28, true);
      const extraLength = view.getUint16(at + 30, true);
      const commentLength = view.getUint16(at + 32, true);
      const external = view.getUint32(at + 38, true);
      const local = view.getUint32(at + 42, true);
      const next = at + kCentralSize + nameLength + extraLength + commentLength;
      if (next > end) fail('la table des fichiers de ce .zip est abîmée');
      const name = utf8.decode(bytes.subarray(at + kCentralSize, at + kCentralSize + nameLength));
      at = next;
      const why = badName(name);
      if (why) fail('le fichier « ' + name + ' » de ce .zip ' + why + ' : l’atelier le refuse');
      if (host === kUnixHost && ((external >>> 16) & kTypeMask) === kLinkMode) fail('« ' + name + ' » est un lien dans ce .zip : l’atelier refuse les liens');
      if (name.endsWith('/')) continue;
      if (flags & 1) fail('« ' + name + ' » est chiffré dans ce .zip : l’atelier ne lit pas les .zip protégés par un mot de passe');
      if (method !== 0 && method !== 8) fail('« ' + name + ' » est compressé d’une façon que l’atelier ne lit pas');
      if (unpacked > kMaxEntryBytes || packed === 0xffffffff) fail('« ' + name + ' » est trop gros une fois décompressé (au plus ' + A.sizeText(kMaxEntryBytes) + ')');
      entries.push({ name: name, method: method, crc: crc, packed: packed, unpacked: unpacked, local: local });
    }
    return entries;
  }

  function entryData(bytes, entry) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const at = entry.local;
    if (at + kLocalSize > bytes.length || view.getUint32(at, true) !== kLocalSignature) fail('« ' + entry.name + ' » est abîmé dans ce .zip');
    const from = at + kLocalSize + view.getUint16(at + 26, true) + view.getUint16(at + 28, true);
    if (from + entry.packed > bytes.length) fail('« ' + entry.name + ' » est coupé dans ce .zip');
    return bytes.subarray(from, from + entry.packed);
  }

  // Inflates at most `limit` bytes: a stream that gives more is stopped there.
  async function inflate(packed, limit, name) {
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    const reader = stream.getReader();
    const chunks = [];
    let length = 0;
    try {
      for (;;) {
        const part = await reader.read();
        if (part.done) break;
        length += part.value.length;
        if (length > limit) {
          reader.cancel();
          fail('« ' + name + ' » donne plus que ce que le .zip annonce : l’atelier le refuse');
        }
        chunks.push(part.value);
      }
    } catch (err) {
      if (err instanceof ZipError) throw err;
      fail('« ' + name + ' » est abîmé dans ce .zip');
    }
    const out = new Uint8Array(length);
    let at = 0;
    for (const chunk of chunks) {
      out.set(chunk, at);
      at += chunk.length;
    }
    return out;
  }

  // The zip's files as a Map of name to bytes; throws a ZipError whose
  // message says, in French, why the zip is refused.
  A.readZip = async function (bytes) {
    const entries = readEntries(bytes);
    const files = new Map();
    let total = 0;
    for (const entry of entries) {
      total += entry.unpacked;
      if (total > kMaxTotalBytes) fail('ce .zip donne plus de ' + A.sizeText(kMaxTotalBytes) + ' une fois décompressé : c’est trop pour la page');
      const key = entry.name.replace(/\\/g, '/');
      if (files.has(key)) fail('« ' + key + ' » est deux fois dans ce .zip');
      const packed = entryData(bytes, entry);
      const data = entry.method === 0 ? packed.slice() : await inflate(packed, entry.unpacked, entry.name);
      if (data.length !== entry.unpacked || crc32(data) !== entry.crc) fail('« ' + entry.name + ' » est abîmé dans ce .zip');
      files.set(key, data);
    }
    return files;
  };
})(window.Atelier = window.Atelier || {});
