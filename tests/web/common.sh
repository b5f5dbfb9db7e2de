# Shared by the browser tests: the build to run, a scratch folder, and checks that say what failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build=${PARASOL_WEB_BUILD:-$root/build/web}
native=${PARASOL_NATIVE:-$root/build/dev/apps/parasol/parasol}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
web_run() { "$root/scripts/web-run" --build "$build" "$@"; }
fail() { echo "FAIL $(basename "$0"): $*" >&2; exit 1; }
expect_in() {  # expect_in FILE TEXT...
  local file=$1; shift
  for text in "$@"; do grep -qF -- "$text" "$file" || { cat "$file" >&2; fail "$file lacks $text"; }; done
}
