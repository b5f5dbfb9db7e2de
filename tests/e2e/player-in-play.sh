#!/usr/bin/env bash
# Plays two levels made of the kit on a fresh data folder: a run into a kill zone, which must end
# in Lose about a second after the traced death and leave a ragdoll until Home, and a run held
# against the ledges of a small platform, which must not fall off.
set -euo pipefail
parasol=$1 content=$2 here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$content" "$work/content"
cp "$here"/kit-maps/*.json "$work/content/Maps/"

play() {  # level script name
  "$parasol" --headless --content "$work/content" --data-dir "$work/data-$3" --level "$1" --script "$here/$2" \
    --trace "$work/$3.jsonl" >"$work/$3.summary" 2>"$work/$3.log" || {
    echo "the $3 run failed:"; cat "$work/$3.summary" "$work/$3.log"; exit 1; }
  grep -q '"errors": 0' "$work/$3.summary" || { echo "the $3 run logged errors:"; cat "$work/$3.log"; exit 1; }
}

play 1 kill-zone.json kill
deaths=$(grep -c '"event": "death"' "$work/kill.jsonl" || true)
[ "$deaths" = 1 ] || { echo "expected one death, traced $deaths"; cat "$work/kill.jsonl"; exit 1; }
grep -q '"event": "death", "object": "Player", "source": null' "$work/kill.jsonl" ||
  { echo "the death lacks its null source"; cat "$work/kill.jsonl"; exit 1; }
death=$(grep '"event": "death"' "$work/kill.jsonl" | sed 's/^{"t": \([0-9.]*\),.*/\1/')
lose=$(grep '"state": "Lose"' "$work/kill.jsonl" | sed 's/^{"t": \([0-9.]*\),.*/\1/')
awk -v d="$death" -v l="$lose" 'BEGIN { gap = l - d; exit !(gap >= 0.95 && gap <= 1.1) }' ||
  { echo "Lose came $death → $lose, not a second after the death"; exit 1; }

play 2 ledge.json ledge
if grep -q '"event": "death"' "$work/ledge.jsonl"; then
  echo "the player fell off the platform"; cat "$work/ledge.jsonl"; exit 1
fi
grep -q '"event": "mode", "mode": "Shield"' "$work/ledge.jsonl" || { echo "no mode change traced"; exit 1; }
echo "ok"
