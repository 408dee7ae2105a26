#!/usr/bin/env bash
# Runs a command under a virtual display of its own, 1280 x 1024, and exits
# with the command's status. The X server picks a free display number itself
# (-displayfd) and takes it under its lock, so that several window test
# programs can start at once without two of them choosing the same one.
#   with-display.sh COMMAND [ARGUMENT...]
set -uo pipefail
work="$(mktemp -d)"
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
server=$!
cleanup() {
  kill "$server" 2> /dev/null
  wait "$server" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
display=""
read -r display < "$work/display"
if [ -z "$display" ]; then
  echo "the virtual display did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
