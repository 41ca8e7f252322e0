#!/usr/bin/env bash
# Reading and writing one value of a large user profile (about 87 MB: a
# million applications of three keys and one application of 2.3 million
# keys) with the platform's profile, against git config on the same file
# (an INI-like format git reads and rewrites the same way: one pass, the
# other lines kept). Prints the median wall time of each over interleaved
# rounds, on all processors and under taskset -c 0 and -c 0,1.
#
#   bench/profile-bench.sh [--runs N] [BUILD_DIR]
set -eu
. "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/.."
runs=5
build=build/release
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift ;;
    *) build=$1 ;;
  esac
  shift
done
bench=$build/bin/profile_bench
[ -x "$bench" ] || { echo "build $build first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
need_tools git
work=bench/out/profile
rm -rf "$work"
mkdir -p "$work"
awk 'BEGIN {
  for (a = 0; a < 1000000; a++) printf "[app%d]\nk1=value %d\nk2=#00ff\nk3=text\n", a, a;
  print "[wide]";
  for (k = 0; k < 2300000; k++) printf "key%d=%d\n", k, k;
}' > "$work/profile.ini"
# git keeps its own lock file beside the file it writes, as the profile does:
# each gets a copy of its own.
cp "$work/profile.ini" "$work/git.ini"
echo "profile: $(stat -c %s "$work/profile.ini") bytes; $runs rounds each"

seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N); awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", b - a }'; }

run_set() {
  local pin=$1
  local -a wrap=()
  [ -n "$pin" ] && wrap=(taskset -c "$pin")
  : > "$work/q.os2"; : > "$work/q.git"; : > "$work/w.os2"; : > "$work/w.git"
  for _ in $(seq "$runs"); do
    seconds env OS2_INI="$work/profile.ini" "${wrap[@]}" "$bench" wide key2299999 >> "$work/q.os2"
    seconds "${wrap[@]}" git config --file "$work/git.ini" wide.key2299999 >> "$work/q.git"
    seconds env OS2_INI="$work/profile.ini" "${wrap[@]}" "$bench" app999999 k1 changed >> "$work/w.os2"
    seconds "${wrap[@]}" git config --file "$work/git.ini" app999999.k1 changed2 >> "$work/w.git"
  done
  printf '%-8s query: profile %ss, git config %ss; write: profile %ss, git config %ss\n' "${pin:-all}" \
    "$(median < "$work/q.os2")" "$(median < "$work/q.git")" "$(median < "$work/w.os2")" "$(median < "$work/w.git")"
}

run_set ""
run_set 0
run_set 0,1
