#!/usr/bin/env bash
# Installs the translator from the built installation medium of the given
# build tree, unattended, into a scratch home, and shows what happened: the
# bootstrap's steps, the installed files, the installed translator started
# through its launcher on the headless display. The scratch home is removed
# at the end.
set -eu
build=$(cd "${1:-build/release}" && pwd)
medium="$build/medium"
[ -x "$medium/INSTALL" ] && [ -f "$medium/INSTALL.IN_" ] || {
  echo "build the medium first (cmake --build --preset release --target medium)" >&2
  exit 1
}
home=$(mktemp -d "${TMPDIR:-/tmp}/os2desk-install-XXXXXX")
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

# A user of our own: a home, its XDG folders, and the drive table C: = the
# home, M: = the medium (a removable disk, as a diskette would be).
export HOME="$home"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME REMOTE_INSTALL_STATE
export OS2_DRIVES="C:=$home;M:=$medium,removable"
export OS2_DISPLAY=headless
cd "$home"

echo "== M:\\INSTALL /x   (M: is $medium, C: the scratch home $home)"
status=0
"$medium/INSTALL" /x || status=$?
echo "== exit code $status"
[ -f QZXINSTS.OUT ] && { echo "== state file QZXINSTS.OUT:"; tr -d '\r' <QZXINSTS.OUT; }
[ "$status" -eq 0 ] || exit "$status"

echo "== installed files"
(cd "$home" && find .local -type f -o -type l | sort)
launcher="$home/.local/bin/convdesk"
[ -x "$launcher" ] || { echo "no launcher $launcher" >&2; exit 1; }

echo "== the installed translator, through $launcher, on its installed samples"
mkdir -p "$home/.config/os2"
printf '[Gridwork and Deckster File Translator]\nSrcDir=c:\\\\.local\\\\share\\\\os2desk\\\\samples\nTranType=0\n' \
  >"$home/.config/os2/os2.ini"
robot_cli="$build/bin/os2robot"
export OS2_ROBOT="$home/robot.sock"
"$launcher" &
pid=$!
robot() { "$robot_cli" "$OS2_ROBOT" "$@"; }
answer() { robot "$@" | tail -n 1 | sed 's/^ok //'; }
robot "wait-idle 10000" >/dev/null
echo "Main window:       $(answer 'text 100')"
echo "Source directory:  $(answer 'text 100/312')"
echo "Files listed:      $(answer 'items 100/303' | tr '\t' ' ')"
shot="$build/install-run.png"
robot "screenshot $shot" >/dev/null && echo "Screenshot:        $shot"
robot "click 100/2" >/dev/null
wait "$pid" && echo "The installed translator ended normally."
pid=
