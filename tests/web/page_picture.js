// The README's picture of the page: node page_picture.js INDEX_HTML OUT.png
// (the page a person sees at the destination question, keys typed as
// keyboard events).
'use strict';
const path = require('path');
const fs = require('fs');
const {chromium} = require('playwright-core');

function onPath(name) {
  const dir = (process.env.PATH || '').split(':').find((d) => fs.existsSync(path.join(d, name)));
  return dir ? path.join(dir, name) : name;
}

async function main() {
  const [page, out] = process.argv.slice(2).map((p) => path.resolve(p));
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  const browser = await chromium.launch({executablePath: process.env.TL5_CHROMIUM || onPath('chromium'),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'], chromiumSandbox: !root});
  const context = await browser.newContext({viewport: {width: 1000, height: 640}});
  await context.route((url) => url.protocol !== 'file:', (route) => route.abort());
  const tab = await context.newPage();
  await tab.goto('file://' + page + '?press=' + encodeURIComponent('ArrowUp,Enter,Enter'));
  await tab.waitForFunction(() => /Installing/.test(document.getElementById('notice').textContent));
  await tab.waitForTimeout(1500);
  await tab.screenshot({path: out});
  await browser.close();
}

main().catch((e) => {
  console.error(e.stack || e);
  process.exitCode = 1;
});
