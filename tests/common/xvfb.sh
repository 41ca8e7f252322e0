#!/usr/bin/env bash
# Runs a command under an X server of its own. The server picks a free display
# number itself (-displayfd), so tests started side by side never share or
# fight over one.
set -u
command -v Xvfb >/dev/null || { echo "xvfb.sh: Xvfb is not installed" >&2; exit 125; }
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numfile" 2>/dev/null &
server=$!
for _ in $(seq 400); do
  grep -q '^[0-9]' "$numfile" && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
number=$(head -n 1 "$numfile")
rm -f "$numfile"
if [ -z "$number" ]; then
  kill "$server" 2>/dev/null
  echo "xvfb.sh: Xvfb did not start" >&2
  exit 125
fi
DISPLAY=":$number" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
