#!/bin/bash
# Picture mode in real terminals, required: here a terminal that is missing fails instead of being skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null
start=$(date +%s)
FLUFFYSCAN_TERMINALS_REQUIRED=1 ctest --preset default -L terminals
echo "terminals: $(($(date +%s) - start)) s"
