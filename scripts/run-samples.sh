#!/usr/bin/env bash
# Shows the system on the bundled samples from the given build tree: the
# translator on samples/convdesk (in a window, or headless and scripted),
# then restores the sample packed file with unpack into <build>/unpack-sample.
set -eu
build=${1:-build/release}
bash "$(dirname "$0")/../convdesk/run-samples.sh" "$build"
unpack=$build/bin/unpack
pak=$build/samples/unpack/SAMPLE.PAK
[ -x "$unpack" ] && [ -f "$pak" ] || { echo "build $build first (cmake --preset release && cmake --build --preset release)" >&2; exit 1; }
# The restored files stay in the build tree to be looked at (nothing in /tmp).
scratch=$(cd "$build" && pwd)/unpack-sample
rm -rf "$scratch"
mkdir -p "$scratch"
export OS2_DRIVES="C:=$scratch;S:=$(cd "$(dirname "$pak")" && pwd)"
echo "== unpack S:\\SAMPLE.PAK /show"
"$unpack" 'S:\SAMPLE.PAK' /show
echo "== unpack S:\\SAMPLE.PAK C:\\   (C: is $scratch)"
"$unpack" 'S:\SAMPLE.PAK' 'C:\'
echo "== restored files"
ls -l "$scratch"
if command -v getfattr >/dev/null; then getfattr -d "$scratch"/* 2>/dev/null || true; fi
