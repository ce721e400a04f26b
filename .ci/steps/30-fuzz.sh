#!/bin/bash
# A short run of every fuzz target; any crash or broken property fails the step.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash fuzz/run.sh "${FUZZ_SECONDS:-20}"
