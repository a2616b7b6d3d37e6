#!/usr/bin/env bash
# Starts a test program: own-display.sh <program> [arguments...]. Every test program runs through this.
#
# A program that runs one test (--gtest_filter=<name>) gets a loopback network of its own where the
# machine allows one (a network namespace): the receivers the product opens on its default ports (UDP
# 4000) find them free however many tests, or a cockpit, run beside it.
#
# When QUARVEN_OWN_DISPLAY is 1 (ctest sets it for the suites a test program declares OWN_DISPLAY, see
# quarven_test_suites in tests/CMakeLists.txt) or an extended regular expression the test's name matches
# (by hand), it gets a private X server for its life: a test that presses real keys or reads its window back from the X
# server then runs beside the others without another test's window taking its focus or covering it.
# The private screen (QUARVEN_OWN_SCREEN, default 1280x1280x24) holds a landscape and a portrait window.
set -uo pipefail

name=""
for argument in "$@"; do
  case $argument in --gtest_filter=*) name=${argument#--gtest_filter=} ;; esac
done
# Listing the tests (at build time) and running a program by hand: as it is.
[[ -n $name ]] || exec "$@"

if [[ -z ${QUARVEN_OWN_NETWORK_UP:-} ]] && command -v unshare >/dev/null && command -v ip >/dev/null; then
  flags=(--net)
  [[ $(id -u) -eq 0 ]] || flags=(--map-root-user --net)
  if unshare "${flags[@]}" true 2>/dev/null; then
    QUARVEN_OWN_NETWORK_UP=1 exec unshare "${flags[@]}" "$0" "$@"
  fi
fi
if [[ -n ${QUARVEN_OWN_NETWORK_UP:-} ]]; then
  unset QUARVEN_OWN_NETWORK_UP
  ip link set lo up || { echo "own-display.sh: the private loopback does not come up" >&2; exit 1; }
fi

pattern=${QUARVEN_OWN_DISPLAY:-}
if [[ $pattern != 1 ]] && [[ -z $pattern || ! $name =~ $pattern ]]; then exec "$@"; fi

# Xvfb picks a free display number itself and writes it once it accepts clients. Two servers starting
# at the same instant can still reach for the same number, and the loser stops: it is started again.
errors=$(mktemp)
number=""
for attempt in 1 2 3 4 5 6 7 8; do
  coproc XSERVER { exec Xvfb -displayfd 1 -screen 0 "${QUARVEN_OWN_SCREEN:-1280x1280x24}" -nolisten tcp -noreset 2>"$errors"; }
  server=$XSERVER_PID
  if read -r -t 60 -u "${XSERVER[0]}" number && [[ $number =~ ^[0-9]+$ ]]; then break; fi
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  number=""
done
if [[ -z $number ]]; then
  echo "own-display.sh: Xvfb gave no display:" >&2
  cat "$errors" >&2
  rm -f "$errors"
  exit 1
fi
rm -f "$errors"
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT
trap 'exit 143' TERM INT
unset XAUTHORITY
DISPLAY=":$number" "$@"
