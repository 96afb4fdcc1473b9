#!/usr/bin/env bash
# The man page renders without a single warning from groff (all warnings on).
#   man_test.sh MAN_PAGE
command -v groff >/dev/null || { echo "groff missing: skipped"; exit 77; }
out=$(groff -man -ww -z "${1:?man page}" 2>&1)
[ -z "$out" ] || { echo "$out"; exit 1; }
echo "ok   no warning from groff -man -ww"
