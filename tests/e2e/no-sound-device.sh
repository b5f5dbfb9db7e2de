#!/usr/bin/env bash
# Without a sound device the window says so in one line: the sound libraries' own messages (ALSA's
# and OpenAL Soft's) stay out of the log. ALSA is given a configuration without any device, so the
# run has none whatever the machine holds.
#   no-sound-device.sh PARASOL CONTENT
set -uo pipefail
parasol=$1 content=$2
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/alsa.conf"
ALSOFT_DRIVERS=alsa ALSA_CONFIG_PATH="$work/alsa.conf" ASAN_OPTIONS=detect_leaks=0 \
  "$parasol" --frames 2 --content "$content" --data-dir "$work/data" >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || { cat "$work/err"; echo "FAIL: the run failed with $status"; exit 1; }
if grep -E '^(ALSA lib|AL lib)' "$work/err"; then echo "FAIL: the sound libraries wrote their own lines"; exit 1; fi
said=$(grep -c 'Sound is off: no sound device' "$work/err")
[ "$said" = 1 ] || { cat "$work/err"; echo "FAIL: $said lines say the sound is off, not one"; exit 1; }
echo ok
