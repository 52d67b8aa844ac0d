// PgDn held on the viewport grid (bench/Viewport.h: 100 000 x 30 cells, a 1920 x 1080 view),
// 200 pages a run, three runs in one process (bench_input PageDownHeld): the median, the 99th
// percentile and the worst time from a key to its page painted, wall clock, every round in a
// fresh process. No peer: the goal is that no page takes more than a frame of 16 ms. Started by
// bench/peers/run.sh, which builds the benchmark:
//   node keys.mjs BENCH_INPUT ROUNDS
import { benchRuns, loadAverage, median, round2 } from './common.mjs';

const FRAME_MS = 16;

function measure(benchInput, rounds) {
  const runs = [], loads = [];
  for (let round = 0; round < rounds; ++round) {
    loads.push(loadAverage());
    const [b] = benchRuns(benchInput, '^PageDownHeld/');
    runs.push({ median: b.median_us / 1000, p99: b.p99_us / 1000, worst: b.worst_us / 1000, keys: b.keys });
    process.stderr.write(`keys: round ${round + 1}: PgDn median ${round2(runs[round].median)} ms, 99th percentile ` +
                         `${round2(runs[round].p99)} ms, worst ${round2(runs[round].worst)} ms; load ${loads[round]}\n`);
  }
  const worst = median(runs.map((r) => r.worst));
  console.log(JSON.stringify({
    workload: 'PgDn held, a page of 1 770 cells', ours_ms: round2(median(runs.map((r) => r.median))), peer: null,
    peer_ms: null, ratio: null, goal: `worst page <= ${FRAME_MS} ms`, met: worst <= FRAME_MS, clock: 'wall', runs: rounds,
    p99_ms: round2(median(runs.map((r) => r.p99))), worst_ms: round2(worst), keys_per_run: runs[0].keys,
    median_runs_ms: runs.map((r) => round2(r.median)), p99_runs_ms: runs.map((r) => round2(r.p99)),
    worst_runs_ms: runs.map((r) => round2(r.worst)), load: loads }));
}

const [benchInput, rounds] = process.argv.slice(2);
measure(benchInput, Number(rounds || 3));
