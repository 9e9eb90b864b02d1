#!/usr/bin/env bash
# Socket throughput of zelk against node, in the same run: TCP echo under load and https GETs of 1 MB.
#   bench/net.sh [path/to/zelk] [scale]       (default build/zelk, scale 1)
set -euo pipefail
cd "$(dirname "$0")/.."
zelk=${1:-build/zelk}
scale=${2:-1}
certs=$(mktemp -d)
trap 'rm -rf "$certs"' EXIT
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$certs/key.pem" \
  -out "$certs/cert.pem" -days 2 -subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1 2>/dev/null
echo "== zelk ($zelk)"
env -i PATH="$PATH" HOME="$HOME" "$zelk" bench/net.js "$scale" "$certs"
echo "== node $(node --version)"
env -i PATH="$PATH" HOME="$HOME" node bench/net.js "$scale" "$certs"
