// The four formula workloads of the benchmarks (chain, edit, wide, sum) through Tarvex and
// through the hyperformula package under node, cold (each run a fresh process) and warm
// (repeated in one process). Started by bench/peers/formulas.sh, which builds Tarvex's
// benchmark and installs the package; run alone it takes:
//   node formulas.mjs TARVEX_BENCH PEER_DIR RUNS      the comparison, printed as a table
//   node formulas.mjs --peer PEER_DIR WORKLOAD REPEAT one peer process: milliseconds per run
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import os from 'node:os';

const WORKLOADS = ['chain', 'edit', 'wide', 'sum'];

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  const m = Math.floor(v.length / 2);
  return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// --- The peer's side: one workload, timed inside the process ------------------------------------

function peer(peerDir, workload, repeat) {
  const require = createRequire(path.join(path.resolve(peerDir), 'node_modules', 'index.js'));
  const { HyperFormula } = require('hyperformula');
  const config = { licenseKey: 'gpl-v3', maxRows: 2000000 };
  const chainData = () => {
    const rows = [[1]];
    for (let n = 2; n <= 100000; ++n) rows.push([`=A${n - 1}+1`]);
    return rows;
  };
  const check = (ok, what) => {
    if (!ok) throw new Error(`${workload}: ${what}`);
  };
  const times = [];
  // Timed: the texts entered and calculated, through the package's own bulk path (a sheet
  // built from an array of rows), as Tarvex's benchmark times the texts entered inside one
  // update bracket and the recalculation when it closes.
  const enter = (data) => {
    const t0 = performance.now();
    const hf = HyperFormula.buildFromArray(data, config);
    return { hf, sheet: 0, ms: performance.now() - t0 };
  };
  if (workload === 'edit') {
    const { hf, sheet } = enter(chainData());
    for (let i = 0; i < repeat; ++i) {
      const head = i + 2;
      const t0 = performance.now();
      hf.setCellContents({ sheet, col: 0, row: 0 }, [[head]]);
      times.push(performance.now() - t0);
      check(hf.getCellValue({ sheet, col: 0, row: 99999 }) === 99999 + head, 'A100000 is not A1 + 99999');
    }
    hf.destroy();
    return times;
  }
  for (let i = 0; i < repeat; ++i) {
    let data;
    if (workload === 'chain') {
      data = chainData();
    } else if (workload === 'wide') {
      data = [[100, 200, 300, 400, 500]];
      for (let n = 2; n <= 100000; ++n) {
        const p = n - 1;
        const common = `=D${p}*E${p}-D${p}*(B${p}+C${p})+C${p}*(D${p}-A${p})-C${p}*C${p}+`;
        data.push(['A', 'B', 'C', 'D', 'E'].map((x) => common + x + p));
      }
    } else {
      data = [];
      for (let n = 1; n <= 1000000; ++n) data.push([n]);
      data[0].push('=SUM(A1:A1000000)');
    }
    const { hf, sheet, ms } = enter(data);
    times.push(ms);
    const value = (col, row) => hf.getCellValue({ sheet, col, row });
    if (workload === 'chain') check(value(0, 99999) === 100000, 'A100000 is not 100000');
    if (workload === 'wide') check(value(4, 99999) === 500 && value(0, 9) === 100, 'wrong values');
    if (workload === 'sum') check(value(1, 0) === 500000500000, 'B1 is not 500000500000');
    hf.destroy();
  }
  return times;
}

// --- The comparison -------------------------------------------------------------------------------

function ours(bench, filter, repetitions) {
  const args = [`--benchmark_filter=^${filter}(/|$)`, '--benchmark_format=json'];
  if (repetitions > 1) args.push(`--benchmark_repetitions=${repetitions}`);
  const r = spawnSync(bench, args, { encoding: 'utf8', maxBuffer: 1 << 26 });
  if (r.status !== 0) throw new Error(`${bench} ${filter}: ${r.stderr}`);
  const runs = JSON.parse(r.stdout).benchmarks.filter((b) => b.run_type === 'iteration');
  for (const b of runs) if (b.error_occurred) throw new Error(`${filter}: ${b.error_message}`);
  return runs.map((b) => b.real_time);
}

function peerRuns(peerDir, workload, repeat) {
  const self = fileURLToPath(import.meta.url);
  const r = spawnSync(process.execPath, ['--max-old-space-size=8192', self, '--peer', peerDir, workload, String(repeat)],
                      { encoding: 'utf8', maxBuffer: 1 << 26 });
  if (r.status !== 0) throw new Error(`peer ${workload}: ${r.stderr}`);
  return JSON.parse(r.stdout);
}

function compare(bench, peerDir, runs) {
  const format = (ms) => (ms >= 1000 ? `${(ms / 1000).toFixed(2)} s` : `${ms.toFixed(1)} ms`);
  const rows = [];
  for (const w of WORKLOADS) {
    const oursCold = [], peerCold = [];
    for (let i = 0; i < runs; ++i) {
      oursCold.push(...ours(bench, `${w}/cold`, 1));
      peerCold.push(...peerRuns(peerDir, w, 1));
    }
    const oursWarm = ours(bench, `${w}/warm`, runs);
    const peerWarm = peerRuns(peerDir, w, w === 'sum' || w === 'wide' ? 3 : 5).slice(1);
    const row = {
      w,
      oc: median(oursCold), pc: median(peerCold),
      ow: median(oursWarm), pw: median(peerWarm),
    };
    rows.push(row);
    process.stderr.write(`${w} done\n`);
  }
  console.log(`Formula workloads, medians of ${runs} runs on ${os.cpus().length} cores (${os.cpus()[0].model}).`);
  console.log('cold: every run a fresh process; warm: repeated in one process. ratio: hyperformula / Tarvex.');
  console.log('| workload | Tarvex cold | hyperformula cold | ratio | Tarvex warm | hyperformula warm | ratio |');
  console.log('|---|---|---|---|---|---|---|');
  for (const r of rows)
    console.log(`| ${r.w} | ${format(r.oc)} | ${format(r.pc)} | ${(r.pc / r.oc).toFixed(1)}x | ` +
                `${format(r.ow)} | ${format(r.pw)} | ${(r.pw / r.ow).toFixed(1)}x |`);
}

const argv = process.argv.slice(2);
if (argv[0] === '--peer') {
  process.stdout.write(JSON.stringify(peer(argv[1], argv[2], Number(argv[3]))));
} else {
  compare(argv[0], argv[1], Number(argv[2] || 5));
}
