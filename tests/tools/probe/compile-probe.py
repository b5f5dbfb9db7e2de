#!/usr/bin/env python3
"""Compiles one file of the build exactly as the build would (its command in compile_commands.json,
syntax only) and passes only when the compile fails because HEADER cannot be found.

usage: compile-probe.py BUILD_DIR SOURCE HEADER
"""
import json
import os
import shlex
import subprocess
import sys


def main(build_dir, source, header):
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as commands:
        entry = next((e for e in json.load(commands) if os.path.realpath(e["file"]) == os.path.realpath(source)), None)
    if entry is None:
        print(f"{source}: not in the build's compile commands", file=sys.stderr)
        return 1
    words = entry["command"] if "command" in entry else entry["arguments"]
    words = shlex.split(words) if isinstance(words, str) else words
    # Only the compile: no object file, no launcher (ccache would keep nothing of a failure anyway).
    words = [w for w in words if "ccache" not in w]
    if "-o" in words:
        at = words.index("-o")
        del words[at:at + 2]
    run = subprocess.run(words + ["-fsyntax-only"], cwd=entry["directory"], capture_output=True, text=True)
    message = run.stdout + run.stderr
    if run.returncode == 0:
        print(f"{source} compiled: {header} was found", file=sys.stderr)
        return 1
    if f"{header}: No such file or directory" not in message and f"'{header}' file not found" not in message:
        print(f"{source} failed for another reason than a missing {header}:\n{message}", file=sys.stderr)
        return 1
    print(f"{source}: {header} cannot be found, as it should not")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
