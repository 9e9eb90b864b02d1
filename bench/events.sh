#!/usr/bin/env bash
# EventEmitter throughput of zelk against node, in the same run.
#   bench/events.sh [path/to/zelk] [scale]       (default build/zelk, scale 1)
set -euo pipefail
cd "$(dirname "$0")/.."
zelk=${1:-build/zelk}
scale=${2:-1}
echo "== zelk ($zelk)"
"$zelk" bench/events.js "$scale"
echo "== node $(node --version)"
node bench/events.js "$scale"
