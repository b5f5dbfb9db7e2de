#!/usr/bin/env python3
"""Runs the README's command blocks marked runnable, exactly as written, from the repository root.

    readme-commands.py README GAME DEVSERVER

A runnable block is the indented block that follows a `<!-- runnable -->` line. Each block runs as
one bash script (set -euo pipefail) with scripts/play starting GAME (PARASOL_GAME) and
scripts/devserver starting DEVSERVER (PARASOL_DEVSERVER) instead of building the release preset,
and a home and data folder of its own, so nothing of the user's is touched. Every block must exit
0; a failure names the block's first line and shows its output. Every other indented block must
say why it is not run (`<!-- not run: REASON -->` on the line before it), so that none is left out
unnoticed.
"""
import os
import subprocess
import sys
import tempfile

MARK = "<!-- runnable -->"
NOT_RUN = "<!-- not run: "


def unmarked_blocks(lines):
    """Line numbers of the indented blocks (outside fences) that are neither runnable nor say why not."""
    unmarked = []
    fenced = False
    for number, line in enumerate(lines):
        if line.startswith("```"):
            fenced = not fenced
            continue
        if fenced or not line.startswith("    ") or not line.strip() or (number and lines[number - 1].strip()):
            continue
        before = number - 1
        while before >= 0 and not lines[before].strip():
            before -= 1
        mark = lines[before].strip() if before >= 0 else ""
        if mark != MARK and not (mark.startswith(NOT_RUN) and mark.endswith("-->")):
            unmarked.append(number + 1)
    return unmarked


def runnable_blocks(lines):
    """[(line number, [command lines])] for each marked block."""
    blocks = []
    for number, line in enumerate(lines):
        if line.strip() != MARK:
            continue
        start = number + 1
        while start < len(lines) and not lines[start].strip():
            start += 1
        block = []
        end = start
        while end < len(lines) and (lines[end].startswith("    ") or not lines[end].strip()):
            block.append(lines[end][4:])
            end += 1
        while block and not block[-1].strip():
            block.pop()
        if not block:
            raise SystemExit("README line %d: %s is followed by no indented block" % (number + 1, MARK))
        blocks.append((start + 1, block))
    return blocks


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    readme, game, devserver = argv[1], os.path.abspath(argv[2]), os.path.abspath(argv[3])
    root = os.path.dirname(os.path.abspath(readme))
    with open(readme) as f:
        lines = f.read().splitlines()
    blocks = runnable_blocks(lines)
    if not blocks:
        print("FAIL: %s marks no block runnable" % readme)
        return 1
    failed = 0
    for number in unmarked_blocks(lines):
        failed += 1
        print("FAIL README line %d: a command block neither runnable nor saying why not (%s or %s...-->)"
              % (number, MARK, NOT_RUN))
    for number, block in blocks:
        with tempfile.TemporaryDirectory(prefix="parasol-readme-") as home:
            env = dict(os.environ, PARASOL_GAME=game, PARASOL_DEVSERVER=devserver, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
                       TMPDIR=home)
            script = "set -euo pipefail\n" + "\n".join(block) + "\n"
            run = subprocess.run(["bash", "-c", script], cwd=root, env=env, capture_output=True, text=True,
                                 timeout=300)
        if run.returncode != 0:
            failed += 1
            print("FAIL README line %d (%s): exit %d" % (number, block[0].strip(), run.returncode))
            print(run.stdout[-2000:] + run.stderr[-2000:])
        else:
            print("ok README line %d: %s" % (number, block[0].strip()))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
