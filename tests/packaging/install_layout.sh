#!/usr/bin/env bash
# `cmake --install` into a scratch prefix lays out everything a desktop needs to find the program.
set -euo pipefail
source "$1"
scratch=$2
source "$(dirname "$0")/layout.sh"

rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build_dir" --prefix "$scratch/usr" >"$scratch/install.log"
check_layout "$scratch/usr"

# The tree as a whole: metadata, its desktop entry and its icon agree with each other.
appstreamcli validate-tree --no-net "$scratch"
