// The .xlsx export and import of the grid-file cells (100 000 x 10, bench/GridFileWorkload.h)
// through Tarvex and through its peers, python3-openpyxl and SheetJS (npm xlsx), interleaved:
// in every round, Tarvex's export and import (bench_exchange, three repetitions each, their
// median), then each peer writing the same cells and reading Tarvex's file, each in a fresh
// process. Started by bench/peers/run.sh, which builds the benchmark and installs the peers:
//   node xlsx.mjs TARVEX_BENCH XLSX_PREFIX WORK_DIR ROUNDS
// One JSON line per workload and peer; ours_ms and peer_ms are CPU times (the clock that
// compares on a shared machine), the wall times and memory go beside them.
import { rmSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { benchRuns, loadAverage, median, report, round2, run } from './common.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

// Ours at least three times as fast as both peers; the import's peak memory at most twice
// openpyxl's. SheetJS's import is shown without a goal.
const GOAL = 3, IMPORT_MEMORY_OVER_OPENPYXL = 2;

// One process of Tarvex's benchmark: per workload, the medians of its repetitions.
function ours(bench, file) {
  const runs = benchRuns(bench, '^Xlsx(Export|Import)/', { TARVEX_BENCH_XLSX_FILE: file });
  const result = {};
  for (const [name, workload] of [['XlsxExport', 'export'], ['XlsxImport', 'import']]) {
    const mine = runs.filter((b) => b.run_name.startsWith(`${name}/`));
    if (!mine.length) throw new Error(`${name}: no runs`);
    result[workload] = { cpu: median(mine.map((b) => b.cpu_time)), wall: median(mine.map((b) => b.real_time)),
                         mb: Math.max(...mine.map((b) => b.peak_MB)) };
  }
  return result;
}

const PEERS = {
  openpyxl: (prefix, mode, file) => ['/usr/bin/python3', [path.join(here, 'xlsx-openpyxl.py'), mode, file]],
  sheetjs: (prefix, mode, file) =>
    [process.execPath, ['--max-old-space-size=8192', path.join(here, 'xlsx-sheetjs.mjs'), prefix, mode, file]],
};

function peer(name, prefix, mode, file) {
  const [command, args] = PEERS[name](prefix, mode, file);
  const r = JSON.parse(run(command, args).trim().split('\n').pop());
  return { cpu: r.cpu_ms, wall: r.wall_ms, mb: r.rss_mb, version: r.version };
}

function compare(bench, prefix, work, rounds) {
  const oursFile = path.join(work, 'tarvex.xlsx');
  const t = { export: { ours: [], peers: {} }, import: { ours: [], peers: {} } };
  for (const w of Object.values(t)) for (const p of Object.keys(PEERS)) w.peers[p] = [];
  const loads = [];
  for (let round = 0; round < rounds; ++round) {
    loads.push(loadAverage());
    const o = ours(bench, oursFile);
    t.export.ours.push(o.export);
    t.import.ours.push(o.import);
    for (const p of Object.keys(PEERS)) {
      const peerFile = path.join(work, `${p}.xlsx`);
      t.export.peers[p].push(peer(p, prefix, 'write', peerFile));
      rmSync(peerFile, { force: true });
      t.import.peers[p].push(peer(p, prefix, 'read', oursFile));
    }
    const ms = (x) => `${Math.round(x.cpu)} ms CPU (${Math.round(x.wall)} wall)`;
    for (const [w, r] of Object.entries(t)) {
      process.stderr.write(`xlsx: round ${round + 1} ${w}: ours ${ms(r.ours[round])}` +
        Object.entries(r.peers).map(([p, v]) => `, ${p} ${ms(v[round])}`).join('') + `, load ${loads[round]}\n`);
    }
  }
  rmSync(oursFile, { force: true });
  for (const [w, r] of Object.entries(t)) {
    const oursCpu = median(r.ours.map((x) => x.cpu)), oursWall = median(r.ours.map((x) => x.wall));
    for (const [p, runs] of Object.entries(r.peers)) {
      const peerCpu = median(runs.map((x) => x.cpu)), peerWall = median(runs.map((x) => x.wall));
      const extra = {
        clock: 'cpu', runs: rounds,
        ours_wall_ms: round2(oursWall), peer_wall_ms: round2(peerWall), wall_ratio: round2(peerWall / oursWall),
        ours_runs_ms: r.ours.map((x) => round2(x.cpu)), peer_runs_ms: runs.map((x) => round2(x.cpu)), load: loads,
      };
      let goal = `ratio >= ${GOAL}`, met = peerCpu / oursCpu >= GOAL;
      // The import's memory: Tarvex's peak growth against the peer's whole peak.
      if (w === 'import') {
        extra.ours_peak_mb = round2(Math.max(...r.ours.map((x) => x.mb)));
        extra.peer_peak_mb = round2(median(runs.map((x) => x.mb)));
        if (p === 'openpyxl') {
          goal += ` and peak <= ${IMPORT_MEMORY_OVER_OPENPYXL}x openpyxl's`;
          met = met && extra.ours_peak_mb <= IMPORT_MEMORY_OVER_OPENPYXL * extra.peer_peak_mb;
        } else {
          goal = null;
          met = null;
        }
      }
      report(`xlsx ${w}`, oursCpu, `${p} ${runs[0].version}`, peerCpu, goal, met, extra);
    }
  }
}

const [bench, prefix, work, rounds] = process.argv.slice(2);
compare(bench, prefix, work, Number(rounds || 3));
