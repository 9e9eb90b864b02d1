#!/usr/bin/env bash
# Requiring a tree of 200 small modules, zelk against node in the same run (five runs each; each run
# writes a fresh tree, so the file system cache is warm but the module caches are cold).
#   bench/require_tree.sh [path/to/zelk] [count]       (default build/zelk, 200 modules)
set -euo pipefail
cd "$(dirname "$0")/.."
zelk=${1:-build/zelk}
count=${2:-200}
for run in 1 2 3 4 5; do
  printf 'zelk %s  ' "$(/usr/bin/time -f '%es %MKB' "$zelk" bench/require_tree.js "$count" 2>&1 | tr '\n' ' ')"
  echo
  printf 'node %s  ' "$(/usr/bin/time -f '%es %MKB' node bench/require_tree.js "$count" 2>&1 | tr '\n' ' ')"
  echo
done
