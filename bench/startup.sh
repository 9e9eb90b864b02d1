#!/usr/bin/env bash
# Start-up time and peak memory of zelk against node, in the same run.
#   bench/startup.sh            (needs build/zelk, node and hyperfine; /usr/bin/time for memory)
set -euo pipefail
cd "$(dirname "$0")/.."
zelk=build/zelk
hello=examples/hello.js
hyperfine -N --warmup 5 --runs 40 \
  -n 'zelk -e 0' "$zelk -e 0" -n 'node -e 0' "node -e 0" \
  -n 'zelk hello.js' "$zelk $hello" -n 'node hello.js' "node $hello"
for cmd in "$zelk -e 0" "node -e 0" "$zelk $hello" "node $hello"; do
  rss=$(/usr/bin/time -f '%M' $cmd 2>&1 >/dev/null | tail -n1)
  echo "peak RSS  $cmd: ${rss} KB"
done
