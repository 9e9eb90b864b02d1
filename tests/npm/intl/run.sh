#!/usr/bin/env bash
# Optional group (not part of scripts/test; needs npm and the package registry): string-width, wrap-ansi
# and a yargs command-line program, installed with npm into a scratch folder outside the repository, run
# with node and with zelk; the outputs must be the same.
#   tests/npm/intl/run.sh [path/to/zelk]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zelk=$(realpath "${1:-$here/../../../build/zelk}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$here/width.mjs" "$here/cli.js" "$scratch/"
cd "$scratch"
npm init -y >/dev/null
npm install --no-audit --no-fund --silent string-width@7.2.0 wrap-ansi@9.0.2 yargs@17.7.3 >/dev/null
# yargs refuses to load below its minimum Node.js version, which it reads from process.version; zelk's
# process.version is its own version, so the check is relaxed for both runtimes alike.
fixtures() {
  local rt=$1
  env -i PATH="$PATH" HOME="$HOME" YARGS_MIN_NODE_VERSION=0 "$rt" width.mjs
  env -i PATH="$PATH" HOME="$HOME" YARGS_MIN_NODE_VERSION=0 "$rt" cli.js hello World --loud -t 3
  env -i PATH="$PATH" HOME="$HOME" YARGS_MIN_NODE_VERSION=0 "$rt" cli.js --help
  env -i PATH="$PATH" HOME="$HOME" YARGS_MIN_NODE_VERSION=0 "$rt" cli.js hello 2>&1 || echo "exit $?"
  env -i PATH="$PATH" HOME="$HOME" YARGS_MIN_NODE_VERSION=0 "$rt" cli.js nope 2>&1 || echo "exit $?"
}
fixtures node >node.out
fixtures "$zelk" >zelk.out
if diff -u node.out zelk.out; then
  echo "npm intl fixtures: zelk matches node ($(wc -l <node.out) lines)"
else
  echo "npm intl fixtures: outputs differ" >&2
  exit 1
fi
