#!/usr/bin/env bash
# Many small files: unpack restoring N one-byte files into one directory,
# against tar -x of the same files, in interleaved rounds (one run of each
# per round, the order alternating), on the whole machine and pinned to one
# and two processors. Prints the median wall time of each, the ratio and
# the time per file, and the time of unpack in real mode (one thread, so
# the cost of creating the files alone).
#
#   bench/manyfiles.sh [--rounds N] [--counts "2000 8000 100000"] [--pins "all 0,1 0"]
#                      [--baseline DIR] [BUILD_DIR]
#
# BUILD_DIR defaults to build/release. --baseline DIR adds the unpack of
# another build to the same rounds. The files, the packed file and the tar
# file are kept in bench/out/manyfiles/N (made once); every run restores
# into an empty directory beside them (same file system, page cache).
set -eu
. "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/.."
rounds=5
counts="2000 8000 100000"
pins="all 0,1 0"
build=build/release
baseline=""
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift ;;
    --counts) counts=$2; shift ;;
    --pins) pins=$2; shift ;;
    --baseline) baseline=$2; shift ;;
    *) build=$1 ;;
  esac
  shift
done
need_tools tar taskset
[ -x "$build/bin/pack" ] && [ -x "$build/bin/unpack" ] ||
  { echo "build $build first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
pack=$(cd "$build/bin" && pwd)/pack
unpack=$(cd "$build/bin" && pwd)/unpack
base_unpack=""
[ -z "$baseline" ] || base_unpack=$(cd "$baseline/bin" && pwd)/unpack

# Milliseconds of one command's run (wall clock), the command's own output
# thrown away; a failing run stops the benchmark.
time_ms() {
  local start end
  start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$EPOCHREALTIME
  echo $(( (${end/./} - ${start/./}) / 1000 ))
}


prepare() {
  local n=$1 dir=$2
  [ -f "$dir/many.pak" ] && [ -f "$dir/many.tar" ] && return
  rm -rf "$dir"
  mkdir -p "$dir/src"
  (cd "$dir/src" && awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++) printf "f%06d\n", i }' > ../names.txt &&
    while read -r f; do printf 'x' > "$f"; done < ../names.txt)
  (cd "$dir/src" && "$pack" -T ../names.txt ../many.pak)
  tar -cf "$dir/many.tar" -C "$dir/src" .
}

# One restore into a fresh, empty directory. $1: unpack, base or tar.
restore() {
  local tool=$1 dir=$2 pin=$3
  rm -rf "$dir/out"
  mkdir "$dir/out"
  local run=()
  [ -z "$pin" ] || run=(taskset -c "$pin")
  case "$tool" in
    unpack) OS2_DRIVES="C:=$dir" time_ms "${run[@]}" "$unpack" 'C:\many.pak' 'C:\out' ;;
    real) OS2_DRIVES="C:=$dir" OS2_REALMODE=1 time_ms "${run[@]}" "$unpack" 'C:\many.pak' 'C:\out' ;;
    base) OS2_DRIVES="C:=$dir" time_ms "${run[@]}" "$base_unpack" 'C:\many.pak' 'C:\out' ;;
    tar) time_ms "${run[@]}" tar -xf "$dir/many.tar" -C "$dir/out" ;;
  esac
}

echo "cpus $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg), $rounds rounds, build $build${baseline:+, baseline $baseline}"
printf '%-8s %-7s %10s %10s %7s %12s %9s%s\n' files cpus "unpack ms" "tar ms" ratio "us per file" "real ms" \
  "${baseline:+   baseline ms}"
tools="unpack tar real"
[ -z "$base_unpack" ] || tools="unpack tar real base"
for n in $counts; do
  dir=$PWD/bench/out/manyfiles/$n
  prepare "$n" "$dir"
  rm -rf "$dir/out"
  mkdir "$dir/out"
  OS2_DRIVES="C:=$dir" "$unpack" 'C:\many.pak' 'C:\out' >/dev/null 2>&1 || true
  [ "$(ls "$dir/out" | wc -l)" -eq "$n" ] || { echo "unpack did not restore $n files" >&2; exit 1; }
  for pin in $pins; do
    [ "$pin" != all ] || pin=""
    declare -A times=()
    for r in $(seq "$rounds"); do
      order=$tools
      [ $((r % 2)) -eq 0 ] && order=$(echo "$tools" | awk '{ for (i = NF; i > 0; i--) printf "%s ", $i }')
      for tool in $order; do times[$tool]+="$(restore "$tool" "$dir" "$pin") "; done
    done
    u=$(echo "${times[unpack]}" | tr ' ' '\n' | grep . | median)
    t=$(echo "${times[tar]}" | tr ' ' '\n' | grep . | median)
    m=$(echo "${times[real]}" | tr ' ' '\n' | grep . | median)
    b=""
    [ -z "$base_unpack" ] || b=$(printf '%14s' "$(echo "${times[base]}" | tr ' ' '\n' | grep . | median)")
    printf '%-8s %-7s %10s %10s %7s %12s %9s%s\n' "$n" "${pin:-all}" "$u" "$t" \
      "$(awk -v u="$u" -v t="$t" 'BEGIN { printf "%.2f", t ? u / t : 0 }')" \
      "$(awk -v u="$u" -v n="$n" 'BEGIN { printf "%.1f", u * 1000 / n }')" "$m" "$b"
    unset times
  done
  rm -rf "$dir/out"
done
