#!/usr/bin/env bash
# Runs a command and says what share of the given processors' time stayed idle while it ran, to find
# the phases of the test command that leave processors unused:
#   tools/idle-share.sh <processors, e.g. 0,1 or 0-1> <command> [arguments...]
# The command's exit status is kept. The line "idle-share: ..." goes to standard error.
set -uo pipefail
if (($# < 2)); then
  echo "usage: $0 <processors> <command> [arguments...]" >&2
  exit 2
fi
spec=$1
shift
cpus=()
IFS=, read -r -a parts <<<"$spec"
for part in "${parts[@]}"; do
  if [[ $part =~ ^([0-9]+)-([0-9]+)$ ]]; then
    for ((c = BASH_REMATCH[1]; c <= BASH_REMATCH[2]; c++)); do cpus+=("$c"); done
  elif [[ $part =~ ^[0-9]+$ ]]; then
    cpus+=("$part")
  else
    echo "idle-share: not a processor list: $spec" >&2
    exit 2
  fi
done
# sample: "<idle> <total>" jiffies of the processors, summed (idle and iowait count as idle).
sample() {
  awk -v list="${cpus[*]}" '
    BEGIN { n = split(list, want, " "); for (i = 1; i <= n; i++) keep["cpu" want[i]] = 1 }
    ($1 in keep) { found++; for (i = 2; i <= NF; i++) total += $i; idle += $5 + $6 }
    END { if (found != n) exit 1; printf "%d %d\n", idle, total }' /proc/stat
}
if ! before=$(sample); then
  echo "idle-share: no such processor among ${cpus[*]}" >&2
  exit 2
fi
began=$SECONDS
"$@"
status=$?
after=$(sample)
read -r idle0 total0 <<<"$before"
read -r idle1 total1 <<<"$after"
awk -v i=$((idle1 - idle0)) -v t=$((total1 - total0)) -v s=$((SECONDS - began)) -v c="$spec" \
  'BEGIN { printf "idle-share: processors %s idle %.1f%% of %d s\n", c, (t > 0 ? 100 * i / t : 0), s }' >&2
exit $status
