#!/usr/bin/env bash
# Fuzzing. Builds the targets of fuzz/ with clang-16, libFuzzer, AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer in build/fuzz (the test build stays as it is),
# then runs them:
#   tools/fuzz.sh TARGET SECONDS   one target for that long; what it finds new is kept in
#                                  build/fuzz/corpus/TARGET for the next run
#   tools/fuzz.sh all [SECONDS]    every target, SECONDS each (20 when not given), side by side
#                                  on TARVEX_FUZZ_JOBS cores (all when unset), shortened so that
#                                  the whole run stays within TARVEX_FUZZ_BUDGET seconds (180)
#   TARVEX_FUZZ_TIMEOUT            seconds one input may take before it counts as a hang (10);
#                                  more on a machine whose cores are all busy
#   tools/fuzz.sh list             the targets
# Each target starts from its seeds (fuzz/seeds/TARGET) and the inputs that once broke
# something (tests/*/fuzz-regressions/TARGET), with its dictionary (fuzz/TARGET.dict) and
# libFuzzer options (fuzz/TARGET.options, one a line) if any.
# Any finding (crash, sanitizer report, leak, hang, excess memory) fails the run; the input is
# kept in build/fuzz/findings/TARGET/ and the report in build/fuzz/logs/TARGET.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TARVEX_FUZZ_BUILD_DIR:-$root/build/fuzz}"
jobs="${TARVEX_FUZZ_JOBS:-$(nproc)}"
budget="${TARVEX_FUZZ_BUDGET:-180}"

usage() {
  sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
}
[ $# -ge 1 ] || usage

"$root/tools/setup.sh"
mkdir -p "$build"
# Runs started side by side by hand build one after the other, never over a running target.
(
  flock 9
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DTARVEX_FUZZ=ON -DTARVEX_TESTS=OFF -DTARVEX_SANITIZE=OFF >/dev/null
  cmake --build "$build" --target fuzz_all -j "$jobs"
) 9> "$build/.build-lock"
mapfile -t targets < "$build/fuzz-targets.txt"
# Reports name functions and lines where a symbolizer is at hand.
for s in llvm-symbolizer-16 llvm-symbolizer; do
  if command -v "$s" >/dev/null; then export ASAN_SYMBOLIZER_PATH; ASAN_SYMBOLIZER_PATH=$(command -v "$s"); break; fi
done

# Runs one target; prints one line: name, executions, verdict.
run() {
  local name=$1 seconds=$2
  local bin="$build/fuzz_$name" corpus="$build/corpus/$name" findings="$build/findings/$name"
  local log="$build/logs/$name.log"
  mkdir -p "$corpus" "$findings" "$build/logs"
  local inputs=("$corpus")
  [ -d "$root/fuzz/seeds/$name" ] && inputs+=("$root/fuzz/seeds/$name")
  while IFS= read -r d; do inputs+=("$d"); done < <(find "$root/tests" -type d -path "*/fuzz-regressions/$name" | sort)
  local options=(-max_total_time="$seconds" -timeout="${TARVEX_FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="$findings/")
  [ -f "$root/fuzz/$name.dict" ] && options+=(-dict="$root/fuzz/$name.dict")
  if [ -f "$root/fuzz/$name.options" ]; then
    while IFS= read -r o; do [ -n "$o" ] && [ "${o#\#}" = "$o" ] && options+=("$o"); done < "$root/fuzz/$name.options"
  fi
  local status=0
  "$bin" "${options[@]}" "${inputs[@]}" > "$log" 2>&1 || status=$?
  echo "$status" > "$build/logs/$name.status"
  local execs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    printf '%-20s %12s runs in %ss  clean\n' "$name" "${execs:-?}" "$seconds"
  else
    printf '%-20s %12s runs in %ss  FINDING (exit %s), see %s\n' "$name" "${execs:-?}" "$seconds" "$status" "$log"
    local report
    report=$(grep -E '^(==[0-9]+== ?ERROR|SUMMARY|.*fuzz check failed|artifact_prefix|Test unit written)' "$log" | head -n 8 || true)
    if [ -n "$report" ]; then
      printf '%s\n' "$report" | sed 's/^/    /'
    else
      # No report in the usual form (an exit of the process itself, a message of the fuzzer's
      # own, a kill from outside): the end of the log says what happened.
      echo "    no report line; the log ends:"
      tail -n 15 "$log" | sed 's/^/    | /'
    fi
    return 1
  fi
}

case "$1" in
  list)
    printf '%s\n' "${targets[@]}"
    ;;
  all)
    seconds="${2:-20}"
    rounds=$(( (${#targets[@]} + jobs - 1) / jobs ))
    [ "$rounds" -ge 1 ] || rounds=1
    per=$(( budget / rounds - 2 ))
    [ "$per" -lt "$seconds" ] && seconds=$per
    [ "$seconds" -ge 1 ] || seconds=1
    echo "tarvex fuzz: ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
    mkdir -p "$build/logs"
    rm -f "$build"/logs/*.status
    for name in "${targets[@]}"; do
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
      run "$name" "$seconds" &
    done
    wait
    failed=0
    for name in "${targets[@]}"; do
      [ "$(cat "$build/logs/$name.status" 2>/dev/null)" = 0 ] || failed=1
    done
    if [ "$failed" -ne 0 ]; then
      echo "tarvex fuzz: findings, see above"
      exit 1
    fi
    echo "tarvex fuzz: every target ran clean"
    ;;
  *)
    [ $# -eq 2 ] || usage
    found=0
    for t in "${targets[@]}"; do [ "$t" = "$1" ] && found=1; done
    [ "$found" -eq 1 ] || { echo "tarvex fuzz: no target $1 (tools/fuzz.sh list)"; exit 2; }
    run "$1" "$2"
    ;;
esac
