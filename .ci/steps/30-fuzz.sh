#!/bin/bash
# Fuzzing. The gate: every target runs its seed corpus and the inputs that once failed (fuzz/regressions/),
# in the fuzz build (clang, ASan, UBSan), which gives the same verdict on every run. Then each target is
# fuzzed for FUZZ_SECONDS (20) from its seeds: what that finds is reported with its input and seed, but does
# not fail the step, since whether a short run finds something is luck.
set -euo pipefail
cd "$(dirname "$0")/../.."
echo "--- replay of the seeds and regressions (the gate)"
bash fuzz/run.sh --replay
echo "--- new fuzzing, ${FUZZ_SECONDS:-20} s each (reported only)"
bash fuzz/run.sh --report "${FUZZ_SECONDS:-20}"
