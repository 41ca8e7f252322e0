#!/usr/bin/env bash
# Starts the translator on the bundled sample files (samples/convdesk) from
# the given build tree: in a window when a display is reachable; otherwise on
# the headless display, driven through the robot's channel: it lists the
# sample files, writes a screenshot of the main window, then translates the
# samples of each type into a scratch directory, answering the prompts as a
# user would, and prints per file what happened.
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
trap - EXIT

# One run per translation type: the program starts on that type, the whole
# list (the type's files) is selected and translated. A replace question is
# answered with Yes to All, an error dialog with Skip.
types=("Gridwork Windows to OS/2" "Gridwork OS/2 to Windows" "Deckster Windows to OS/2" "Deckster OS/2 to Windows")
exts=(gdo gdw dko dkw)
translate() {  # type, then optional names typed into the file name field
  local type=$1 names=${2:-}
  printf '[Gridwork and Deckster File Translator]\nSrcDir=s:\\\\\nDstDir=o:\\\\\nTranType=%s\n' "$type" >"$OS2_INI"
  "$build/bin/convdesk" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  robot "wait-idle 10000" >/dev/null
  if [ -n "$names" ]; then
    robot "click 100/302" "key Home" "key Shift+End" "key Delete" "type $names" >/dev/null
  else
    robot "click 100/303" "key Home" "key Shift+End" >/dev/null
  fi
  local files
  files=$(answer 'text 100/302')
  echo "== ${types[$type]}: $(echo "$files" | sed "s/\xfa/ /g")"
  touch "$work/run-start"
  robot "click 100/1" >/dev/null
  # Until the progress dialog is gone: answer what it asks.
  for _ in $(seq 1 200); do
    robot "wait-idle 10000" >/dev/null || true
    if robot "find 600" >/dev/null 2>&1; then
      echo "   $(answer 'text 600/305'): exists, replace it? Yes to All"
      robot "click 600/307" >/dev/null
    elif robot "find 700" >/dev/null 2>&1; then
      echo "   $(answer 'text 700/701'): cannot translate, $(answer 'text 700/703'). Skip"
      robot "key Enter" >/dev/null
    elif robot "find 256" >/dev/null 2>&1; then
      echo "   message: $(answer 'text 256')"
      robot "key Enter" >/dev/null
    elif ! robot "find 300" >/dev/null 2>&1; then
      break
    fi
  done
  robot "click 100/2" >/dev/null
  wait "$pid"
  trap - EXIT
  local name target
  for name in $files; do
    name=$(echo "$name" | sed "s/\xfa/ /g")
    target="${name%%.*}.${exts[$type]}"
    if [ "$work/out/$target" -nt "$work/run-start" ]; then
      echo "   $name -> $target, $(stat -c %s "$work/out/$target") bytes"
    else
      echo "   $name: not translated"
    fi
  done
  rm -f "$work/run-start"
}
echo "Translating the samples into $work/out (drive O:):"
translate 0
translate 1
translate 2
translate 3
# Once more: the targets exist now, and an OS/2 file given to the Windows
# translator is the wrong edition.
translate 0 "budget.gdw forecast.gdo"
