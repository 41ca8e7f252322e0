#!/usr/bin/env bash
# The translation run against cp: 1,000 small files (about 2 KiB each) and
# one file of 200 MB, each translated with the real Gridwork library and
# with a plain copy library (the run's own cost beside a copy), in
# interleaved rounds, unpinned and under taskset -c 0 and -c 0,1. During the
# large file a second thread asks every 20 ms whether the progress dialog's
# thread is idle (the robot's wait-idle for one window) and times the answers.
# Prints medians.
#
#   bench/translate-bench.sh [--rounds N] [--baseline DIR] [BUILD_DIR]
#                                        (default 5 rounds, build/release)
#
# --baseline DIR: also times the run of another build (for example the
# release build of an earlier commit) with its gwconv.dll in the same rounds.
set -eu
. "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/.."
rounds=5
build=build/release
baseline=
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift ;;
    --baseline) baseline=$2; shift ;;
    *) build=$1 ;;
  esac
  shift
done
bench=$build/bin/translate_bench
sample=$build/bin/trsample
copylib=$build/bench/copylib
[ -x "$bench" ] && [ -x "$sample" ] && [ -f "$copylib/gwconv.dll" ] && [ -f "$build/bin/gwconv.dll" ] ||
  { echo "build $build first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
need_tools taskset
if [ -n "$baseline" ]; then
  [ -x "$baseline/bin/translate_bench" ] && [ -f "$baseline/bin/gwconv.dll" ] ||
    { echo "no release build in $baseline" >&2; exit 1; }
fi

work=bench/out/translate
rm -rf "$work"
mkdir -p "$work/small" "$work/large" "$work/dst"
"$sample" gdw 1800 "$work/small/f0000.gdw"
for i in $(seq 1 999); do cp "$work/small/f0000.gdw" "$work/small/f$(printf %04d "$i").gdw"; done
"$sample" gdw 200M "$work/large/large.gdw"
small_bytes=$(du -cb "$work"/small/* | tail -1 | cut -f1)
large_bytes=$(stat -c %s "$work/large/large.gdw")
echo "small: 1000 files, $small_bytes bytes; large: $large_bytes bytes; $rounds rounds"

now() { date +%s%N; }
fresh() { rm -rf "$work/dst"; mkdir "$work/dst"; sync -f "$work" 2>/dev/null || true; }
# Seconds of one cp of a source directory's files.
time_cp() {
  fresh
  local t0 t1
  t0=$(now)
  $pin cp "$1"/* "$work/dst/"
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }'
}
# Seconds of the run as the program measures it (from opening the progress
# dialog to its close); with a probe, also keeps the idle answers' figures.
time_run() {
  fresh
  local out
  out=$($pin "${bench_of:-$bench}" "$1" "$work/dst" ${2:+--lib-dir "$2"} ${3:-})
  if [ -n "${3:-}" ]; then echo "$out" | sed -n 's/^idle answers .*median \([0-9.]*\) ms, max \([0-9.]*\) ms/\1 \2/p' >>"$work/idle"; fi
  echo "$out" | sed -n 's/^run \([0-9.]*\) s.*/\1/p'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }

for pinning in none 0 0,1; do
  if [ "$pinning" = none ]; then pin=""; else pin="taskset -c $pinning"; fi
  : >"$work/idle"
  for f in cp_small run_small copy_small base_small cp_large run_large copy_large base_large; do : >"$work/$f"; done
  for _ in $(seq 1 "$rounds"); do
    time_cp "$work/small" >>"$work/cp_small"
    time_run "$work/small" >>"$work/run_small"
    time_run "$work/small" "$copylib" >>"$work/copy_small"
    time_cp "$work/large" >>"$work/cp_large"
    time_run "$work/large" "" --probe >>"$work/run_large"
    time_run "$work/large" "$copylib" --probe >>"$work/copy_large"
    if [ -n "$baseline" ]; then
      bench_of=$baseline/bin/translate_bench time_run "$work/small" >>"$work/base_small"
      bench_of=$baseline/bin/translate_bench time_run "$work/large" >>"$work/base_large"
    fi
  done
  cps=$(median <"$work/cp_small"); runs=$(median <"$work/run_small"); copys=$(median <"$work/copy_small")
  cpl=$(median <"$work/cp_large"); runl=$(median <"$work/run_large"); copyl=$(median <"$work/copy_large")
  echo "== pinning: $pinning (load $(cut -d' ' -f1-3 /proc/loadavg))"
  printf '  1000 files   cp %.3f s   run, gwconv %.3f s (%.1fx)   run, copy library %.3f s (%.1fx)\n' \
    "$cps" "$runs" "$(ratio "$runs" "$cps")" "$copys" "$(ratio "$copys" "$cps")"
  printf '  200 MB file  cp %.3f s   run, gwconv %.3f s (%.1fx)   run, copy library %.3f s (%.1fx)\n' \
    "$cpl" "$runl" "$(ratio "$runl" "$cpl")" "$copyl" "$(ratio "$copyl" "$cpl")"
  if [ -n "$baseline" ]; then
    bs=$(median <"$work/base_small"); bl=$(median <"$work/base_large")
    printf '  baseline     1000 files %.3f s (%.1fx)   200 MB file %.3f s (%.1fx)\n' \
      "$bs" "$(ratio "$bs" "$cps")" "$bl" "$(ratio "$bl" "$cpl")"
  fi
  printf '  wait-idle of the progress dialog during the large file: median %.1f ms, worst %.1f ms\n' \
    "$(cut -d' ' -f1 "$work/idle" | median)" "$(cut -d' ' -f2 "$work/idle" | sort -n | tail -1)"
done
rm -rf "$work"
