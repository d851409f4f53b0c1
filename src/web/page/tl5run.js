// One run of tl5ins in a fresh instance of its WebAssembly program, as a
// real start would give it: the files it is to find written into the
// instance's memory file system at their paths, its arguments, its standard
// output and error as bytes. The page and the node tests both run it so.
(function (root) {
  'use strict';

  function makeFolders(FS, path) {
    const parts = path.split('/').filter((p) => p !== '');
    let at = '';
    for (const part of parts.slice(0, -1)) {
      at += '/' + part;
      try {
        FS.mkdir(at);
      } catch (e) {
        // There already.
      }
    }
  }

  // options: factory (the module's createTl5), args (after the program's
  // name), files ({path: Uint8Array}), stdout and stderr (called with each
  // byte), page (the page's drawing and key calls, for a run a person
  // watches). Settles with {status, module} once main has returned.
  async function run(options) {
    const stdout = options.stdout || (() => {});
    const stderr = options.stderr || (() => {});
    const module = await options.factory({
      tl5page: options.page,
      preRun: [
        (M) => {
          M.FS.init(() => null, (b) => b !== null && stdout(b), (b) => b !== null && stderr(b));
        },
      ],
      print: () => {},
      printErr: () => {},
    });
    const FS = module.FS;
    for (const [path, bytes] of Object.entries(options.files || {})) {
      makeFolders(FS, path);
      // A copy: the file system may keep what it is given as the file's
      // content (a node Buffer's slice is no copy), and the run changes it.
      FS.writeFile(path, new Uint8Array(bytes));
    }
    for (const dir of options.folders || []) {
      makeFolders(FS, dir + '/x');
    }
    const argv = ['tl5ins'].concat(options.args || []);
    const pointers = argv.map((a) => {
      const n = module.lengthBytesUTF8(a) + 1;
      const p = module._malloc(n);
      module.stringToUTF8(a, p, n);
      return p;
    });
    const vector = module._malloc(4 * (pointers.length + 1));
    pointers.forEach((p, i) => {
      module.HEAP32[(vector >> 2) + i] = p;
    });
    module.HEAP32[(vector >> 2) + pointers.length] = 0;
    const status = await module.ccall('main', 'number', ['number', 'number'],
                                      [argv.length, vector], {async: true});
    return {status: status, module: module};
  }

  const api = {run: run};
  if (typeof module !== 'undefined' && module.exports) {
    module.exports = api;
  } else {
    root.tl5run = api;
  }
})(this);
