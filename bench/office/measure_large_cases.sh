#!/usr/bin/env bash
# Measures the office host's read budget and linear paths on the cases of
# make_large_cases.py: time and peak memory of office_roundtrip (open, lay
# out, type, save, reopen) per case, on an optimised build.
#   measure_large_cases.sh <office_roundtrip> <case folder> [case ...]
# Each run is capped at $TIMEOUT seconds (300) and 6 GiB; cores 2-7 as CI's timing asks.
set -uo pipefail
tool=$1; folder=$2; shift 2
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=($(cd "$folder" && ls *.docx *.xlsx | grep -v '^saved-'))
printf '%-38s %8s %8s %9s  %s\n' case wall cpu_s peak_MiB outcome
for name in "${cases[@]}"; do
  log=$(mktemp)
  ( ulimit -v $((6 << 20)); timeout "${TIMEOUT:-300}" taskset -c 2-7 /usr/bin/time -v "$tool" "$folder/$name" ) >"$log.out" 2>"$log"
  status=$?
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$log")
  cpu=$(awk -F': ' '/User time|System time/ {t += $2} END {printf "%.1f", t}' "$log")
  peak=$(awk -F': ' '/Maximum resident set size/ {printf "%.0f", $2 / 1024}' "$log")
  outcome=$(grep -m1 '^refused' "$log.out" | cut -c1-90)
  [ -n "$outcome" ] || outcome=$([ $status -eq 0 ] && echo "opened, saved, reopened" || echo "status $status")
  [ $status -eq 124 ] && outcome="not done after ${TIMEOUT:-300} s"
  printf '%-38s %8s %8s %9s  %s\n' "$name" "$seconds" "$cpu" "$peak" "$outcome"
  rm -f "$log" "$log.out"
done
