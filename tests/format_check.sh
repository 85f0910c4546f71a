#!/usr/bin/env bash
# Every C++ file of ours in the one style of .clang-format.
set -euo pipefail
cd "$1"
find . \( -path './build*' -o -path './.git' \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror
