#!/usr/bin/env bash
# URL parsing, setters and the legacy url functions, zelk against node in the same run.
#   bench/url.sh [path/to/zelk] [scale]       (default build/zelk, scale 1)
set -euo pipefail
cd "$(dirname "$0")/.."
zelk=${1:-build/zelk}
scale=${2:-1}
echo "== zelk ($zelk)"
env -i PATH="$PATH" HOME="$HOME" "$zelk" bench/url.js "$scale"
echo "== node $(node --version)"
env -i PATH="$PATH" HOME="$HOME" node bench/url.js "$scale"
