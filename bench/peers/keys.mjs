// PgDn held on the viewport grid (bench/Viewport.h: 100 000 x 30 cells, a 1920 x 1080 view),
// 200 pages a run: the median, the 99th percentile and the worst time from a key to its page
// painted, wall clock, every round in a fresh process. Two cases: from row 50 000, three runs in
// one process (bench_input PageDownHeld), and from the top of a grid just opened in a process of
// its own, where every text is new to the caches (PageDownFromTop). No peer: the goals are that
// no page from the middle takes more than a frame of 16 ms, and that 99 in 100 pages from the top
// take no more. Pinned (run.sh --pin), the one core is shared with the machine's other work and
// a key's wall time counts that work too: the goals are then weighed in the process's CPU time
// per key, the wall's figures beside them. Started by bench/peers/run.sh, which builds the
// benchmark:
//   node keys.mjs BENCH_INPUT ROUNDS
import { benchRuns, loadAverage, median, pinnedCore, round2 } from './common.mjs';

const FRAME_MS = 16;

const cases = [
  { filter: '^PageDownHeld/', name: 'PgDn held', workload: 'PgDn held, a page of 1 770 cells',
    goal: `worst page <= ${FRAME_MS} ms`, met: (r) => r.worst <= FRAME_MS },
  { filter: '^PageDownFromTop/', name: 'PgDn from the top', workload: 'PgDn held from the top of a grid just opened',
    goal: `99th percentile <= ${FRAME_MS} ms`, met: (r) => r.p99 <= FRAME_MS },
];

function measure(benchInput, rounds) {
  const runs = cases.map(() => []), loads = cases.map(() => []);
  // Interleaved: each round runs every case once.
  for (let round = 0; round < rounds; ++round) {
    cases.forEach((c, i) => {
      loads[i].push(loadAverage());
      const [b] = benchRuns(benchInput, c.filter);
      const wall = { median: b.median_us / 1000, p99: b.p99_us / 1000, worst: b.worst_us / 1000 };
      const cpu = { median: b.cpu_median_us / 1000, p99: b.cpu_p99_us / 1000, worst: b.cpu_worst_us / 1000 };
      const r = { ...(pinnedCore ? cpu : wall), other: pinnedCore ? wall : cpu, keys: b.keys };
      runs[i].push(r);
      process.stderr.write(`keys: round ${round + 1}: ${c.name}: median ${round2(r.median)} ms, 99th percentile ` +
                           `${round2(r.p99)} ms, worst ${round2(r.worst)} ms ${pinnedCore ? 'CPU' : 'wall'} ` +
                           `(${pinnedCore ? 'wall' : 'CPU'} ${round2(r.other.median)}, ${round2(r.other.p99)}, ` +
                           `${round2(r.other.worst)} ms); load ${loads[i][round]}\n`);
    });
  }
  cases.forEach((c, i) => {
    const rs = runs[i];
    const summary = { median: median(rs.map((r) => r.median)), p99: median(rs.map((r) => r.p99)),
                      worst: median(rs.map((r) => r.worst)) };
    console.log(JSON.stringify({
      workload: c.workload, ours_ms: round2(summary.median), peer: null, peer_ms: null, ratio: null, goal: c.goal,
      met: c.met(summary), clock: pinnedCore ? 'cpu' : 'wall', runs: rounds, p99_ms: round2(summary.p99),
      worst_ms: round2(summary.worst),
      [pinnedCore ? 'wall' : 'cpu']: { median_ms: round2(median(rs.map((r) => r.other.median))),
                                       p99_ms: round2(median(rs.map((r) => r.other.p99))),
                                       worst_ms: round2(median(rs.map((r) => r.other.worst))) },
      ...(pinnedCore ? { pinned_core: Number(pinnedCore) } : {}),
      keys_per_run: rs[0].keys, median_runs_ms: rs.map((r) => round2(r.median)),
      p99_runs_ms: rs.map((r) => round2(r.p99)), worst_runs_ms: rs.map((r) => round2(r.worst)), load: loads[i] }));
  });
}

const [benchInput, rounds] = process.argv.slice(2);
measure(benchInput, Number(rounds || 3));
