// The report of the 100 000 x 10 grid-file cells (title row repeated, A4) printed to PDF by us
// (bench_print PrintToPdf) and the same cells, exported by us as .xlsx, converted to PDF by
// LibreOffice headless with its start-up, interleaved: in every round ours, then the peer, each
// in a fresh process. Started by bench/peers/run.sh, which builds the benchmark and installs
// the peer:
//   node print.mjs BENCH_PRINT WORK_DIR ROUNDS
// The workbook, the peer's profile and both PDFs stay in WORK_DIR. ours_ms is the print as the
// benchmark times it, peer_ms the peer's whole process, both wall times (what a user waits
// for); the whole of our process and both CPU times go beside them. Pinned (run.sh --pin), the
// one core is shared with whatever else the machine runs, and a wall time counts that work as
// much as ours: both rows are then weighed in CPU time, our whole process against the peer's
// (start-up and reading included on both sides), the wall times beside them.
import { existsSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { parseBench, loadAverage, median, pinnedCore, report, round2, run, timed } from './common.mjs';

const GOAL = 1.5;   // ours at least 1.5 times as fast as the peer
const PAGE_GOAL = 1.2;   // and a page of ours at least 1.2 times as fast as one of the peer's

function pdfPages(file) {
  const m = /^Pages:\s+(\d+)/m.exec(run('pdfinfo', [file]));
  if (!m) throw new Error(`${file}: pdfinfo gives no page count`);
  return Number(m[1]);
}

function compare(benchPrint, work, rounds) {
  const out = path.join(work, 'out'), xlsx = path.join(work, 'report.xlsx');
  const env = { TMPDIR: work };
  // Our print folders are named after the process; each goes once its run is counted.
  const clearOurs = () => {
    for (const f of readdirSync(work)) if (f.startsWith('tarvex-bench-print-')) rmSync(path.join(work, f), { recursive: true });
  };
  run(benchPrint, ['--benchmark_filter=^Paginate$'], { ...env, TARVEX_BENCH_PRINT_XLSX: xlsx });
  clearOurs();
  if (!existsSync(xlsx) || statSync(xlsx).size === 0) throw new Error(`${xlsx}: the workbook was not written`);

  const convert = (file) => timed('soffice', ['--headless', '--norestore', `-env:UserInstallation=file://${work}/profile`,
                                              '--convert-to', 'pdf', '--outdir', out, file]);
  // A fresh profile's first conversion pays for making it: one warm-up, not timed.
  writeFileSync(path.join(work, 'warm.csv'), 'a,b\n1,2\n');
  convert(path.join(work, 'warm.csv'));

  const ours = [], peer = [], loads = [];
  for (let round = 0; round < rounds; ++round) {
    loads.push(loadAverage());
    const o = timed(benchPrint, ['--benchmark_filter=^PrintToPdf', '--benchmark_format=json'], env);
    const [b] = parseBench(o.stdout, '^PrintToPdf');
    ours.push({ ms: b.real_time, cpu: b.cpu_time, pages: b.pages, processMs: o.wallMs, processCpu: o.cpuMs });
    clearOurs();
    const pdf = path.join(out, 'report.pdf');
    rmSync(pdf, { force: true });
    const p = convert(xlsx);
    if (!existsSync(pdf)) throw new Error(`soffice wrote no ${pdf}: ${p.stdout}`);
    peer.push({ ms: p.wallMs, cpu: p.cpuMs, pages: pdfPages(pdf) });
    process.stderr.write(`print: round ${round + 1}: ours ${round2(b.real_time / 1000)} s (process ` +
                         `${round2(o.wallMs / 1000)} s), ${b.pages} pages; LibreOffice ${round2(p.wallMs / 1000)} s, ` +
                         `${peer[round].pages} pages; load ${loads[round]}\n`);
  }
  const version = run('soffice', ['--version']).trim().split(' ').slice(0, 2).join(' ');
  if (pinnedCore) {
    const pinned = { pinned_core: Number(pinnedCore) };
    const oursCpu = median(ours.map((x) => x.processCpu)), peerCpu = median(peer.map((x) => x.cpu));
    report('print report to PDF', oursCpu, `${version} headless, .xlsx to PDF`, peerCpu,
           `ratio >= ${GOAL} (in CPU)`, peerCpu / oursCpu >= GOAL, {
             clock: 'cpu', runs: rounds,
             ours_wall_ms: round2(median(ours.map((x) => x.processMs))), peer_wall_ms: round2(median(peer.map((x) => x.ms))),
             ours_pages: ours[0].pages, peer_pages: peer[0].pages,
             ours_runs_ms: ours.map((x) => round2(x.processCpu)), peer_runs_ms: peer.map((x) => round2(x.cpu)),
             load: loads, ...pinned });
    const oursPage = median(ours.map((x) => x.processCpu / x.pages)), peerPage = median(peer.map((x) => x.cpu / x.pages));
    report('print report to PDF, a page', oursPage, `${version}, a page`, peerPage, `ratio >= ${PAGE_GOAL} (in CPU)`,
           peerPage / oursPage >= PAGE_GOAL, {
             clock: 'cpu', runs: rounds, ours_pages: ours[0].pages, peer_pages: peer[0].pages,
             ours_runs_ms: ours.map((x) => round2(x.processCpu / x.pages)),
             peer_runs_ms: peer.map((x) => round2(x.cpu / x.pages)), load: loads, ...pinned });
    return;
  }
  const oursMs = median(ours.map((x) => x.ms)), peerMs = median(peer.map((x) => x.ms));
  const processMs = median(ours.map((x) => x.processMs));
  report('print report to PDF', oursMs, `${version} headless, .xlsx to PDF`, peerMs, `ratio >= ${GOAL}`,
         peerMs / oursMs >= GOAL, {
           clock: 'wall', runs: rounds,
           ours_process_ms: round2(processMs), ratio_process: round2(peerMs / processMs),
           ours_cpu_ms: round2(median(ours.map((x) => x.cpu))), ours_process_cpu_ms: round2(median(ours.map((x) => x.processCpu))),
           peer_cpu_ms: round2(median(peer.map((x) => x.cpu))),
           ours_pages: ours[0].pages, peer_pages: peer[0].pages,
           ours_runs_ms: ours.map((x) => round2(x.ms)), peer_runs_ms: peer.map((x) => round2(x.ms)), load: loads });
  // Each side's pages differ (the peer's have fewer columns, no borders and no repeated title).
  const oursPage = median(ours.map((x) => x.ms / x.pages)), peerPage = median(peer.map((x) => x.ms / x.pages));
  report('print report to PDF, a page', oursPage, `${version}, a page`, peerPage, `ratio >= ${PAGE_GOAL}`,
         peerPage / oursPage >= PAGE_GOAL, {
           clock: 'wall', runs: rounds, ours_pages: ours[0].pages, peer_pages: peer[0].pages,
           ours_runs_ms: ours.map((x) => round2(x.ms / x.pages)), peer_runs_ms: peer.map((x) => round2(x.ms / x.pages)),
           load: loads });
}

const [benchPrint, work, rounds] = process.argv.slice(2);
compare(benchPrint, work, Number(rounds || 3));
