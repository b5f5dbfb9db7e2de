#!/usr/bin/env bash
# The layering check on a small tree: an include of a library the includer does not link, two
# libraries that link each other, a folder that feeds two libraries, two folders of one library
# that include each other and a call for the current World outside the engine are each named; the
# same tree with the link declared passes.
set -euo pipefail
tool="$(cd "$(dirname "$0")/../.." && pwd)/tools/check-layering"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/engine/low" "$tree/engine/high" "$tree/game/top" "$tree/build"
printf '#pragma once\n' >"$tree/engine/low/Low.h"
printf '#include "engine/low/Low.h"\n' >"$tree/engine/low/Low.cpp"
printf '#pragma once\n#include "engine/low/Low.h"\n' >"$tree/engine/high/High.h"
printf '#include "engine/high/High.h"\n' >"$tree/engine/high/High.cpp"
printf '#include "engine/high/High.h"\n#include "engine/low/Shared.h"\n' >"$tree/game/top/Top.cpp"
printf '#pragma once\n' >"$tree/engine/low/Shared.h"

graph() {  # graph HIGH_DEPS TOP_DEPS LOW_DEPS
  printf 'low\t%s\t%s\n' "$3" "$tree/engine/low/Low.cpp" >"$tree/build/link-graph.txt"
  printf 'high\t%s\t%s\n' "$1" "$tree/engine/high/High.cpp" >>"$tree/build/link-graph.txt"
  printf 'top\t%s\t%s\n' "$2" "$tree/game/top/Top.cpp" >>"$tree/build/link-graph.txt"
}
expect() {  # expect CODE PATTERN...: the check exits CODE and prints every PATTERN
  local code=0 out
  out=$("$tool" "$tree/build" "$tree") || code=$?
  [ "$code" = "$1" ] || { echo "exit $code, expected $1: $out" >&2; exit 1; }
  shift
  for pattern in "$@"; do
    grep -qF -- "$pattern" <<<"$out" || { echo "missing '$pattern' in: $out" >&2; exit 1; }
  done
}

graph "" "high" ""
expect 1 "engine/high/High.h:2: includes engine/low/Low.h of low, which high does not link"
graph "low" "high" ""
expect 0             # top reaches low through high
graph "low" "high" "top"
expect 1 "the libraries link in a circle: "
# A folder compiled into two libraries, and two folders that include each other through them.
graph "low" "high" ""
printf '#pragma once\n#include "game/top/Top.h"\n' >"$tree/engine/high/Back.h"
printf '#pragma once\n' >"$tree/game/top/Top.h"
printf 'both\thigh\t%s;%s\tSTATIC_LIBRARY\n' "$tree/game/top/Both.cpp" "$tree/engine/high/Back.cpp" >>"$tree/build/link-graph.txt"
printf '#include "engine/high/High.h"\n' >"$tree/game/top/Both.cpp"
printf '#include "engine/high/Back.h"\n' >"$tree/engine/high/Back.cpp"
expect 1 "game/top: feeds several libraries: both, top" "engine/high: feeds several libraries: both, high" \
  "the folders include each other in a circle: engine/high, game/top"
# A component that asks for the current World instead of its own object's.
printf '#pragma once\ninline void* Any() { return engine::World::Current(); }\n' >"$tree/game/top/Asks.h"
expect 1 "game/top/Asks.h:2: asks for the current World"
rm "$tree/game/top/Asks.h"
# A program beside the library it links shares the folder.
graph "low" "high" ""
printf 'top_program\ttop\t%s\tEXECUTABLE\n' "$tree/game/top/Both.cpp" >>"$tree/build/link-graph.txt"
rm "$tree/engine/high/Back.h" "$tree/engine/high/Back.cpp"
expect 0
"$tool" "$tree/nowhere" "$tree" 2>/dev/null && { echo "a missing build folder passed" >&2; exit 1; }
echo "layering check: faults named, a sound tree passes"
