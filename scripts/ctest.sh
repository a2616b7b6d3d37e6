#!/usr/bin/env bash
# Runs every test of a build folder: ctest.sh <build folder> <parallel jobs>.
set -uo pipefail
BUILD_DIR=$1
JOBS=$2
# Tests that press real keys or read the program's window back from the X server need the display to
# themselves: another test's window can take the input focus or cover the window being read. They run
# one at a time after the others.
ALONE='^(RealKeysTest|TextEntryClicksTest|UpdatedConfigurationProgram|CockpitEndToEnd|LogReplayEndToEnd|ManualClicksTest|DriverClicksTest|SettingsFormClicksTest|WelcomeBoxClicksTest|PanelSetupClicksTest|SensorChooserClicksTest|SensorSetupClicksTest|LoadSaveDialogClicksTest|FileBrowserClicksTest|Map2DClicksTest|Map2DClicksAirspaceTest|PresetClicksTest|CockpitClicksTest|CockpitMenuTest)\.'

# run <ctest selection>...: a failed test runs once more, alone, so that a test disturbed by the load of
# its neighbours does not fail the run; a real failure fails again, and the first failures stay in the
# log above for a look.
run() {
  if ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 300 "$@"; then return 0; fi
  # By name: ctest's own --rerun-failed goes by test number, and the numbers of discovered tests are not
  # stable between two runs, so it once re-ran a different test and reported the failure as passed.
  local failed="$BUILD_DIR/Testing/Temporary/LastTestsFailed.log"
  if [[ ! -s $failed ]]; then return 1; fi
  local names
  names=$(cut -d: -f2- "$failed" | sed 's/[][\\.^$*+?(){}|]/\\&/g' | paste -sd'|')
  echo "ctest.sh: running the failed tests once more: $(cut -d: -f2- "$failed" | paste -sd' ')" >&2
  ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 300 --no-tests=error -R "^($names)\$"
}
status=0
run -j "$JOBS" -E "$ALONE" || status=1
run -j 1 -R "$ALONE" || status=1
exit $status
