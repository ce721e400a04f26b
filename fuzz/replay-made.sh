#!/bin/sh
# Replays a fuzz target over its kept inputs plus the seeds its maker writes at test time.
# usage: replay-made.sh MAKER OUTDIR TARGET [INPUT...]
set -e
maker=$1 out=$2 target=$3
shift 3
python3 "$maker" "$out"
exec "$target" "$@" "$out"/*
