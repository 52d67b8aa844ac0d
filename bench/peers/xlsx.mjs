// The .xlsx export and import of the grid-file cells (100 000 x 10, bench/GridFileWorkload.h)
// through Tarvex and through its peers, python3-openpyxl and SheetJS (npm xlsx), interleaved:
// in every round, Tarvex's export and import (bench_exchange, three repetitions each, their
// median), then each peer writing the same cells and reading Tarvex's file, each in a fresh
// process. Started by bench/peers/run.sh, which builds the benchmark and installs the peers:
//   node xlsx.mjs TARVEX_BENCH XLSX_PREFIX WORK_DIR ROUNDS
// One JSON line per workload and peer; ours_ms and peer_ms are CPU times (the clock that
// compares on a shared machine), the wall times and memory go beside them.
import { spawnSync } from 'node:child_process';
import { readFileSync, rmSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const here = path.dirname(fileURLToPath(import.meta.url));

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  const m = Math.floor(v.length / 2);
  return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

function run(command, args, env) {
  const r = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 26, env: { ...process.env, ...env } });
  if (r.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${r.stderr}`);
  return r.stdout;
}

// One process of Tarvex's benchmark: per workload, the medians of its repetitions.
function ours(bench, file) {
  const out = run(bench, ['--benchmark_filter=^Xlsx(Export|Import)/', '--benchmark_format=json'],
                  { TARVEX_BENCH_XLSX_FILE: file });
  const runs = JSON.parse(out).benchmarks.filter((b) => b.run_type === 'iteration');
  const result = {};
  for (const [name, workload] of [['XlsxExport', 'export'], ['XlsxImport', 'import']]) {
    const mine = runs.filter((b) => b.run_name.startsWith(`${name}/`));
    if (!mine.length) throw new Error(`${name}: no runs`);
    const failed = mine.find((b) => b.error_occurred);
    if (failed) throw new Error(`${name}: ${failed.error_message}`);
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

const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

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
  const round2 = (x) => Math.round(x * 100) / 100;
  for (const [w, r] of Object.entries(t)) {
    const oursCpu = median(r.ours.map((x) => x.cpu)), oursWall = median(r.ours.map((x) => x.wall));
    for (const [p, runs] of Object.entries(r.peers)) {
      const peerCpu = median(runs.map((x) => x.cpu)), peerWall = median(runs.map((x) => x.wall));
      const line = {
        workload: `xlsx ${w}`, ours_ms: round2(oursCpu), peer: `${p} ${runs[0].version}`, peer_ms: round2(peerCpu),
        ratio: round2(peerCpu / oursCpu), clock: 'cpu', runs: rounds,
        ours_wall_ms: round2(oursWall), peer_wall_ms: round2(peerWall), wall_ratio: round2(peerWall / oursWall),
        ours_runs_ms: r.ours.map((x) => round2(x.cpu)), peer_runs_ms: runs.map((x) => round2(x.cpu)), load: loads,
      };
      // The import's memory: Tarvex's peak growth against the peer's whole peak.
      if (w === 'import') {
        line.ours_peak_mb = round2(Math.max(...r.ours.map((x) => x.mb)));
        line.peer_peak_mb = round2(median(runs.map((x) => x.mb)));
      }
      console.log(JSON.stringify(line));
    }
  }
}

const [bench, prefix, work, rounds] = process.argv.slice(2);
compare(bench, prefix, work, Number(rounds || 3));
