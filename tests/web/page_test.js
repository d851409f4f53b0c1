// The page in the system's Chromium (driven by playwright-core, which never
// fetches a browser of its own) against the native build: a whole DOS
// installation through ?keys= and through ?press= gives the native run's
// screen log and status (with the machine's own modem on COM2 too), the
// drive C: image it offers for download passes
// fsck.fat and holds what the native installation wrote (mtools reads every
// file, and the downloaded install log's digests are sha256sum's), the
// screen at the version question is tl5shot's picture of the same record,
// a person's own disk images and typed keys install onto a drive C: that
// survives a reload, and no request leaves the page.
//   node page_test.js INDEX_HTML TL5INS TL5SHOT DISKS_DIR WORK_DIR
'use strict';
const assert = require('assert');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const {execFileSync, spawnSync} = require('child_process');
const png = require('./png.js');

const [indexHtml, tl5ins, tl5shot, disks, work] = process.argv.slice(2).map((p) => path.resolve(p));
const KEYS = 'Up Enter Up Enter Enter Enter Enter Enter Enter disk A:2 Enter';
// The same keys as keyboard events (the disk change is F12), and one more
// for the installed program, which waits for a key when a person types.
const PRESS = 'ArrowUp,Enter,ArrowUp,Enter,Enter,Enter,Enter,Enter,Enter,F12,Enter,Enter';
// The Hayes Smartmodem 2400 on port COM2.
const MODEM_KEYS = 'Up Enter Up Enter Enter' + ' Down'.repeat(19) + " Enter Enter 'COM2' Enter Enter disk A:2 Enter";
const WHEN = '2024-05-06 07:08:10';
const WHEN_MS = Date.UTC(2024, 4, 6, 7, 8, 10);
const CHROMIUM_FLAGS = ['--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

let failures = 0;
async function check(name, body) {
  try {
    await body();
    console.log('ok: ' + name);
  } catch (e) {
    failures += 1;
    console.log('FAIL: ' + name + '\n  ' + String(e.stack || e).split('\n').slice(0, 6).join('\n  '));
  }
}

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(':'))
    for (const name of names) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  return null;
}

function faketimeLibrary() {
  for (const dir of fs.readdirSync('/usr/lib')) {
    const p = path.join('/usr/lib', dir, 'faketime', 'libfaketime.so.1');
    if (fs.existsSync(p)) return p;
  }
  throw new Error('libfaketime is missing (scripts/web.sh installs Debian\'s faketime)');
}

// A native headless run on fresh copies of the page's images, the host's
// clock stopped as the page's is: {status, log, c (the image after it)}.
function nativeRun(name, keys, options) {
  const dir = path.join(work, name);
  fs.rmSync(dir, {recursive: true, force: true});
  fs.mkdirSync(dir, {recursive: true});
  for (const f of ['disk1.img', 'disk2.img', 'drive-c.img'])
    fs.copyFileSync(path.join(disks, f), path.join(dir, f));
  const log = path.join(dir, 'screen.jsonl');
  const run = spawnSync(tl5ins, ['--headless', '--disk', 'A:=' + path.join(dir, 'disk1.img'),
    '--disk', 'A:=' + path.join(dir, 'disk2.img'), '--drive', 'C:=' + path.join(dir, 'drive-c.img'),
    '--keys', keys, '--screen-log', log].concat(options || []), {
    env: Object.assign({}, process.env, {TZ: 'UTC', FAKETIME: WHEN, LD_PRELOAD: faketimeLibrary(),
      ASAN_OPTIONS: (process.env.ASAN_OPTIONS || '') + ':verify_asan_link_order=0'}),
  });
  return {status: run.status, log: fs.readFileSync(log, 'utf8'), logPath: log,
    c: fs.readFileSync(path.join(dir, 'drive-c.img'))};
}

// The folder of the serial lines has a name of its own in every run.
function sameLines(log) {
  return log.replace(/tl5-lines-[A-Za-z0-9]{6}/g, 'tl5-lines-XXXXXX');
}

function records(log) {
  return log.split('\n').filter((l) => l !== '');
}

// The records up to and including the installer's end.
function installerRecords(log) {
  const all = records(log);
  const end = all.findIndex((r) => JSON.parse(r).event === 'exit');
  return end < 0 ? all : all.slice(0, end + 1);
}

// Every file on a FAT image, as mtools lists it (::/DIR/NAME); mdir finds
// nothing at all on an empty one.
function filesOn(image) {
  const run = spawnSync('mdir', ['-/', '-b', '-i', image, '::'], {encoding: 'utf8'});
  if (run.status !== 0 && /not found/.test(run.stderr)) return [];
  assert.strictEqual(run.status, 0, 'mdir ' + image + ': ' + run.stderr);
  return run.stdout.split('\n').filter((l) => l !== '' && !l.endsWith('/'));
}

function mread(image, file) {
  return execFileSync('mtype', ['-i', image, file], {maxBuffer: 1 << 26});
}

async function main() {
  if (!fs.existsSync(indexHtml)) throw new Error('no page at ' + indexHtml + ' (the tl5_page target makes it)');
  fs.mkdirSync(work, {recursive: true});
  const chromium = process.env.TL5_CHROMIUM || findOnPath(['chromium', 'chromium-browser']);
  if (!chromium) throw new Error('no chromium on PATH (scripts/web.sh installs Debian\'s)');
  const {chromium: driver} = require('playwright-core');
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  const browser = await driver.launch({executablePath: chromium, args: CHROMIUM_FLAGS,
    chromiumSandbox: !root, headless: true});
  const leaked = [];
  const seen = [];

  // A fresh page at the query, its clock stopped; settles once #status says
  // how the run ended.
  async function openPage(query, viewport) {
    const context = await browser.newContext({timezoneId: 'UTC', acceptDownloads: true,
      viewport: viewport || {width: 800, height: 700}});
    await context.route((url) => url.protocol !== 'file:', (route) => {
      leaked.push(route.request().url());
      return route.abort();
    });
    const page = await context.newPage();
    page.on('request', (r) => seen.push(r.url()));
    await page.clock.setFixedTime(new Date(WHEN_MS));
    await page.goto('file://' + indexHtml + query);
    await page.waitForFunction(() => {
      const status = document.getElementById('status');
      return status !== null && status.textContent !== '';
    }, null, {timeout: 120000});
    return page;
  }

  async function downloaded(page, button, name) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
    const file = path.join(work, name);
    await download.saveAs(file);
    return file;
  }

  const full = nativeRun('native-full', KEYS);
  assert.strictEqual(full.status, 0, 'the native installation did not complete');

  await check('?keys= gives the native screen log and status', async () => {
    const page = await openPage('?keys=' + encodeURIComponent(KEYS) + '&log=1');
    assert.strictEqual(await page.textContent('#status'), String(full.status));
    const log = await page.textContent('#screen-log');
    fs.writeFileSync(path.join(work, 'keys-screen.jsonl'), log);
    assert.ok(log === full.log, 'the screen logs differ (' + path.join(work, 'keys-screen.jsonl') +
      ' and ' + full.logPath + ')');

    const c = await downloaded(page, '#get-c', 'keys-drive-c.img');
    const fsck = spawnSync('fsck.fat', ['-n', c], {encoding: 'utf8',
      env: Object.assign({}, process.env, {PATH: process.env.PATH + ':/usr/sbin:/sbin'})});
    assert.strictEqual(fsck.status, 0, 'fsck.fat -n: ' + fsck.stdout + fsck.stderr);
    const nativeC = path.join(work, 'native-full', 'drive-c.img');
    const files = filesOn(nativeC);
    assert.deepStrictEqual(filesOn(c), files);
    assert.ok(files.length > 40, 'only ' + files.length + ' files installed');
    for (const f of files) assert.ok(mread(c, f).equals(mread(nativeC, f)), f + ' differs');

    // The log's digests, worked out by Web Crypto, are sha256sum's.
    const installLog = fs.readFileSync(await downloaded(page, '#get-install-log', 'install.jsonl'), 'utf8');
    const last = new Map();
    for (const line of records(installLog)) {
      const r = JSON.parse(line);
      if (r.event === 'file' && r.dos.startsWith('C:\\')) last.set(r.dos, r);
    }
    assert.ok(last.size > 40, 'the install log names ' + last.size + ' files on C:');
    for (const [dos, r] of last) {
      const file = '::/' + dos.slice(3).replace(/\\/g, '/');
      const sum = execFileSync('sha256sum', {input: mread(c, file), encoding: 'utf8'}).split(' ')[0];
      assert.strictEqual(r.sha256, sum, dos);
    }
    await page.context().close();
  });

  await check('?keys= with the machine\'s modem gives the native screen log', async () => {
    const native = nativeRun('native-modem', MODEM_KEYS, ['--com-modem', 'COM2']);
    assert.strictEqual(native.status, 0, 'the native installation did not complete');
    assert.ok(native.log.includes('answered OK to AT'), 'the native modem did not answer');
    const page = await openPage('?keys=' + encodeURIComponent(MODEM_KEYS) + '&modem=COM2&log=1');
    assert.strictEqual(await page.textContent('#status'), '0');
    const log = await page.textContent('#screen-log');
    fs.writeFileSync(path.join(work, 'modem-screen.jsonl'), log);
    assert.ok(sameLines(log) === sameLines(native.log), 'the screen logs differ (' +
      path.join(work, 'modem-screen.jsonl') + ' and ' + native.logPath + ')');
    await page.context().close();
  });

  await check('?press= reaches the same end through keyboard events', async () => {
    const page = await openPage('?press=' + encodeURIComponent(PRESS) + '&log=1');
    assert.strictEqual(await page.textContent('#status'), String(full.status));
    const log = await page.textContent('#screen-log');
    fs.writeFileSync(path.join(work, 'press-screen.jsonl'), log);
    assert.deepStrictEqual(installerRecords(log), installerRecords(full.log));
    const c = fs.readFileSync(await downloaded(page, '#get-c', 'press-drive-c.img'));
    assert.ok(c.equals(full.c), 'drive C: differs from the native installation\'s');
    await page.context().close();
  });

  await check('the version question is tl5shot\'s picture of the same record', async () => {
    const version = nativeRun('native-version', '');
    const picture = path.join(work, 'version.png');
    execFileSync(tl5shot, [version.logPath, picture]);
    const expected = png.decode(fs.readFileSync(picture));
    // At one screen pixel a pixel, then at two: the same picture, each pixel
    // a square of them (no blur). A stated tolerance for the scaling: at most
    // 0.1 % of the pixels may differ.
    for (const [scale, viewport] of [[1, {width: 800, height: 700}], [2, {width: 1500, height: 1100}]]) {
      const page = await openPage('?keys=', viewport);
      const shot = png.decode(await page.locator('#canvas').screenshot());
      assert.strictEqual(shot.width, expected.width * scale, 'the canvas is ' + shot.width + ' wide');
      let differ = 0;
      for (let y = 0; y < expected.height; ++y)
        for (let x = 0; x < expected.width; ++x)
          for (let dy = 0; dy < scale; ++dy)
            for (let dx = 0; dx < scale; ++dx) {
              const a = (y * expected.width + x) * 3;
              const b = ((y * scale + dy) * shot.width + x * scale + dx) * 3;
              if (expected.rgb.compare(shot.rgb, b, b + 3, a, a + 3) !== 0) differ += 1;
            }
      const share = differ / (expected.width * expected.height * scale * scale);
      assert.ok(share <= 0.001, 'at scale ' + scale + ', ' + differ + ' pixels differ');
      fs.writeFileSync(path.join(work, 'page-version-' + scale + '.png'),
        await page.locator('#canvas').screenshot());
      await page.context().close();
    }
  });

  await check('a person installs from images they chose, and C: survives a reload', async () => {
    const context = await browser.newContext({timezoneId: 'UTC', acceptDownloads: true,
      viewport: {width: 800, height: 700}});
    await context.route((url) => url.protocol !== 'file:', (route) => {
      leaked.push(route.request().url());
      return route.abort();
    });
    const page = await context.newPage();
    page.on('request', (r) => seen.push(r.url()));
    page.on('dialog', (d) => d.accept());
    await page.goto('file://' + indexHtml);
    // Chosen in any order, the disks go into A: by name.
    const chosen = [['b-second.img', 'disk2.img'], ['a-first.img', 'disk1.img']].map(([name, f]) => {
      const p = path.join(work, name);
      fs.copyFileSync(path.join(disks, f), p);
      return p;
    });
    await page.setInputFiles('#choose', chosen);
    await page.waitForFunction(() => /a-first.img, b-second.img/.test(document.getElementById('disks').textContent));
    for (const k of PRESS.split(',')) {
      await page.waitForTimeout(150);
      if (k === 'F12') await page.click('#next-disk');
      else await page.keyboard.press(k);
    }
    await page.waitForFunction(() => document.getElementById('status').textContent !== '',
      null, {timeout: 60000});
    assert.strictEqual(await page.textContent('#status'), '0', await page.textContent('#output'));
    const installed = filesOn(await downloaded(page, '#get-c', 'person-c.img'));
    assert.deepStrictEqual(installed, filesOn(path.join(work, 'native-full', 'drive-c.img')));
    await page.reload();
    await page.waitForFunction(() => /Installing/.test(document.getElementById('notice').textContent));
    assert.deepStrictEqual(filesOn(await downloaded(page, '#get-c', 'reloaded-c.img')), installed);
    await page.click('#empty-c');
    await page.waitForTimeout(500);
    assert.deepStrictEqual(filesOn(await downloaded(page, '#get-c', 'emptied-c.img')), []);
    await context.close();
  });

  await check('no request leaves the page', async () => {
    assert.deepStrictEqual(leaked, []);
    const elsewhere = seen.filter((u) => !/^(file|data|blob):/.test(u));
    assert.deepStrictEqual(elsewhere, []);
  });

  await browser.close();
  console.log(failures === 0 ? 'all page checks passed' : failures + ' page checks failed');
  process.exitCode = failures === 0 ? 0 : 1;
}

main().catch((e) => {
  console.error(e.stack || e);
  process.exitCode = 1;
});
