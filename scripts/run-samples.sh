#!/usr/bin/env bash
# Shows the system on the bundled samples from the given build tree: the
# translator on samples/convdesk (in a window; or headless and scripted,
# with a translation of every sample into a scratch directory), then
# restores the sample packed file into a scratch directory with unpack.
set -eu
build=${1:-build/release}
bash "$(dirname "$0")/../convdesk/run-samples.sh" "$build"
unpack=$build/bin/unpack
pak=$build/samples/unpack/SAMPLE.PAK
[ -x "$unpack" ] && [ -f "$pak" ] || { echo "build $build first (cmake --preset release && cmake --build --preset release)" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/unpack-sample-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export OS2_DRIVES="C:=$scratch;S:=$(cd "$(dirname "$pak")" && pwd)"
echo "== unpack S:\\SAMPLE.PAK /show"
"$unpack" 'S:\SAMPLE.PAK' /show
echo "== unpack S:\\SAMPLE.PAK C:\\   (C: is $scratch)"
"$unpack" 'S:\SAMPLE.PAK' 'C:\'
echo "== restored files"
ls -l "$scratch"
if command -v getfattr >/dev/null; then getfattr -d "$scratch"/* 2>/dev/null || true; fi
