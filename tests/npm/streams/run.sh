#!/usr/bin/env bash
# Optional group (not part of scripts/test; needs npm and the package registry): popular packages built on
# streams, readline and terminals, installed with npm into a scratch folder outside the repository and run
# with node and with zelk. Each script's output (and exit code) is compared; the prompt kits also run in a
# pseudo-terminal with typed keys (pty_drive.py), where every byte drawn is compared.
#   tests/npm/streams/run.sh [path/to/zelk]
# Prints SAME or DIFF per script; exits 1 when a script outside KNOWN_DIFFERENT differs.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zelk=$(realpath "${1:-$here/../../../build/zelk}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$here"/*.js "$here"/*.mjs "$here/pty_drive.py" "$scratch/"
cd "$scratch"
npm init -y >/dev/null
npm install --no-audit --no-fund --silent csv-parse@7.0.3 csv-stringify@6.9.0 winston@3.19.0 commander@14.0.3 \
  chalk@5.6.2 ora@9.4.1 split2@4.2.0 through2@5.0.14 yargs@18.2.1 JSONStream@1.3.5 readable-stream@4.8.0 \
  concat-stream@2.0.0 pump@3.0.4 duplexify@4.1.3 get-stream@9.0.1 cli-progress@3.12.0 inquirer@14.3.2 \
  @inquirer/prompts@8.8.2 prompts@2.4.2 enquirer@2.4.1 @clack/prompts@1.9.0 ndjson@2.0.0 byline@5.0.0 \
  pino@10.4.0 tar@7.5.24 archiver@8.0.0 express@5.3.0 >/dev/null || exit 1

# Known differences, with their causes (see the scripts):
#   pino.js        needs worker_threads
#   tar.js, archiver.mjs, express.js   need zlib
#   ndjson.js      byline builds lines with new Buffer(string, encoding), which gives an empty buffer
#   inquirer.mjs, clack.mjs (piped input)   node reports the rejection made in an 'exit' listener / exits
#                  with 13 for a top-level await that never settles; zelk exits 0 silently
KNOWN_DIFFERENT=" pino.js tar.js archiver.mjs express.js ndjson.js inquirer.mjs clack.mjs "

failed=0
compare() {
  local name=$1 node_out=$2 zelk_out=$3
  if [ "$node_out" == "$zelk_out" ]; then
    echo "SAME $name"
  else
    echo "DIFF $name"
    case "$KNOWN_DIFFERENT" in *" ${name#pty:} "*) ;; *) failed=1; diff <(echo "$node_out") <(echo "$zelk_out") | head -10 ;; esac
  fi
}
run() {
  local rt=$1 script=$2
  printf 'ann\n42\ny\n' | env -i PATH="$PATH" HOME="$HOME" timeout 30 "$rt" "$script" 2>&1
  echo "exit $?"
}
for script in *.js *.mjs; do
  compare "$script" "$(run node "$script")" "$(run "$zelk" "$script")"
done
keys='["a", "n", "n", "\u007f", "x", "\r", "4", "2", "\r", "y", "\r"]'
for script in inquirer_legacy.js inquirer.mjs prompts.js enquirer.js clack.mjs readline_q.js; do
  a=$(env -i PATH="$PATH" HOME="$HOME" TERM=xterm python3 pty_drive.py "$keys" node "$script")
  b=$(env -i PATH="$PATH" HOME="$HOME" TERM=xterm python3 pty_drive.py "$keys" "$zelk" "$script")
  compare "pty:$script" "$a" "$b"
done
exit $failed
