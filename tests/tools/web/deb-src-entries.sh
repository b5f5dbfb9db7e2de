#!/usr/bin/env bash
# The deb-src entries are made from the machine's own deb entries, in both of apt's formats: the
# same URIs, suites, components and keys; deb-src lines, disabled entries and disabled files add
# nothing, and architectures are dropped (they do not apply to sources).
set -euo pipefail
tool="$(cd "$(dirname "$0")/../../.." && pwd)/tools/web/deb-src-entries"
etc=$(mktemp -d)
trap 'rm -rf "$etc"' EXIT
mkdir "$etc/sources.list.d"
cat >"$etc/sources.list" <<'LIST'
# a mirror of its own, with options
deb [arch=amd64 signed-by=/usr/share/keyrings/mirror.gpg] http://mirror.example/debian trixie main contrib # trailing note
deb-src http://mirror.example/debian trixie main
LIST
cat >"$etc/sources.list.d/debian.sources" <<'SOURCES'
Types: deb
# a comment inside the stanza
URIs: http://deb.example/debian
Suites: bookworm bookworm-updates
Components: main
Architectures: amd64
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.example/off
Suites: bookworm
Components: main
Enabled: no

Types: deb-src
URIs: http://deb.example/sources-only
Suites: bookworm
Components: main
SOURCES
printf 'deb http://disabled.example/debian bookworm main\n' >"$etc/sources.list.d/old.list.disabled"
cat >"$etc/expected" <<'EXPECTED'
Types: deb-src
URIs: http://mirror.example/debian
Suites: trixie
Components: main contrib
Signed-By: /usr/share/keyrings/mirror.gpg

Types: deb-src
URIs: http://deb.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EXPECTED
"$tool" "$etc" >"$etc/made"
diff -u "$etc/expected" "$etc/made" || { echo "FAIL: the deb-src entries differ from the machine's deb entries"; exit 1; }

# A machine with no deb entry at all is named, not answered with an empty file.
rm -f "$etc/sources.list" "$etc/sources.list.d/debian.sources"
if "$tool" "$etc" >"$etc/made" 2>"$etc/err"; then echo "FAIL: no deb entry, yet success"; exit 1; fi
grep -qF "no deb entry in $etc" "$etc/err" || { cat "$etc/err"; echo "FAIL: the error does not name the folder"; exit 1; }
echo ok
