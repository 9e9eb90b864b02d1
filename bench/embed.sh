#!/usr/bin/env bash
# Embedding costs (bench/embed.cc): request/reply round trips, cross-thread messages, create+destroy time and
# memory over the cycles. No node counterpart: node has no embedding library to compare with.
#   bench/embed.sh [round trips] [cycles]     (needs scripts/build)
set -euo pipefail
cd "$(dirname "$0")/.."
ninja -C build/release zelk_embed_bench >/dev/null
build/release/zelk_embed_bench "${1:-20000}" "${2:-1000}"
