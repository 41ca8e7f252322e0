#!/usr/bin/env bash
# Restore speed of unpack against uncompress (12-bit), gzip -d, pigz -d and
# a plain copy, on one deterministic corpus of text-like and binary-like
# files taken from this system. Prints medians over the runs: MB/s of
# output and peak resident memory.
#
#   bench/unpack-bench.sh [--quick] [--runs N] [--size MB] [--baseline DIR] [BUILD_DIR]
#
# BUILD_DIR defaults to build/release (configure it with the release preset).
# --baseline DIR adds the unpack of another build (an earlier commit) to
# the same rounds, so that both meet the same load.
set -eu
cd "$(dirname "$0")/.."
size_mb=200
runs=10
build=build/release
baseline=""
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) size_mb=40; runs=5 ;;
    --runs) runs=$2; shift ;;
    --size) size_mb=$2; shift ;;
    --baseline) baseline=$2; shift ;;
    *) build=$1 ;;
  esac
  shift
done
for tool in compress uncompress gzip pigz /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/deps.sh" >&2; exit 1; }
done
pack=$build/bin/pack
unpack=$build/bin/unpack
[ -x "$pack" ] && [ -x "$unpack" ] || { echo "build $build first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
pack=$(cd "$build/bin" && pwd)/pack
if [ -n "$baseline" ]; then
  [ -x "$baseline/bin/unpack" ] || { echo "no unpack in $baseline/bin" >&2; exit 1; }
  base_unpack=$(cd "$baseline/bin" && pwd)/unpack
fi

work=bench/out
rm -rf "$work"
mkdir -p "$work/corpus" "$work/restore"
chunk=$((4 * 1024 * 1024))

# The corpus: files of 4 MiB, alternately text-like (licence texts and C
# headers) and binary-like (programs and shared libraries), each made by
# concatenating the system's files in sorted order.
list_files() { find "$@" -type f -size +0 2>/dev/null | LC_ALL=C sort; }
list_files /usr/share/common-licenses /usr/include > "$work/text.list"
list_files /usr/bin /usr/lib/x86_64-linux-gnu -name '*' > "$work/bin.list"
make_stream() { while read -r f; do cat "$f" 2>/dev/null || true; done < "$1"; }
count=$(( size_mb * 1024 * 1024 / chunk ))
half=$(( (count + 1) / 2 ))
make_stream "$work/text.list" | head -c $((half * chunk)) | split -b $chunk -d -a 3 - "$work/corpus/t"
make_stream "$work/bin.list" | head -c $(((count - half) * chunk)) | split -b $chunk -d -a 3 - "$work/corpus/b"
ls "$work/corpus" | LC_ALL=C sort > "$work/names"
( cd "$work/corpus" && cat $(cat ../names) ) > "$work/all"
bytes=$(stat -c %s "$work/all")

echo "corpus: $(wc -l < "$work/names") files, $bytes bytes; $runs runs each"
( cd "$work/corpus" && "$pack" ../corpus.pak $(cat ../names) )
compress -b12 -c "$work/all" > "$work/all.Z"
gzip -6 -c "$work/all" > "$work/all.gz"
printf 'packed sizes: pack %s, compress -b12 %s, gzip -6 %s\n' \
  "$(stat -c %s "$work/corpus.pak")" "$(stat -c %s "$work/all.Z")" "$(stat -c %s "$work/all.gz")"

export OS2_DRIVES="C:=$PWD/$work"
# One timed run: seconds and peak resident KiB of the command.
measure() {
  rm -f "$work"/restore/* "$work/copy"
  sync
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  cat "$work/time"
}
median() { LC_ALL=C sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
names=("unpack (3 threads)" "unpack (single thread)" "uncompress (-b12 file)" "gzip -d (-6 file)"
       "pigz -d (-6 file)" "plain copy (cat)" "baseline unpack (3 thr.)" "baseline unpack (single)")
tools="0 1 2 3 4 5"
[ -n "$baseline" ] && tools="$tools 6 7"
run_tool() {
  case $1 in
    0) measure "$unpack" 'C:\corpus.pak' 'C:\restore' ;;
    1) measure env OS2_REALMODE=1 "$unpack" 'C:\corpus.pak' 'C:\restore' ;;
    2) measure sh -c "uncompress -c '$work/all.Z' > '$work/copy'" ;;
    3) measure sh -c "gzip -d -c '$work/all.gz' > '$work/copy'" ;;
    4) measure sh -c "pigz -d -c '$work/all.gz' > '$work/copy'" ;;
    5) measure sh -c "cat '$work/all' > '$work/copy'" ;;
    6) measure "$base_unpack" 'C:\corpus.pak' 'C:\restore' ;;
    7) measure env OS2_REALMODE=1 "$base_unpack" 'C:\corpus.pak' 'C:\restore' ;;
  esac
}
run_tool 0 >/dev/null
( cd "$work/restore" && cat $(cat ../names) ) | cmp - "$work/all" || { echo "unpack output differs from the corpus" >&2; exit 1; }
echo "unpack output verified against the corpus"
# Rounds of one run per tool, so that a change in the machine's load
# touches every tool alike.
for t in $tools; do : > "$work/secs$t"; : > "$work/rss$t"; done
for i in $(seq "$runs"); do
  for t in $tools; do
    run_tool $t | { read -r s m; echo "$s" >> "$work/secs$t"; echo "$m" >> "$work/rss$t"; }
  done
done
for t in $tools; do
  s=$(median < "$work/secs$t"); m=$(median < "$work/rss$t")
  awk -v n="${names[$t]}" -v s="$s" -v m="$m" -v b="$bytes" \
    'BEGIN { printf "%-26s %8.1f MB/s %9.2f s %8.1f MiB peak RSS\n", n, (s > 0 ? b / s / 1e6 : 0), s, m / 1024 }'
done
# The decoder alone, from memory into a sink (no files): the dictionary's
# upkeep in line, as in real mode, and on a thread of its own, as in the
# three-thread restore.
if [ -x "$build/bin/decode_bench" ]; then
  "$build/bin/decode_bench" "$work/corpus.pak" --rounds "$runs"
  "$build/bin/decode_bench" "$work/corpus.pak" --rounds "$runs" --upkeep-thread
fi
