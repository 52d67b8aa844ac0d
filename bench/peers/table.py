#!/usr/bin/env python3
"""bench/peers/run.sh's output as the markdown of bench/README.md's last peer run.

Usage: bench/peers/table.py [FILE...]   (standard input when no file is given)

Reads run.sh's JSON lines and, when given, its stderr (the start and end lines carry the date,
the cores and the load average); every other line is passed over. Prints the run's heading line,
then one table row per JSON line, then how many goals were met.
"""
import json
import re
import sys


def duration(ms, clock):
    if ms < 1000:
        text = f"{ms:.1f} ms" if ms < 10 else f"{ms:.0f} ms"
    else:
        s = ms / 1000
        text = f"{s:.2f} s" if s < 10 else f"{s:.1f} s" if s < 100 else f"{s:.0f} s"
    return f"{text} CPU" if clock == "cpu" else text


def load_range(loads):
    # The one-minute figure of each round's load average.
    ones = sorted(float(entry.split()[0]) for entry in loads or [])
    if not ones:
        return ""
    low, high = ones[0], ones[-1]
    return f"{low:.0f}" if round(low) == round(high) else f"{low:.0f}–{high:.0f}"


def main(paths):
    lines = []
    for path in paths or ["-"]:
        stream = sys.stdin if path == "-" else open(path, encoding="utf-8")
        with stream:
            lines.extend(stream.read().splitlines())
    start = end = None
    rows = []
    for number, line in enumerate(lines, 1):
        line = line.strip()
        if m := re.match(r"run\.sh: start (.+ UTC), (\d+) cores, (\d+) rounds?, load (.+?)(?:, host (.+?))?(?:, pinned to core (\d+))?$", line):
            start = m.groups()
        elif m := re.match(r"run\.sh: end (.+ UTC), load (.+)$", line):
            end = m.groups()
        elif line.startswith("{"):
            try:
                rows.append(json.loads(line))
            except json.JSONDecodeError as e:
                sys.exit(f"table.py: line {number}: not JSON ({e.msg} at column {e.colno})")
    if not rows:
        sys.exit("table.py: no JSON lines of run.sh in the input")

    if start:
        when, cores, rounds, load, host, pinned = start
        if end:
            when = when.removesuffix(" UTC") + "–" + end[0].split()[-2] + " UTC"
        runs = "one round" if rounds == "1" else f"medians of {rounds} rounds"
        heading = f"{when}, {cores} cores" + (f" ({host})" if host else "") + f", {runs}"
        heading += f", every process pinned to core {pinned}" if pinned else ""
        heading += f", load average {load} at the start"
        print(heading + (f", {end[1]} at the end." if end else "."))
        print()
    print("| workload | ours | peer | ratio | goal | met | load |")
    print("|---|---|---|---|---|---|---|")
    met = with_goal = 0
    for r in rows:
        clock = r.get("clock", "wall")
        goal = r.get("goal")
        if goal is not None:
            with_goal += 1
            met += bool(r.get("met"))
        flag = "–" if r.get("met") is None else "yes" if r["met"] else "**no**"
        # A size over the grid's rather than a time: the worst run's, the first's beside it.
        if "ours_x" in r:
            ours = f"{r['ours_x']:.2f}× the grid's, the first opening {r['first_x']:.2f}×"
        else:
            ours = duration(r["ours_ms"], clock)
        peer = "–" if r.get("peer") is None else f"{r['peer']}: {duration(r['peer_ms'], clock)}"
        # A CPU time with the wall's beside it, where the row has both.
        if clock == "cpu" and "ours_wall_ms" in r:
            ours += f" ({duration(r['ours_wall_ms'], 'wall')} wall)"
            if r.get("peer") is not None and "peer_wall_ms" in r:
                peer += f" ({duration(r['peer_wall_ms'], 'wall')} wall)"
        ratio = "–" if r.get("ratio") is None else f"{r['ratio']:.2f}×"
        # Key frames: the median, then the 99th percentile and the worst beside it.
        if "worst_ms" in r:
            ours = f"median {ours}, 99th percentile {duration(r['p99_ms'], clock)}, worst {duration(r['worst_ms'], clock)}"
        # Pages counted on both sides where a page is the measure.
        if "ours_pages" in r and "a page" in r["workload"]:
            ours += f" ({r['ours_pages']} pages)"
            peer += f" ({r['peer_pages']} pages)"
        # The memory a goal weighs goes beside the time.
        if "peak_over_grid" in r:
            ours += f", peak {r['peak_over_grid']:.2f}× the grid's"
        if "ours_peak_mb" in r:
            ours += f", peak growth {r['ours_peak_mb']:.0f} MB"
            peer += f", peak {r['peer_peak_mb']:.0f} MB"
        if goal:
            goal = goal.replace(">=", "≥").replace("<=", "≤")
        print(f"| {r['workload']} | {ours} | {peer} | {ratio} | {goal or '–'} | {flag}"
              f" | {load_range(r.get('load'))} |")
    print()
    print(f"Goals met: {met} of {with_goal}.")


if __name__ == "__main__":
    main(sys.argv[1:])
