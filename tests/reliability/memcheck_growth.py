#!/usr/bin/env python3
"""Runs a test program under valgrind's memcheck with few and with many cycles of use.

memcheck_growth.py PROGRAM [--few N] [--many M]. Fails on any memory error, and when more memory is lost after
many cycles than after few: a leak that grows with use. Memory lost once (library start-up) does not count.
"""

import argparse
import os
import re
import subprocess
import sys


def memcheck(program, cycles):
    env = dict(os.environ, TIDEWISP_USE_CYCLES=str(cycles), QT_ENABLE_REGEXP_JIT="0")
    result = subprocess.run(["valgrind", "--tool=memcheck", "--leak-check=full", "--errors-for-leak-kinds=none",
                             "--num-callers=40", "--child-silent-after-fork=yes", "--error-exitcode=3", program], env=env, capture_output=True,
                            text=True, errors="replace")
    log = result.stderr
    lost = 0
    for kind in ("definitely", "indirectly"):
        match = re.search(kind + r" lost: ([\d,]+) bytes", log)
        lost += int(match.group(1).replace(",", "")) if match else 0
    errors = re.search(r"ERROR SUMMARY: ([\d,]+) errors", log)
    return result.returncode, lost, int(errors.group(1).replace(",", "")) if errors else -1, log


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("program")
    parser.add_argument("--few", type=int, default=2)
    parser.add_argument("--many", type=int, default=12)
    args = parser.parse_args()
    outcomes = {}
    for cycles in (args.few, args.many):
        status, lost, errors, log = memcheck(args.program, cycles)
        outcomes[cycles] = lost
        print(f"{cycles} cycles: {lost} bytes lost, {errors} memory errors, exit {status}")
        if status != 0 or errors != 0:
            print(log[-20000:])
            return 1
    growth = outcomes[args.many] - outcomes[args.few]
    if growth > 0:
        print(f"memory lost grows with use: {growth} bytes more after {args.many - args.few} more cycles")
        status, lost, errors, log = memcheck(args.program, args.many)
        print(log[-20000:])
        return 1
    print("no leak grows with use")
    return 0


if __name__ == "__main__":
    sys.exit(main())
