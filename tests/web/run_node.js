// tl5ins's web build under node, as the native one runs: node run_node.js
// TL5INS_JS [--now MS] [--in PATH]... [--out PATH]... -- ARGS... The files named by
// --in are copied into the instance's memory file system at the same path
// before the run, those named by --out back to the host's afterwards (when
// the run made them); standard output and error are passed on byte for
// byte, and the exit status is the program's. --now stops the host's clock
// at that time (milliseconds since the epoch), as faketime does natively:
// files the program creates take the host's time.
'use strict';
const fs = require('fs');
const path = require('path');
const {run} = require('../../src/web/page/tl5run.js');

function stopClock(ms) {
  const RealDate = Date;
  global.Date = class extends RealDate {
    constructor(...args) {
      super(...(args.length > 0 ? args : [ms]));
    }
    static now() {
      return ms;
    }
  };
}

async function main() {
  const argv = process.argv.slice(2);
  const factory = require(path.resolve(argv.shift()));
  const files = {};
  const outputs = [];
  while (argv.length > 0 && argv[0] !== '--') {
    const flag = argv.shift();
    const value = argv.shift();
    if (flag === '--in') files[value] = fs.readFileSync(value);
    else if (flag === '--out') outputs.push(value);
    else if (flag === '--now') stopClock(Number(value));
    else throw new Error('unknown flag ' + flag);
  }
  argv.shift();
  const out = [];
  const err = [];
  const folders = outputs.map((p) => path.dirname(p));
  const result = await run({
    factory: factory,
    args: argv,
    files: files,
    folders: folders,
    stdout: (b) => out.push(b),
    stderr: (b) => err.push(b),
  });
  for (const p of outputs) {
    let bytes;
    try {
      bytes = result.module.FS.readFile(p);
    } catch (e) {
      continue;
    }
    fs.writeFileSync(p, bytes);
  }
  process.stdout.write(Buffer.from(out));
  process.stderr.write(Buffer.from(err));
  process.exitCode = result.status;
}

main().catch((e) => {
  console.error('run_node: ' + (e && e.stack ? e.stack : e));
  process.exitCode = 70;
});
