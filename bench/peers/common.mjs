// What every peer comparison of bench/peers needs: medians, running a process (our benchmark or a
// peer) with its times, the load average, and the JSON line each workload ends in.
import { spawnSync } from 'node:child_process';
import { readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

export function median(values) {
  const v = [...values].sort((a, b) => a - b);
  const m = Math.floor(v.length / 2);
  return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

export const round2 = (x) => Math.round(x * 100) / 100;

export const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

// PEERS_PIN (run.sh --pin) names the one core every process of the run is held to, ours and the
// peers alike, so that a busy machine's other work shares that core with both sides the same way.
export const pinnedCore = process.env.PEERS_PIN || '';

export function run(command, args, env) {
  if (pinnedCore) [command, args] = ['taskset', ['-c', pinnedCore, command, ...args]];
  const r = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 26, env: { ...process.env, ...env } });
  if (r.error) throw new Error(`${command}: ${r.error.message}`);
  if (r.status !== 0) throw new Error(`${command} ${args.join(' ')}: exit ${r.status}: ${r.stderr}`);
  return r.stdout;
}

// A process run under /usr/bin/time: its stdout, and the wall and CPU (user + system, its
// children included) milliseconds of the whole process, start-up and all.
export function timed(command, args, env) {
  const file = path.join(tmpdir(), `tarvex-peers-time-${process.pid}`);
  try {
    const stdout = run('/usr/bin/time', ['-f', '%e %U %S', '-o', file, command, ...args], env);
    const [wall, user, system] = readFileSync(file, 'utf8').trim().split('\n').pop().split(' ').map(Number);
    return { stdout, wallMs: wall * 1000, cpuMs: (user + system) * 1000 };
  } finally {
    rmSync(file, { force: true });
  }
}

// The iterations of one Google Benchmark run whose names match filter; a failed one is an error.
// A counter of the same value in every repetition has a spread of 0 / 0, which Google Benchmark
// writes as NaN (an endless one as inf), no JSON number: it reads as null.
export function parseBench(stdout, filter) {
  const json = stdout.replace(/(:\s*)-?(nan|inf|infinity)\b/gi, '$1null');
  const runs = JSON.parse(json).benchmarks.filter((b) => b.run_type === 'iteration');
  if (!runs.length) throw new Error(`${filter}: no benchmark ran`);
  const failed = runs.find((b) => b.error_occurred);
  if (failed) throw new Error(`${failed.run_name}: ${failed.error_message}`);
  return runs;
}

export function benchRuns(binary, filter, env) {
  return parseBench(run(binary, [`--benchmark_filter=${filter}`, '--benchmark_format=json'], env), filter);
}

// One workload's result on stdout. goal says in words what passing means and met whether this
// run passes it (null where this peer is shown without a goal); other fields follow.
export function report(workload, oursMs, peer, peerMs, goal, met, extra) {
  console.log(JSON.stringify({
    workload, ours_ms: round2(oursMs), peer, peer_ms: round2(peerMs), ratio: round2(peerMs / oursMs),
    goal, met, ...extra }));
}
