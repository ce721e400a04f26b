#!/bin/bash
# The whole suite, unit and end-to-end, in the address and undefined-behaviour sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/../.."
make asan
