// Makes the page one self-contained file: node assemble.js OUT.html
// --page DIR (index.html, page.css and the scripts) --program tl5ins.js
// --glyphs GLYPHS.json --drive-c EMPTY.img --disk NAME=IMAGE... The images and
// the glyphs go in gzip-compressed and base64-encoded; the page unpacks them.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const SCRIPTS = ['tl5run.js', 'screen.js', 'keys.js', 'store.js', 'page.js'];

function packed(bytes) {
  return zlib.gzipSync(bytes, {level: 9}).toString('base64');
}

// Inline, a script must not close its own element.
function inline(code) {
  return '<script>\n' + code.replace(/<\/(script)/gi, '<\\/$1') + '\n</script>';
}

function main() {
  const argv = process.argv.slice(2);
  const out = argv.shift();
  const options = {disk: []};
  while (argv.length > 0) {
    const flag = argv.shift().replace(/^--/, '');
    const value = argv.shift();
    if (flag === 'disk') options.disk.push(value);
    else options[flag] = value;
  }
  const page = (name) => fs.readFileSync(path.join(options.page, name), 'utf8');
  const glyphs = JSON.parse(fs.readFileSync(options.glyphs, 'utf8'));
  const data = {
    font: {glyphs: packed(Buffer.from(glyphs.glyphs)), unicode: glyphs.unicode},
    driveC: packed(fs.readFileSync(options['drive-c'])),
    disks: options.disk.map((d) => {
      const [name, file] = d.split('=');
      return {name: name, image: packed(fs.readFileSync(file))};
    }),
  };
  const scripts = [inline(fs.readFileSync(options.program, 'utf8'))]
    .concat(SCRIPTS.map((s) => inline(page(s))));
  const html = page('index.html')
    .replace('/* tl5:style */', () => page('page.css'))
    .replace('/* tl5:data */', () => JSON.stringify(data))
    .replace('<!-- tl5:scripts -->', () => scripts.join('\n'));
  fs.writeFileSync(out, html);
}

main();
