#!/bin/sh
# A 1 GiB (BYTES) upload into a counting handler under node and zelk in the same run; the client is node.
cd "$(dirname "$0")/.." || exit 1
ZELK=${ZELK:-build/zelk}
BYTES=${BYTES:-1073741824}
PORT=${PORT:-18941}
for rt in node "$ZELK"; do
  echo "== server: $rt"
  env -i PATH="$PATH" HOME="$HOME" "$rt" bench/http_upload.js server $PORT &
  pid=$!
  sleep 1
  env -i PATH="$PATH" HOME="$HOME" node bench/http_upload.js client $PORT "$BYTES"
  wait $pid
done
