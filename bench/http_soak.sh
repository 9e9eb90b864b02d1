#!/bin/sh
# A 60 s wrk soak (2 threads, 50 connections) of a small keep-alive server under zelk (or node with
# RUNTIME=node), printing the server's resident set size at 0, 20, 40 and 60 s and wrk's summary.
cd "$(dirname "$0")/.." || exit 1
RUNTIME=${RUNTIME:-build/zelk}
PORT=${PORT:-18931}
env -i PATH="$PATH" HOME="$HOME" "$RUNTIME" -e "
  require('http').createServer((req, res) => res.end('hello world')).listen($PORT, '127.0.0.1');
" &
pid=$!
sleep 1
rss() { awk '/VmRSS/{print int($2/1024) " MB"}' /proc/$pid/status; }
echo "rss 0 s: $(rss)"
wrk -t2 -c50 -d60s "http://127.0.0.1:$PORT/" > /tmp/http_soak_wrk.$$ &
wrk_pid=$!
for t in 20 40 60; do sleep 20; echo "rss $t s: $(rss)"; done
wait $wrk_pid
cat /tmp/http_soak_wrk.$$; rm -f /tmp/http_soak_wrk.$$
kill $pid
