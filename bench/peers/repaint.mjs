// The full repaint of a 1920 x 1080 view of a 100 000 x 30 grid with a text in every cell
// (bench_grid_paint FullRepaint) beside a Qt 5 QTableView painting the same view synchronously
// into its backing store (the shared qt-grid peer, its "repaint" mode): wall-clock medians,
// ours then the peer in every round. Pinned (run.sh --pin), where the one core is shared with
// the machine's other work, both sides are weighed in CPU time, the wall's beside it. Started by
// bench/peers/run.sh, which builds the benchmark:
//   node repaint.mjs BENCH_GRID_PAINT QT_PEER_RUN_SH ROUNDS
import { benchRuns, loadAverage, median, pinnedCore, report, round2, run } from './common.mjs';

// The repaint was 6.4-6.9 times the peer's speed when the goal was set: it is to be held.
const HOLD = 6;

function measure(benchPaint, qtRun, rounds) {
  const ours = [], peer = [], loads = [];
  for (let round = 0; round < rounds; ++round) {
    loads.push(loadAverage());
    const [b] = benchRuns(benchPaint, '^FullRepaint$');
    ours.push({ wall: b.real_time, cpu: b.cpu_time });   // milliseconds: the benchmark's unit
    const line = run('bash', [qtRun, '100']).split('\n').filter((l) => l.includes('"mode":"repaint"'))[0];
    if (!line) throw new Error(`${qtRun}: no repaint line`);
    const q = JSON.parse(line);
    peer.push({ wall: q.wall_med_ms, cpu: q.cpu_med_ms });
    process.stderr.write(`repaint: round ${round + 1}: ours ${round2(ours[round].wall)} ms (${round2(ours[round].cpu)} ms CPU), ` +
                         `Qt ${round2(peer[round].wall)} ms (${round2(peer[round].cpu)} ms CPU); load ${loads[round]}\n`);
  }
  const clock = pinnedCore ? 'cpu' : 'wall', other = pinnedCore ? 'wall' : 'cpu';
  const o = median(ours.map((x) => x[clock])), p = median(peer.map((x) => x[clock]));
  report('full repaint, 1 770 cells', o, 'Qt 5 QTableView', p, `>= ${HOLD}x (held)${pinnedCore ? ' in CPU' : ''}`,
         p / o >= HOLD, {
           clock, runs: rounds,
           [`ours_${other}_ms`]: round2(median(ours.map((x) => x[other]))),
           [`peer_${other}_ms`]: round2(median(peer.map((x) => x[other]))),
           ours_runs_ms: ours.map((x) => round2(x[clock])), peer_runs_ms: peer.map((x) => round2(x[clock])), load: loads,
           ...(pinnedCore ? { pinned_core: Number(pinnedCore) } : {}) });
}

const [benchPaint, qtRun, rounds] = process.argv.slice(2);
measure(benchPaint, qtRun, Number(rounds || 3));
