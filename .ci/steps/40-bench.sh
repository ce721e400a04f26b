#!/bin/bash
# The benchmark in its short mode: it must keep working; its figures gate nothing here.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash bench/run.sh --quick
bash bench/picture.sh --rounds 5
bash bench/check.sh --quick
bash bench/colors.sh --quick
bash bench/dconf.sh --rounds 1
