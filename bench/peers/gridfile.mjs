// The grid file of the 100 000 x 10 cells (bench/GridFileWorkload.h) beside its yardsticks,
// interleaved: in every round, our save (bench_grid_file Save, three saves in one process)
// then libdeflate alone packing the same plain body at the file's level (LibdeflateAlone
// level 6, three packings); our load (Load, three) then libdeflate alone unpacking the
// file's packed body (UnpackAlone, three);
// then DesignCells opened on the grid to its first paint and given back on OK, each time
// followed by a grid-file load of the same grid in the same process (bench_cell_designer
// DesignCells100k, three of each). Started by bench/peers/run.sh, which builds the benchmarks:
//   node gridfile.mjs BENCH_DIR ROUNDS
// The save packs its body in chunks on worker threads, and the load unpacks them ahead of the
// reader: ours_ms and peer_ms of the save and the load are wall times (what a user waits; the
// yardstick is one thread), with the CPU time of the whole process beside them, all threads
// counted, and the load average of each round. The designer's stages stay CPU times.
// Pinned (run.sh --pin), every process is held to one core, where the save's and the load's
// threads take turns: their CPU time is then what is weighed, the wall's beside it, and a
// 10 000-row save (SaveRows) is timed too, without a peer.
import path from 'node:path';
import { benchRuns, loadAverage, median, pinnedCore, report, round2 } from './common.mjs';

// Ours may take up to 1.2 times libdeflate alone on the same body, both ways, by the wall; pinned,
// the save up to 1.2 times its CPU and the load twice.
const FILE_RATIO = 1 / 1.2;
const PINNED_LOAD_RATIO = 1 / 2;
// A 10 000-row save, pinned, in CPU milliseconds at most.
const SMALL_SAVE_MS = 50;
// The designer's peak resident size, over the grid's own share of the process, at most.
const DESIGNER_PEAK_OVER_GRID = 2;

function compare(dir, rounds) {
  const fileBench = path.join(dir, 'bench_grid_file'), designerBench = path.join(dir, 'bench_cell_designer');
  const save = { ours: [], zlib: [], loads: [] }, load = { ours: [], peer: [] }, design = [], small = [];
  for (let round = 0; round < rounds; ++round) {
    save.loads.push(loadAverage());
    const [s] = benchRuns(fileBench, '^Save/formulas:0/');
    const [z] = benchRuns(fileBench, '^LibdeflateAlone/level:6/');
    save.ours.push({ cpu: s.cpu_time, wall: s.real_time, bytes: s.file_bytes, plain: s.plain_bytes });
    save.zlib.push({ cpu: z.cpu_time, wall: z.real_time, bytes: z.packed_bytes });
    const [l] = benchRuns(fileBench, '^Load/formulas:0/');
    const [u] = benchRuns(fileBench, '^UnpackAlone/libdeflate:1/');
    load.ours.push({ cpu: l.cpu_time, wall: l.real_time });
    load.peer.push({ cpu: u.cpu_time, wall: u.real_time });
    if (pinnedCore) {
      const [r] = benchRuns(fileBench, '^SaveRows/rows:10000/');
      small.push({ cpu: r.cpu_time, wall: r.real_time });
    }
    const loadNow = loadAverage();
    const [d] = benchRuns(designerBench, '^DesignCells100k/');
    design.push({ ...d, load: loadNow });
    process.stderr.write(
      `gridfile: round ${round + 1}: save ${Math.round(s.real_time)} ms (${Math.round(s.cpu_time)} ms CPU), ` +
      `libdeflate-6 ${Math.round(z.real_time)} ms; load ${Math.round(l.real_time)} ms (${Math.round(l.cpu_time)} ms CPU), ` +
      `libdeflate unpacking ${Math.round(u.real_time)} ms; ` +
      `DesignCells to first paint ${Math.round(d.to_first_paint_cpu_ms)} ms CPU, back on OK ` +
      `${Math.round(d.apply_back_cpu_ms)} ms, grid-file load ${Math.round(d.file_load_cpu_ms)} ms, ` +
      `peak ${round2(d.peak_over_grid)} x the grid; load ${save.loads[round]}\n`);
  }

  const med = (runs, clock) => median(runs.map((x) => x[clock]));
  const fileReport = (workload, ours, peerName, peer, ratio, goalText, extra) => {
    const clock = pinnedCore ? 'cpu' : 'wall', other = pinnedCore ? 'wall' : 'cpu';
    const oursMs = med(ours, clock), peerMs = med(peer, clock);
    report(workload, oursMs, peerName, peerMs, goalText, peerMs / oursMs >= ratio, {
      clock, runs: rounds,
      [`ours_${other}_ms`]: round2(med(ours, other)), [`peer_${other}_ms`]: round2(med(peer, other)),
      ...extra,
      ours_runs_ms: ours.map((x) => round2(x[clock])), peer_runs_ms: peer.map((x) => round2(x[clock])),
      load: save.loads, ...(pinnedCore ? { pinned_core: Number(pinnedCore) } : {}) });
  };
  fileReport('grid-file save', save.ours, 'libdeflate level 6 alone on the same body', save.zlib, FILE_RATIO,
             `ratio >= ${round2(FILE_RATIO)} (ours <= 1.2x libdeflate${pinnedCore ? ' in CPU' : ''})`, {
               plain_bytes: save.ours[0].plain, ours_file_bytes: save.ours[0].bytes, peer_bytes: save.zlib[0].bytes });
  const loadRatio = pinnedCore ? PINNED_LOAD_RATIO : FILE_RATIO;
  fileReport('grid-file load', load.ours, 'libdeflate alone unpacking the same body', load.peer, loadRatio,
             `ratio >= ${round2(loadRatio)} (ours <= ${pinnedCore ? '2x libdeflate in CPU' : '1.2x libdeflate'})`, {});
  if (pinnedCore) {
    const cpu = med(small, 'cpu');
    console.log(JSON.stringify({
      workload: 'grid-file save, 10 000 rows', ours_ms: round2(cpu), peer: null, peer_ms: null, ratio: null,
      goal: `<= ${SMALL_SAVE_MS} ms CPU`, met: cpu <= SMALL_SAVE_MS, clock: 'cpu', runs: rounds,
      ours_wall_ms: round2(med(small, 'wall')), ours_runs_ms: small.map((x) => round2(x.cpu)), load: save.loads,
      pinned_core: Number(pinnedCore) }));
  }

  // Memory: the worst run's peak resident size over the grid's share of the process.
  const peakOverGrid = Math.max(...design.map((d) => d.peak_over_grid));
  const loadCpu = design.map((d) => d.file_load_cpu_ms);
  for (const [stage, key] of [['to first paint', 'to_first_paint'], ['back on OK', 'apply_back']]) {
    const oursRuns = design.map((d) => d[`${key}_cpu_ms`]);
    const oursMs = median(oursRuns), peerMs = median(loadCpu);
    report(`DesignCells ${stage}`, oursMs, 'grid-file load of the same grid', peerMs, 'ratio >= 1',
           peerMs / oursMs >= 1, {
             clock: 'cpu', runs: rounds,
             ours_wall_ms: round2(median(design.map((d) => d[`${key}_ms`]))),
             peer_wall_ms: round2(median(design.map((d) => d.file_load_ms))),
             peak_rss_mb: round2(Math.max(...design.map((d) => d.peak_rss_mb))),
             grid_mb: round2(median(design.map((d) => d.grid_mb))),
             peak_over_grid: round2(peakOverGrid),
             growth_over_grid: round2(Math.max(...design.map((d) => d.growth_over_grid))),
             ours_runs_ms: oursRuns.map(round2), peer_runs_ms: loadCpu.map(round2),
             // Each round's first opening, in its fresh process, and the load after it.
             ours_first_runs_ms: design.map((d) => round2(d[`first_${key}_cpu_ms`])),
             peer_first_runs_ms: design.map((d) => round2(d.first_file_load_cpu_ms)),
             first_peak_over_grid: round2(Math.max(...design.map((d) => d.first_peak_over_grid))),
             load: design.map((d) => d.load) });
  }
  // The memory goal on a row of its own: the worst opening's peak, and the first opening's,
  // which finds no memory a former run of the process left.
  const firstPeak = Math.max(...design.map((d) => d.first_peak_over_grid));
  console.log(JSON.stringify({
    workload: 'DesignCells peak resident size', ours_ms: null, ours_x: round2(peakOverGrid),
    first_x: round2(firstPeak), peer: null, peer_ms: null, ratio: null,
    goal: `<= ${DESIGNER_PEAK_OVER_GRID}x the grid's share of the process`,
    met: peakOverGrid <= DESIGNER_PEAK_OVER_GRID, runs: rounds, load: design.map((d) => d.load) }));
  // Each round's first opening, in its fresh process, against the load after it there.
  const firstRuns = design.map((d) => d.first_to_first_paint_cpu_ms);
  const firstLoads = design.map((d) => d.first_file_load_cpu_ms);
  const firstMs = median(firstRuns), firstLoadMs = median(firstLoads);
  report('DesignCells to first paint, a fresh process', firstMs, 'grid-file load of the same grid after it',
         firstLoadMs, 'ratio >= 1', firstLoadMs / firstMs >= 1, {
           clock: 'cpu', runs: rounds, ours_runs_ms: firstRuns.map(round2), peer_runs_ms: firstLoads.map(round2),
           first_peak_over_grid: round2(Math.max(...design.map((d) => d.first_peak_over_grid))),
           load: design.map((d) => d.load) });
}

const [dir, rounds] = process.argv.slice(2);
compare(dir, Number(rounds || 3));
