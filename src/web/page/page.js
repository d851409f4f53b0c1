// The page: a person installs TelvoraLink/5 from the bundled disk images or
// their own, on drive C: kept in the browser, and takes C:, the install log
// and the screen log away. Test hooks: ?keys=SCRIPT runs headless (the
// keyboard not attached, the virtual clock), &log=1 puts the screen log into
// #screen-log, the exit status goes into #status; ?press=KEY,... types keys
// through the page's own keyboard handling. &os=os2 picks OS/2, &modem=COMn
// puts the machine's own modem on that port (as --com-modem does).
(function (root) {
  'use strict';

  const A_FOLDER = '/a';
  const C_IMAGE = '/c/drive-c.img';
  const SCREEN_LOG = '/out/screen-log.jsonl';
  const INSTALL_LOG = '/out/install-log.jsonl';
  const DISK_EXTENSIONS = /\.(img|ima|imd|td0|dsk|vfd|flp)$/i;

  const query = new URLSearchParams(root.location.search);
  const byId = (id) => document.getElementById(id);
  const data = JSON.parse(byId('tl5-data').textContent);
  const keys = new root.Tl5Keys();
  const state = {
    os: query.get('os') === 'os2' ? 'os2' : 'dos',
    // The machine's own modem: its calls get NO ANSWER, nothing leaves the page.
    modem: /^COM[1-4]$/.test(query.get('modem') || '') ? query.get('modem') : '',
    bundled: [],
    disks: [],
    emptyC: null,
    generation: 0,
    running: false,
    last: null, // {c, screenLog, installLog} of the last run that ended
  };
  let screen = null;
  let unicodeToCp437 = null;

  function safeName(name) {
    return name.replace(/[^A-Za-z0-9._-]/g, '_');
  }

  function say(text) {
    byId('notice').textContent = text;
  }

  function showDisks() {
    byId('disks').textContent = state.disks.map((d) => d.name).join(', ');
  }

  function decoder() {
    const d = new TextDecoder();
    const out = byId('output');
    return {
      put(bytes) {
        out.textContent += d.decode(new Uint8Array(bytes), {stream: true});
      },
    };
  }

  // A screen log record's cells (code page 437 back from Unicode) on the canvas.
  function drawRecord(record) {
    const cells = new Uint16Array(80 * 26).fill(0x0720);
    for (let row = 0; row < 25; ++row) {
      const text = Array.from(record.text[row]);
      for (let col = 0; col < 80; ++col) {
        const cp = text[col].codePointAt(0);
        const ch = cp === 0x20 ? 0x20 : unicodeToCp437.get(cp) ?? 0x3f;
        const attr = parseInt(record.attr[row].substr(col * 2, 2), 16);
        cells[row * 80 + col] = ch | (attr << 8);
      }
    }
    const c = record.cursor;
    screen.draw(cells, {row: c.visible ? c.row : -1, col: c.col, start: 13, end: 14});
  }

  function pageCalls(generation) {
    const current = () => generation === state.generation;
    return {
      draw(cells, rows, cols, cursor) {
        if (current()) screen.draw(cells, cursor);
      },
      title(text) {
        if (current()) document.title = text;
      },
      beep() {
        if (current()) beep();
      },
      takeEvent: () => (current() ? keys.takeEvent() : null),
      nextEvent: () => (current() ? keys.nextEvent() : new Promise(() => {})),
    };
  }

  let audio = null;
  function beep() {
    if (!audio) return;
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    gain.gain.value = 0.05;
    tone.connect(gain).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.12);
  }

  function runArguments(extra, cImage) {
    const args = ['--os', state.os];
    if (state.modem) args.push('--com-modem', state.modem);
    const files = {};
    state.disks.forEach((d, i) => {
      const path = A_FOLDER + '/' + (i + 1) + '-' + safeName(d.name);
      files[path] = d.bytes;
      // A person's own images, raw or preserved (IMD, TD0), are read
      // through a snapshot, as the bundled set is natively: what the run
      // writes on them is its own.
      args.push('--disk', 'A:=' + path + (d.own ? ',snapshot' : ''));
    });
    files[C_IMAGE] = cImage;
    args.push('--drive', 'C:=' + C_IMAGE, '--screen-log', SCREEN_LOG, '--install-log', INSTALL_LOG);
    return {args: args.concat(extra), files: files, folders: ['/out']};
  }

  function readBack(module) {
    const read = (path) => {
      try {
        return module.FS.readFile(path);
      } catch (e) {
        return null;
      }
    };
    return {c: read(C_IMAGE), screenLog: read(SCREEN_LOG), installLog: read(INSTALL_LOG)};
  }

  async function run(extra, cImage, page) {
    const generation = ++state.generation;
    const setup = runArguments(extra, cImage);
    const out = decoder();
    byId('output').textContent = '';
    state.running = true;
    const result = await root.tl5run.run({
      factory: root.createTl5,
      args: setup.args,
      files: setup.files,
      folders: setup.folders,
      stdout: (b) => out.put([b]),
      stderr: (b) => out.put([b]),
      page: page ? pageCalls(generation) : undefined,
    });
    if (generation !== state.generation) return null; // a new installation took its place
    state.running = false;
    state.last = readBack(result.module);
    byId('status').textContent = String(result.status);
    return result.status;
  }

  // The test hook: a headless run of the key script on the bundled disks
  // and an empty C:; the last screen of its log is drawn on the canvas.
  async function runScript() {
    const status = await run(['--headless', '--keys', query.get('keys')], state.emptyC, false);
    const log = new TextDecoder().decode(state.last.screenLog || new Uint8Array());
    const records = log.split('\n').filter((l) => l !== '');
    if (records.length > 0) drawRecord(JSON.parse(records[records.length - 1]));
    if (query.get('log') === '1') byId('screen-log').textContent = log;
    say('The key script ended with status ' + status + '.');
  }

  async function newInstallation() {
    const press = query.has('press');
    const cImage = press ? state.emptyC : (await root.Tl5Store.loadDrive('C')) || state.emptyC;
    say('Installing on ' + (state.os === 'os2' ? 'OS/2' : 'DOS') + '. F12 or "Next disk" changes the disk in A:.');
    byId('canvas').focus();
    const status = await run(press ? ['--clock', 'virtual'] : [], cImage, true);
    if (status === null) return;
    if (!press && state.last.c) await root.Tl5Store.saveDrive('C', state.last.c);
    if (press && query.get('log') === '1')
      byId('screen-log').textContent = new TextDecoder().decode(state.last.screenLog || new Uint8Array());
    say('The installation ended with status ' + status + '. Drive C: is kept in this browser.');
  }

  async function useDisks(files) {
    const chosen = Array.from(files).sort((a, b) => a.name.localeCompare(b.name, undefined, {numeric: true}));
    if (chosen.length === 0) return;
    state.disks = await Promise.all(chosen.map(async (f) =>
      ({name: f.name, own: true, bytes: new Uint8Array(await f.arrayBuffer())})));
    showDisks();
    newInstallation();
  }

  function wire() {
    const canvas = byId('canvas');
    byId('next-disk').addEventListener('click', () => {
      keys.diskButton();
      canvas.focus();
    });
    byId('new').addEventListener('click', () => newInstallation());
    byId('empty-c').addEventListener('click', async () => {
      if (!root.confirm('Start again from an empty drive C:? What is installed on it now is lost.')) return;
      await root.Tl5Store.saveDrive('C', state.emptyC);
      newInstallation();
    });
    byId('os').value = state.os;
    byId('os').addEventListener('change', (e) => {
      state.os = e.target.value;
      newInstallation();
    });
    byId('modem').value = state.modem;
    byId('modem').addEventListener('change', (e) => {
      state.modem = e.target.value;
      newInstallation();
    });
    byId('choose').addEventListener('change', (e) => useDisks(e.target.files));
    byId('bundled').addEventListener('click', () => {
      state.disks = state.bundled;
      showDisks();
      newInstallation();
    });
    root.addEventListener('dragover', (e) => e.preventDefault());
    root.addEventListener('drop', (e) => {
      e.preventDefault();
      useDisks(Array.from(e.dataTransfer.files).filter((f) => DISK_EXTENSIONS.test(f.name) || f.size > 0));
    });
    byId('get-c').addEventListener('click', async () => {
      const bytes = (state.last && state.last.c) || (await root.Tl5Store.loadDrive('C')) || state.emptyC;
      root.Tl5Store.download('drive-c.img', bytes);
    });
    byId('get-install-log').addEventListener('click', () => {
      if (state.last && state.last.installLog) root.Tl5Store.download('install-log.jsonl', state.last.installLog, 'application/jsonl');
    });
    byId('get-screen-log').addEventListener('click', () => {
      if (state.last && state.last.screenLog) root.Tl5Store.download('screen-log.jsonl', state.last.screenLog, 'application/jsonl');
    });
    keys.onKey = () => {
      if (!audio && root.AudioContext) audio = new root.AudioContext();
    };
  }

  async function start() {
    const [glyphs, emptyC, ...disks] = await Promise.all(
      [data.font.glyphs, data.driveC].concat(data.disks.map((d) => d.image)).map(root.Tl5Store.unpack));
    unicodeToCp437 = new Map(data.font.unicode.map((cp, code) => [cp, code]));
    const hook = query.has('keys') || query.has('press');
    screen = new root.Tl5Screen(byId('canvas'), glyphs, {still: hook});
    state.emptyC = emptyC;
    state.bundled = data.disks.map((d, i) => ({name: d.name, bytes: disks[i]}));
    state.disks = state.bundled;
    showDisks();
    wire();
    if (query.has('keys')) return runScript();
    keys.attach(root);
    if (query.has('press')) keys.press(query.get('press').split(','), byId('canvas'));
    return newInstallation();
  }

  start().catch((e) => {
    say('The page could not start: ' + e);
    byId('status').textContent = 'error: ' + e;
  });
})(this);
