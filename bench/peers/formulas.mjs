// The four formula workloads of the benchmarks (chain, edit, wide, sum) through Tarvex and
// through the hyperformula package under node, interleaved: in every round and for every
// workload, Tarvex cold, the peer cold, Tarvex warm, the peer warm, each in a fresh process.
// Cold is the first run of a process; warm is the median of the runs after the first in one
// process, on both sides. Started by bench/peers/run.sh,
// which builds Tarvex's benchmark and installs the package; run alone it takes:
//   node formulas.mjs TARVEX_BENCH PEER_DIR ROUNDS       one JSON line per workload and mode
//   node formulas.mjs --peer PEER_DIR WORKLOAD REPEAT    one peer process: milliseconds per run
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { benchRuns, loadAverage, median, report, round2, run } from './common.mjs';

const WORKLOADS = ['chain', 'edit', 'wide', 'sum'];
const GOAL = 10;   // ours at least ten times as fast, cold and warm

// --- The peer's side: one workload, timed inside the process ------------------------------------

function peerRequire(peerDir) {
  return createRequire(path.join(path.resolve(peerDir), 'node_modules', 'index.js'));
}

function peer(peerDir, workload, repeat) {
  const { HyperFormula } = peerRequire(peerDir)('hyperformula');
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

// One process of Tarvex's benchmark: a cold run's time, or the median of a warm one's
// repetitions after its first.
function ours(binary, filter) {
  const runs = benchRuns(binary, `^${filter}(/|$)`);
  if (filter.endsWith('/cold')) {
    if (runs.length !== 1) throw new Error(`${filter}: ${runs.length} benchmarks matched`);
    return runs[0].real_time;
  }
  if (runs.length < 2) throw new Error(`${filter}: ${runs.length} repetitions ran, at least two are needed`);
  return median(runs.slice(1).map((r) => r.real_time));
}

function peerRuns(peerDir, workload, repeat) {
  const self = fileURLToPath(import.meta.url);
  return JSON.parse(run(process.execPath, ['--max-old-space-size=8192', self, '--peer', peerDir, workload, String(repeat)]));
}

function compare(bench, peerDir, rounds) {
  const { version } = JSON.parse(readFileSync(path.join(peerDir, 'node_modules', 'hyperformula', 'package.json'), 'utf8'));
  const times = {};
  for (const w of WORKLOADS) times[w] = { oursCold: [], peerCold: [], oursWarm: [], peerWarm: [], loads: [] };
  for (let round = 0; round < rounds; ++round) {
    for (const w of WORKLOADS) {
      const t = times[w];
      t.loads.push(loadAverage());
      t.oursCold.push(ours(bench, `${w}/cold`));
      t.peerCold.push(...peerRuns(peerDir, w, 1));
      t.oursWarm.push(ours(bench, `${w}/warm`));
      t.peerWarm.push(median(peerRuns(peerDir, w, w === 'sum' || w === 'wide' ? 3 : 5).slice(1)));
      const last = (a) => a[a.length - 1].toFixed(1);
      process.stderr.write(`formulas: round ${round + 1} ${w}: ours cold ${last(t.oursCold)} ms, peer cold ` +
                           `${last(t.peerCold)} ms, ours warm ${last(t.oursWarm)} ms, peer warm ${last(t.peerWarm)} ms\n`);
    }
  }
  for (const w of WORKLOADS) {
    const t = times[w];
    for (const [mode, o, p] of [['cold', t.oursCold, t.peerCold], ['warm', t.oursWarm, t.peerWarm]]) {
      const oursMs = median(o), peerMs = median(p);
      report(`formulas ${w} ${mode}`, oursMs, `hyperformula ${version}`, peerMs, `ratio >= ${GOAL}`, peerMs / oursMs >= GOAL,
             { clock: 'wall', runs: rounds, ours_runs_ms: o.map(round2), peer_runs_ms: p.map(round2), load: t.loads });
    }
  }
}

const argv = process.argv.slice(2);
if (argv[0] === '--peer') {
  process.stdout.write(JSON.stringify(peer(argv[1], argv[2], Number(argv[3]))));
} else {
  compare(argv[0], argv[1], Number(argv[2] || 3));
}
