#!/bin/sh
# 50x execSync('echo hi') in zelk and node, paired rounds under a minimal environment (start-up included,
# as for the whole program).
#   bench/exec_sync.sh [runs] [calls]        (ZELK=path to pick another executable)
cd "$(dirname "$0")/.." || exit 1
calls=${2:-50}
exec python3 bench/paired.py --runs "${1:-15}" "${ZELK:-build/zelk} bench/exec_sync.js $calls" "node bench/exec_sync.js $calls"
