#!/usr/bin/env bash
# Runs a command with an X server of its own and stops the server afterwards. Real windows of
# programs that share one X server take each other's keyboard focus; each on its own, the window
# tests can run side by side.
set -u
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
server=$!
for _ in $(seq 1 400); do
  [ -s "$display_file" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$display_file" ]; then
  echo "own_display.sh: the X server did not start" >&2
  kill "$server" 2>/dev/null
  rm -f "$display_file"
  exit 1
fi
export DISPLAY=":$(head -n 1 "$display_file")"
rm -f "$display_file"
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
