#!/usr/bin/env bash
# Fuzzes the header walk and the decoder of unpack with libFuzzer (clang).
#
#   scripts/fuzz.sh [SECONDS]     run for SECONDS (default 300)
#   scripts/fuzz.sh --smoke       about a minute, as ./check runs it
#
# Builds into build/fuzz. Exits non-zero only when the fuzzer finds a crash,
# a hang or a leak; skips with a message when clang's fuzzer runtime is
# missing. Findings are kept in build/fuzz/findings.
set -u
cd "$(dirname "$0")/.."
seconds=300
case "${1:-}" in
  "") ;;
  --smoke) seconds=55 ;;
  *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS | --smoke]" >&2; exit 2 ;;
  *) seconds=$1 ;;
esac
out=build/fuzz
mkdir -p "$out/corpus" "$out/findings"
cxx=${CLANG:-clang++}
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: skipped: $cxx not found"
  exit 0
fi
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$out/probe.cpp"
if ! "$cxx" -fsanitize=fuzzer "$out/probe.cpp" -o "$out/probe" 2>/dev/null; then
  echo "fuzz: skipped: clang's fuzzer runtime is not installed (libclang-rt-dev)"
  exit 0
fi
flags=(-std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -pthread -Iunpack -Iplatform/include -Itests/unpack)
if ! "$cxx" "${flags[@]}" tests/fuzz/unpack_fuzz.cpp unpack/lzw_decode.cpp unpack/lzw_upkeep.cpp \
     unpack/pack_header.cpp unpack/stream_run.cpp -o "$out/unpack_fuzz"; then
  echo "fuzz: the target does not build" >&2
  exit 1
fi
# Seeds: small packed files of each version, written by the packer when a
# build tree has it.
pack=""
for b in build/test build/release; do [ -x "$b/bin/pack" ] && pack=$b/bin/pack && break; done
if [ -n "$pack" ] && [ -z "$(ls -A "$out/corpus")" ]; then
  seed=$out/seedfiles
  mkdir -p "$seed"
  printf 'hello hello hello packed world\n' > "$seed/a.txt"
  head -c 3000 /usr/bin/env > "$seed/b.bin" 2>/dev/null || printf 'bbbbbbbbbbbbbbbb' > "$seed/b.bin"
  : > "$seed/empty"
  "$pack" --format=1.1 "$seed/p11" "$seed/a.txt" && "$pack" --format=1.3 --ea=K=v "$seed/p13" "$seed/a.txt" &&
    "$pack" --zero-groups=2 --ea=K=v "$seed/p20" "$seed/a.txt" "$seed/b.bin" "$seed/empty" &&
    for f in p11 p13 p20; do for k in 0 1 6; do
      { printf "\\x$(printf %02x $k)"; cat "$seed/$f"; } > "$out/corpus/$f-$k"; done; done
fi
"$out/unpack_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$out/findings/" "$out/corpus" > "$out/fuzz.log" 2>&1
rc=$?
tail -n 12 "$out/fuzz.log"
if [ $rc -ne 0 ]; then
  echo "fuzz: finding in $out/findings (log: $out/fuzz.log)" >&2
  exit 1
fi
echo "fuzz: no finding in ${seconds}s"
