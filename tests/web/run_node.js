// tl5ins's web build under node, as the native one runs: node run_node.js
// TL5INS_JS [--now MS] [--again] [--in PATH]... [--out PATH]... -- ARGS... The files named by
// --in are copied into the instance's memory file system at the same path
// before the run, those named by --out back to the host's afterwards (when
// the run made them); standard output and error are passed on byte for
// byte, and the exit status is the program's. --now stops the host's clock
// at that time (milliseconds since the epoch), as faketime does natively:
// files the program creates take the host's time. --again runs it a second
// time in a new instance on the same files and fails (status 70) unless
// everything comes out the same: each run starts afresh, as a process does.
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
  let again = false;
  while (argv.length > 0 && argv[0] !== '--') {
    const flag = argv.shift();
    if (flag === '--again') {
      again = true;
      continue;
    }
    const value = argv.shift();
    if (flag === '--in') files[value] = fs.readFileSync(value);
    else if (flag === '--out') outputs.push(value);
    else if (flag === '--now') stopClock(Number(value));
    else throw new Error('unknown flag ' + flag);
  }
  argv.shift();
  const first = await once(factory, argv, files, outputs);
  if (again) {
    const second = await once(factory, argv, files, outputs);
    const same = first.status === second.status && first.out.equals(second.out) &&
      first.err.equals(second.err) &&
      outputs.every((p) => (first.files[p] && second.files[p] ?
        first.files[p].equals(second.files[p]) : first.files[p] === second.files[p]));
    if (!same) {
      const what = ['status', 'out', 'err'].filter((k) => String(first[k]) !== String(second[k]))
        .concat(outputs.filter((p) => !(first.files[p] && second.files[p] &&
          first.files[p].equals(second.files[p]))));
      console.error('run_node: a second run in a new instance came out otherwise: ' + what.join(', '));
      process.exitCode = 70;
      return;
    }
  }
  for (const p of outputs) if (first.files[p]) fs.writeFileSync(p, first.files[p]);
  process.stdout.write(first.out);
  process.stderr.write(first.err);
  process.exitCode = first.status;
}

// One run in a fresh instance: its status, output, errors and the output
// files it made.
async function once(factory, args, files, outputs) {
  const out = [];
  const err = [];
  const result = await run({
    factory: factory,
    args: args,
    files: files,
    folders: outputs.map((p) => path.dirname(p)),
    stdout: (b) => out.push(b),
    stderr: (b) => err.push(b),
  });
  const made = {};
  for (const p of outputs) {
    try {
      made[p] = Buffer.from(result.module.FS.readFile(p));
    } catch (e) {
      // The run made no such file.
    }
  }
  return {status: result.status, out: Buffer.from(out), err: Buffer.from(err), files: made};
}

main().catch((e) => {
  console.error('run_node: ' + (e && e.stack ? e.stack : e));
  process.exitCode = 70;
});
