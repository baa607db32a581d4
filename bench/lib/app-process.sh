# What the benchmarks that watch the app's process share; sourced by them:
# - without a display, the sourcing script runs again under xvfb-run (the software renderer);
# - `work`, a scratch folder, and `app`, the pid of the app being watched: both are cleaned up
#   when the script exits;
# - `cpu_ticks PID`: the process's CPU time so far, in clock ticks (`hz` of them a second);
# - `wait_for_line PATTERN FILE [SECONDS]`: waits (30 s unless told) for the app to write a line
#   matching PATTERN into FILE; fails at once when the app has gone.

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi

work=$(mktemp -d)
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

wait_for_line() {
  local pattern="$1" file="$2" seconds="${3:-30}"
  for _ in $(seq $((seconds * 100))); do
    grep -q "$pattern" "$file" 2>/dev/null && return 0
    kill -0 "$app" 2>/dev/null || return 1
    sleep 0.01
  done
  return 1
}
