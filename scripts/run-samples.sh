#!/usr/bin/env bash
# Starts the system on the bundled samples from the given build tree.
set -eu
build=${1:-build/release}
echo "Nothing to run yet in $build."
