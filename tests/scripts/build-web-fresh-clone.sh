#!/usr/bin/env bash
# scripts/build-web in a fresh clone (no build/ folder yet) whose browser toolchain fails to
# configure: the toolchain's own message reaches the terminal, with where the whole log is, and
# nothing else fails on the way. The browser libraries' prefix is given, so none is built.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/clone/scripts" "$work/bin" "$work/prefix/lib"
cp "$root/scripts/build-web" "$root/scripts/web-deps" "$work/clone/scripts/"
touch "$work/prefix/.bullet" "$work/prefix/.sqlite" "$work/prefix/.stb" "$work/prefix/.headers"
printf '#!/bin/sh\necho "emcmake: the toolchain file is missing" >&2\nexit 1\n' >"$work/bin/emcmake"
chmod +x "$work/bin/emcmake"
PATH="$work/bin:$PATH" PARASOL_WEB_PREFIX="$work/prefix" "$work/clone/scripts/build-web" >"$work/out" 2>&1
status=$?
failed=0
[ "$status" = 1 ] || { echo "FAIL: exit status $status, not 1"; failed=1; }
for text in "emcmake: the toolchain file is missing" "configuring the browser build failed (the whole log: build/web-cmake/configure.log)"; do
  grep -qF "$text" "$work/out" || { echo "FAIL: the output lacks: $text"; failed=1; }
done
if grep -E "No such file|cannot open" "$work/out"; then echo "FAIL: the script tripped over its own files"; failed=1; fi
[ $failed = 0 ] || cat "$work/out"
exit $failed
