// The full repaint of a 1920 x 1080 view of a 100 000 x 30 grid with a text in every cell
// (bench_grid_paint FullRepaint) beside a Qt 5 QTableView painting the same view synchronously
// into its backing store (the shared qt-grid peer, its "repaint" mode): wall-clock medians,
// ours then the peer in every round. Started by bench/peers/run.sh, which builds the benchmark:
//   node repaint.mjs BENCH_GRID_PAINT QT_PEER_RUN_SH ROUNDS
import { benchRuns, loadAverage, median, report, round2, run } from './common.mjs';

// The repaint was 6.4-6.9 times the peer's speed when the goal was set: it is to be held.
const HOLD = 6;

function measure(benchPaint, qtRun, rounds) {
  const ours = [], peer = [], loads = [];
  for (let round = 0; round < rounds; ++round) {
    loads.push(loadAverage());
    const [b] = benchRuns(benchPaint, '^FullRepaint$');
    ours.push(b.real_time);   // milliseconds: the benchmark's unit
    const line = run('bash', [qtRun, '100']).split('\n').filter((l) => l.includes('"mode":"repaint"'))[0];
    if (!line) throw new Error(`${qtRun}: no repaint line`);
    peer.push(JSON.parse(line).wall_med_ms);
    process.stderr.write(`repaint: round ${round + 1}: ours ${round2(ours[round])} ms, Qt ${round2(peer[round])} ms; ` +
                         `load ${loads[round]}\n`);
  }
  const o = median(ours), p = median(peer);
  report('full repaint, 1 770 cells', o, 'Qt 5 QTableView', p, `>= ${HOLD}x (held)`, p / o >= HOLD,
         { clock: 'wall', runs: rounds, ours_runs_ms: ours.map(round2), peer_runs_ms: peer.map(round2), load: loads });
}

const [benchPaint, qtRun, rounds] = process.argv.slice(2);
measure(benchPaint, qtRun, Number(rounds || 3));
