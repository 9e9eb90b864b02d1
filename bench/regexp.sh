#!/usr/bin/env bash
# Regular-expression throughput of zelk against node, in the same run.
#   bench/regexp.sh [path/to/zelk] [scale]       (default build/zelk, scale 1)
set -euo pipefail
cd "$(dirname "$0")/.."
zelk=${1:-build/zelk}
scale=${2:-1}
echo "== zelk ($zelk)"
"$zelk" bench/regexp.js "$scale"
echo "== node $(node --version)"
node bench/regexp.js "$scale"
