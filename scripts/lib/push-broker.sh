# The demo's MQTT broker for push messages, for the scripts that run the app against it
# (scripts/demo.sh). Sourced.

# start_push_broker FOLDER: starts Debian's mosquitto in the background on a free loopback port,
# with its configuration and log in FOLDER (listener on 127.0.0.1 only, no persistence: the
# sessions last while the broker runs), waits until it listens and sets `broker_pid` and
# `broker_url` (mqtt://127.0.0.1:PORT). Exits the script when it does not start. The caller stops
# it (kill "$broker_pid").
start_push_broker() {
  local folder="$1" program port attempt
  program=$(command -v mosquitto || echo /usr/sbin/mosquitto)
  mkdir -p "$folder"
  for attempt in $(seq 10); do
    port=$(shuf -i 20000-60999 -n 1)
    {
      echo "listener $port 127.0.0.1"
      echo "persistence false"
      echo "allow_anonymous true"
      echo "log_dest stderr"
      # Started as root, the broker would switch to its own system user.
      [ "$(id -u)" -eq 0 ] && echo "user $(id -un)"
    } >"$folder/mosquitto.conf"
    "$program" -c "$folder/mosquitto.conf" >"$folder/mosquitto.log" 2>&1 &
    broker_pid=$!
    for _ in $(seq 100); do
      if grep -q " running" "$folder/mosquitto.log"; then
        broker_url="mqtt://127.0.0.1:$port"
        return 0
      fi
      kill -0 "$broker_pid" 2>/dev/null || break
      sleep 0.1
    done
    # Most likely the port was taken after all: another one.
    kill "$broker_pid" 2>/dev/null || true
    wait "$broker_pid" 2>/dev/null || true
  done
  echo "the push broker did not start" >&2
  cat "$folder/mosquitto.log" >&2
  exit 1
}
