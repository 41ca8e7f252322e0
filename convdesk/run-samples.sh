#!/usr/bin/env bash
# Starts the translator on the bundled sample files (samples/convdesk) from
# the given build tree: in a window when a display is reachable; otherwise on
# the headless display, driven through the robot's channel, listing the
# sample files and writing a screenshot of the main window.
set -eu
build=$(cd "${1:-build/release}" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
samples="$repo/samples/convdesk"
work="$build/convdesk-samples"
rm -rf "$work"
mkdir -p "$work/out"

# The samples are drive S:, the translations go to drive O:; the rest of the
# host is Z: so that the program finds itself and its libraries.
export OS2_DRIVES="S:=$samples;O:=$work/out;Z:=/"
export OS2_INI="$work/os2.ini"
printf '[Gridwork and Deckster File Translator]\nSrcDir=s:\\\\\nDstDir=o:\\\\\nTranType=0\n' >"$OS2_INI"

if [ "${OS2_DISPLAY:-}" != headless ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting the translator on $samples (translations go to $work/out)."
  "$build/bin/convdesk"
  exit
fi

echo "No display: the translator runs on the headless display, driven by the robot."
export OS2_DISPLAY=headless OS2_ROBOT="$work/robot.sock"
"$build/bin/convdesk" &
pid=$!
# Should a step fail, the translator does not stay behind.
trap 'kill "$pid" 2>/dev/null || true' EXIT
robot() { "$build/bin/os2robot" "$OS2_ROBOT" "$@"; }
answer() { robot "$@" | tail -n 1 | sed 's/^ok //'; }
shot="$build/convdesk-samples.png"
robot "wait-idle 10000" >/dev/null
echo "Source directory:  $(answer 'text 100/312')"
echo "Translation type:  $(answer 'text 100/310')"
# Every sample file: list "*.*" by typing it and pressing Translate, then
# select the whole list, which puts the names into the file name field.
robot "click 100/302" "key Home" "key Shift+End" "key Delete" "type *.*" "click 100/1" "wait-idle" >/dev/null
robot "click 100/303" "key Home" "key Shift+End" "wait-idle" >/dev/null
echo "Sample files:      $(answer 'text 100/302' | sed "s/\xfa/ /g")"
echo "Selection:         $(answer 'text 100/388')"
robot "screenshot $shot" >/dev/null && echo "Screenshot:        $shot"
robot "click 100/2" >/dev/null
wait "$pid" && echo "The translator ended normally."
