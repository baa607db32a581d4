#!/usr/bin/env bash
# `make soak`: two long runs that are not part of `make test`.
#  1. SOAK_KILLS (100) SIGKILLs of a headless --realtime run of scenes/soak.scenario (downloads,
#     settings switches, the promo refresh) against a local content server, on one data folder.
#     The kills take turns: at a random moment (0-12.9 s after the catalogue shows), just after a
#     promo picture or list write began (the server's promo version goes up before every start, so
#     every start rewrites the cache), and just after the first message of a burst of
#     SOAK_BURST (2000) push messages, put into the inbox before the start, was handled. Every start
#     is also sent two messages with `--send-push`, one before it and one while it runs, and finds
#     one of its stored videos gone, so that it downloads again.
#     After each kill: every preference the trace said was written is in prefs.db with that value,
#     every stored video under PlayLocalFolder probes as a video, the promo cache is whole or absent,
#     every message sent was handled exactly once or is still in the inbox (handled again only
#     when the kill came between its handling and the note that it was handled), and the next
#     start reaches the catalogue (scene "Rhyme") with no temporary of a killed writer left.
#  2. A monkey run of SOAK_FRAMES (100000) frames of random taps, drags, keys and network flips,
#     generated from the seed, with the app's invariant check on every frame (--check-invariants):
#     any `invariant` event with ok=false fails, and no frame may take over 700 ms.
# SOAK_SEED repeats a run; the seed is printed either way.
set -uo pipefail

build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
kills=${SOAK_KILLS:-100}
burst=${SOAK_BURST:-2000}
frames=${SOAK_FRAMES:-100000}
seed=${SOAK_SEED:-$(( (RANDOM << 15) | RANDOM ))}
out="$build/soak"
echo "Soak seed: $seed (SOAK_SEED=$seed repeats it)"
RANDOM=$seed

rm -rf "$out"
mkdir -p "$out"
bash "$root/scripts/make-content.sh" "$build/content" >/dev/null
"$build/kesto-pack" "$build/content" "$out/pack" >"$out/pack.log" || { cat "$out/pack.log"; exit 1; }
content="$out/pack/content"

# shellcheck source=scripts/lib/promo-art.sh
source "$root/scripts/lib/promo-art.sh"
# shellcheck source=scripts/lib/content-server.sh
source "$root/scripts/lib/content-server.sh"
# A short delay on each answer, so kills land in the middle of transfers too.
app_pid=""
start_content_server "$content" "$out/cdn.log" --port 0 --delay-ms 300
trap 'kill "$server" 2>/dev/null; [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null; wait 2>/dev/null' EXIT
serve_promo_and_settings "$content" "$out/config.json"

data="$out/data"
app=("$build/kesto-rhymes" --config "$out/config.json" --data-dir "$data" --assets "$out/pack/assets"
  --ads "$root/scenes/demo-ads.json" --headless)

# ---- 1. kills -------------------------------------------------------------------------------
soak_py=(python3 "$root/scripts/lib/soak.py")
checks=(prefs videos promo inbox temporaries restart)
declare -A passed failed
for c in "${checks[@]}"; do passed[$c]=0; failed[$c]=0; done
declare -A cut
expected="$out/expected-prefs.json"
messages="$out/messages.json"
echo '{}' >"$expected"
check() {  # NAME OK DETAIL
  if [ "$2" = 0 ]; then passed[$1]=$(( ${passed[$1]} + 1 )); else failed[$1]=$(( ${failed[$1]} + 1 )); echo "  kill $k: $1 failed: $3"; fi
}
check_output() {  # NAME OUTPUT: passes when the checker printed nothing
  check "$1" "$([ -z "$2" ] && echo 0 || echo 1)" "$(tr '\n' ';' <<<"$2")"
}
# send_push ID: the app's own sender puts a message into the inbox.
send_push() {
  "${soak_py[@]}" message "$1" >"$out/message.json"
  "$build/kesto-rhymes" --data-dir "$data" --send-push "$out/message.json" >>"$out/send-push.log" 2>&1 &&
    "${soak_py[@]}" sent "$messages" "$1"
}
# reached_catalogue TRACE PID: waits (15 s at most) until the run's trace shows the catalogue.
reached_catalogue() {
  for _ in $(seq 150); do
    if grep -q '"ev":"scene".*"name":"Rhyme"\|"name":"Rhyme".*"ev":"scene"' "$1" 2>/dev/null; then return 0; fi
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
modes=(random promo inbox)
done_kills=0
for k in $(seq 1 "$kills"); do
  mode=${modes[$(( (k - 1) % 3 ))]}
  trace="$out/kill-$k.jsonl"
  # A promo version above every one stored so far. A start goes by the version the one before it
  # fetched, which is above the one it stored: every start fetches the list and rewrites the cache.
  printf '{ "promo_version": %d.0 }\n' $(( k + 2 )) >"$content/settings.json"
  # One stored video goes before each start, so that every start downloads again.
  stored=("$data"/PlayLocalFolder/*/)
  [ -d "${stored[0]}" ] && rm -rf "${stored[$(( RANDOM % ${#stored[@]} ))]}"
  send_push "k$k-before"
  [ "$mode" = inbox ] && "${soak_py[@]}" burst "$messages" "$data" "burst-k$k" "$burst"
  "${app[@]}" --realtime --script "$root/scenes/soak.scenario" --trace "$trace" >"$out/kill-$k.log" 2>&1 &
  app_pid=$!
  # Out of the job table: the shell would report each kill.
  disown "$app_pid"
  # The burst is handled within a fraction of a second of the start: its kill watches from the start.
  what_file="$out/kill-$k.what"
  [ "$mode" = inbox ] && { "${soak_py[@]}" kill "$mode" "$app_pid" "$data" "$trace" "$RANDOM" >"$what_file" & killer=$!; }
  # The start must reach the catalogue (within 15 s), with what killed writers left behind gone
  # (this run's own temporaries aside, even when the kill already came).
  reached_catalogue "$trace" "$app_pid"
  reached=$?
  check restart $reached "no scene Rhyme (log: $out/kill-$k.log)"
  [ "$reached" = 0 ] && check_output temporaries "$("${soak_py[@]}" temporaries "$data" "$app_pid")"
  send_push "k$k-during"
  if [ "$mode" = inbox ]; then wait "$killer"; else "${soak_py[@]}" kill "$mode" "$app_pid" "$data" "$trace" "$RANDOM" >"$what_file"; fi
  what=$(cat "$what_file")
  echo "kill $k ($mode): $what" >>"$out/kills.log"
  while kill -0 "$app_pid" 2>/dev/null; do sleep 0.05; done
  app_pid=""
  done_kills=$k
  cut[$mode]=$(( ${cut[$mode]:-0} + 1 ))
  [[ $what == *": cut "* ]] && cut[$mode-write]=$(( ${cut[$mode-write]:-0} + 1 ))
  [[ $what == "a promo write"* || $what == "inbox handling"* || $what == "a random moment"* ]] ||
    echo "  kill $k ($mode): $what"

  # Preferences: the last value the traces gave each key, against prefs.db.
  detail=$(python3 - "$expected" "$trace" "$data/prefs.db" <<'PY'
import json, sqlite3, sys, math
exp_path, trace, db = sys.argv[1:4]
exp = json.load(open(exp_path))
for line in open(trace, errors="replace"):
    try: e = json.loads(line)
    except ValueError: continue          # a line cut by the kill
    if e.get("ev") != "pref": continue
    if e.get("all"): exp = {}
    elif e.get("deleted"): exp[e["key"]] = None
    else: exp[e["key"]] = e["value"]
json.dump(exp, open(exp_path, "w"))
rows = dict(sqlite3.connect(f"file:{db}?mode=ro", uri=True).execute("SELECT key, value FROM preferences"))
bad = []
for key, want in exp.items():
    got = rows.get(key)
    if want is None: ok = got is None
    elif isinstance(want, (int, float)) and isinstance(got, (int, float)):
        ok = math.isclose(float(want), float(got), rel_tol=1e-6, abs_tol=1e-9)
    else: ok = str(want) == str(got)
    if not ok: bad.append(f"{key}: trace {want!r}, db {got!r}")
print("; ".join(bad))
PY
  ) || detail="checker failed: $detail"
  check prefs "$([ -z "$detail" ] && echo 0 || echo 1)" "$detail"

  # Videos: every file under a final video name is a whole video.
  bad=""
  while IFS= read -r -d '' f; do
    ffprobe -v error -select_streams v:0 -show_entries stream=codec_type -of csv=p=0 "$f" 2>/dev/null | grep -q video || bad="$bad ${f#"$data/"}"
  done < <(find "$data/PlayLocalFolder" -mindepth 2 -maxdepth 2 \( -name '*.mp4' -o -name '*.webm' \) -print0 2>/dev/null)
  check videos "$([ -z "$bad" ] && echo 0 || echo 1)" "not a video:$bad"

  check_output promo "$("${soak_py[@]}" promo "$data" 2>&1)"
  check_output inbox "$("${soak_py[@]}" inbox "$messages" "$data" "$trace" 2>&1)"
done
# The restart after the last kill: it reaches the catalogue with nothing stale left, and hands on
# every message still waiting.
printf '%s\n' 'until scene name=Rhyme timeout 15' 'wait 5' >"$out/restart.scenario"
"${app[@]}" --realtime --script "$out/restart.scenario" --trace "$out/restart.jsonl" >"$out/restart.log" 2>&1 &
app_pid=$!
reached_catalogue "$out/restart.jsonl" "$app_pid"
reached=$?
k=restart
check restart $reached "the last restart did not reach the catalogue"
[ "$reached" = 0 ] && check_output temporaries "$("${soak_py[@]}" temporaries "$data" "$app_pid")"
wait "$app_pid"
check restart $? "the last restart did not end well (log: $out/restart.log)"
app_pid=""
check_output promo "$("${soak_py[@]}" promo "$data" 2>&1)"
check_output inbox "$("${soak_py[@]}" inbox "$messages" "$data" "$out/restart.jsonl" 2>&1)"

echo "Kills done: $done_kills (random ${cut[random]:-0}; promo ${cut[promo]:-0}, ${cut[promo-write]:-0} of them with a promo write cut; inbox ${cut[inbox]:-0})"
echo "Push messages: $("${soak_py[@]}" inbox-summary "$messages")"
total_failed=0
for c in "${checks[@]}"; do
  echo "  $c: ${passed[$c]} passed, ${failed[$c]} failed"
  total_failed=$(( total_failed + ${failed[$c]} ))
done

# ---- 2. monkey ------------------------------------------------------------------------------
# A seeded scenario of random input, on the virtual clock, with the invariants checked each frame.
monkey="$out/monkey.scenario"
python3 - "$seed" "$frames" >"$monkey" <<'PY'
import random, sys
rng = random.Random(int(sys.argv[1])); total = int(sys.argv[2])
keys = ["back", "space", "enter", "left", "right", "n", "p", "o", "s", "f", "r", "a", "1", "backspace"]
print("invariants on")
print("until scene name=Rhyme")
frames = 0
while frames < total:
    r = rng.random()
    if r < 0.45:
        print(f"tap {rng.randrange(1280)} {rng.randrange(720)}"); frames += 2
    elif r < 0.6:
        a, b = rng.randrange(1280), rng.randrange(1280)
        print(f"drag Rhyme/Canvas/Catalogue {a} {b}"); frames += 12
    elif r < 0.8:
        print(f"key {rng.choice(keys)}"); frames += 2
    elif r < 0.85:
        print(f"net {rng.choice(['on', 'off'])}")
    else:
        n = rng.randrange(1, 60); print(f"frames {n}"); frames += n
PY
rm -rf "$out/monkey-data"
"${app[@]/$data/$out/monkey-data}" --net on --seed "$seed" --script "$monkey" --trace "$out/monkey.jsonl" >"$out/monkey.log" 2>&1
monkey_rc=$?
read -r breaches slowest checked < <(jq -rs '[.[] | select(.ev == "invariant")] as $i |
  "\([$i[] | select(.ok == false)] | length) \([$i[] | .slowest_ms // empty] | max // 0) \([$i[] | .frames // empty] | max // 0)"' "$out/monkey.jsonl")
echo "Monkey: $frames frames asked, $checked checked, exit code $monkey_rc, invariant breaches $breaches, slowest frame ${slowest} ms"
jq -c 'select(.ev == "invariant" and .ok == false)' "$out/monkey.jsonl" | head -n 5
[ "$breaches" = 0 ] && [ "$monkey_rc" = 0 ] && [ "$checked" -gt 0 ] || total_failed=$(( total_failed + 1 ))
awk -v s="$slowest" 'BEGIN { exit !(s > 700) }' && total_failed=$(( total_failed + 1 ))

echo "Soak seed $seed: $([ "$total_failed" = 0 ] && echo passed || echo "FAILED ($total_failed)")"
[ "$total_failed" = 0 ]
