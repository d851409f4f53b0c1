// What the page keeps and hands out: drive C: in the browser's IndexedDB
// (it survives a reload), the bundled data unpacked from the page itself,
// and files offered for download. Nothing is fetched from anywhere.
(function (root) {
  'use strict';

  const DB = 'tl5ins';
  const STORE = 'drives';

  function open() {
    return new Promise((settle, fail) => {
      const request = root.indexedDB.open(DB, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(STORE);
      request.onsuccess = () => settle(request.result);
      request.onerror = () => fail(request.error);
    });
  }

  async function transact(mode, act) {
    const db = await open();
    try {
      return await new Promise((settle, fail) => {
        const t = db.transaction(STORE, mode);
        const request = act(t.objectStore(STORE));
        t.oncomplete = () => settle(request.result);
        t.onerror = () => fail(t.error);
      });
    } finally {
      db.close();
    }
  }

  // Drive C:'s image as the last installation left it, or null.
  async function loadDrive(letter) {
    try {
      const bytes = await transact('readonly', (s) => s.get(letter));
      return bytes ? new Uint8Array(bytes) : null;
    } catch (e) {
      return null; // no IndexedDB here (a private window): C: lasts a run
    }
  }

  async function saveDrive(letter, bytes) {
    try {
      await transact('readwrite', (s) => s.put(bytes, letter));
      return true;
    } catch (e) {
      return false;
    }
  }

  // A gzip-compressed, base64-encoded part of the page, unpacked.
  async function unpack(text) {
    const bytes = Uint8Array.from(root.atob(text), (c) => c.charCodeAt(0));
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], {type: type || 'application/octet-stream'}));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  root.Tl5Store = {loadDrive: loadDrive, saveDrive: saveDrive, unpack: unpack, download: download};
})(this);
