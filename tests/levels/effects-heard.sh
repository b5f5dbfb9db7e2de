#!/usr/bin/env bash
# Checks what the player hears and feels in every level's replays, from the runs play-replays.sh
# left in PLAYED (each with the journal on): together the replays start every clip of
# Sounds/Effects at least once at a volume above zero, every win is felt as Success, and every
# loss as the player's HeavyImpact followed by Failure, and every switch, bounce, wind-up, splash
# and arrival is answered where it happens.
#   effects-heard.sh CONTENT PLAYED
set -uo pipefail
content=$1 played=$2

problems=""
for run in "$played"/*/; do
  status=$(cat "$run/status" 2>/dev/null || echo none)
  [ "$status" = 0 ] || problems+=$'\n'"$(basename "$run").json: exit status $status"
done
heard=$(cat "$played"/*/journal.jsonl | grep '"service":"audio"' | grep '"name":"play"' | grep -v '"gain":"0.000"')
for clip in "$content"/Sounds/Effects/*.ogg; do
  effect=$(basename "$clip" .ogg)
  grep -q "\"clip\":\"$effect\"" <<<"$heard" || problems+=$'\n'"no replay is heard playing $effect"
done

# felt NAME: the haptic presets of one run, in order, on one line.
felt() { grep '"service":"haptics"' "$played/$1/journal.jsonl" | grep -o '"preset":"[A-Za-z]*"' | cut -d'"' -f4 | tr '\n' ' '; }
for journal in "$played"/*/journal.jsonl; do
  name=$(basename "$(dirname "$journal")")
  presets=$(felt "$name")
  case "$name" in
    *-unwary) [[ "$presets" == *"HeavyImpact Failure"* ]] || problems+=$'\n'"$name.json loses without HeavyImpact then Failure: $presets" ;;
    *) [[ "$presets" == *Success* ]] || problems+=$'\n'"$name.json wins without Success: $presets" ;;
  esac
done

# Every mode switch, shield bounce, laser wind-up, splash and arrival at the goal in a replay's trace
# is answered in its journal: the clip starts within a few frames of it, and the switch and the bounce
# are felt too (a tick, a light knock), the goal by the win's Success. The journal stamps a call one
# frame before the trace does.
problems+=$'\n'$(python3 - "$played" <<'PY'
import json, os, sys
played = sys.argv[1]
answers = {  # trace event: (clips that answer it, haptic preset felt with it or None, seconds allowed)
    "mode": (("ModeSwitch", "ParasolOpen"), "Selection", 0.05),
    "bounce": (("Bounce",), "LightImpact", 0.05),
    "windup": (("WindUp",), None, 0.05),
    "splash": (("Splash",), None, 0.05),
    "goal": (("Goal",), "Success", 1.0),
}
def lines(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]
for run in sorted(os.listdir(played)):
    folder = os.path.join(played, run)
    try:
        trace, journal = lines(os.path.join(folder, "trace.jsonl")), lines(os.path.join(folder, "journal.jsonl"))
    except (OSError, ValueError):
        continue  # a run that left nothing readable is named above by its exit status
    heard = [(j["time"], j["args"].get("clip")) for j in journal
             if j.get("service") == "audio" and j.get("name") == "play" and j["args"].get("gain") != "0.000"]
    felt = [(j["time"], j["args"].get("preset")) for j in journal if j.get("service") == "haptics"]
    state = None
    for event in trace:
        state = event.get("state", state)
        kind = event.get("event")
        # The start mode set while the home screen shows is no switch a player made.
        if kind not in answers or state != "Playing":
            continue
        clips, preset, within = answers[kind]
        at = event["t"]
        if not any(clip in clips and -0.034 <= t - at <= within for t, clip in heard):
            print("%s.json: the %s at %.3f s is not heard (%s)" % (run, kind, at, " or ".join(clips)))
        if preset and not any(p == preset and -0.034 <= t - at <= within for t, p in felt):
            print("%s.json: the %s at %.3f s is not felt (%s)" % (run, kind, at, preset))
PY
)

problems=$(sed '/^$/d' <<<"$problems")
if [ -n "$problems" ]; then
  echo "$problems"
  exit 1
fi
echo "the replays sound all $(ls "$content"/Sounds/Effects/*.ogg | wc -l) effects and feel every end"
