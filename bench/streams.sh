#!/bin/sh
# Runs bench/streams.js under node and zelk (ZELK, default build/zelk) in the same run: a 1 GB file piped
# through a Transform to /dev/null, and a 100 MB text file gzipped to /dev/null. The input files are made
# once under ${BENCH_DIR:-/tmp/zelk-bench}.
cd "$(dirname "$0")/.." || exit 1
ZELK=${ZELK:-build/zelk}
dir=${BENCH_DIR:-/tmp/zelk-bench}
mkdir -p "$dir"
[ -f "$dir/1g.bin" ] || head -c 1073741824 /dev/zero >"$dir/1g.bin"
[ -f "$dir/100m.txt" ] || seq -f 'line %.0f of a log that repeats itself with small changes' 1 3000000 | head -c 104857600 >"$dir/100m.txt"
for run in 1 2; do
  echo "== node $(node --version) (run $run)"
  env -i PATH="$PATH" HOME="$HOME" node bench/streams.js transform "$dir/1g.bin"
  env -i PATH="$PATH" HOME="$HOME" node bench/streams.js gzip "$dir/100m.txt"
  echo "== zelk ($ZELK) (run $run)"
  env -i PATH="$PATH" HOME="$HOME" "$ZELK" bench/streams.js transform "$dir/1g.bin"
  env -i PATH="$PATH" HOME="$HOME" "$ZELK" bench/streams.js gzip "$dir/100m.txt"
done
