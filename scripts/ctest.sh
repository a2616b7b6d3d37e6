#!/usr/bin/env bash
# Runs every test of a build folder: ctest.sh <build folder> <parallel jobs>.
set -uo pipefail
BUILD_DIR=$1
JOBS=$2
# Tests that press real keys or read the program's window back from the X server need the display to
# themselves: another test's window can take the input focus or cover the window being read. They run
# one at a time after the others.
ALONE='^(RealKeysTest|TextEntryClicksTest|UpdatedConfigurationProgram|CockpitEndToEnd|ManualClicksTest|DriverClicksTest|SettingsFormClicksTest|WelcomeBoxClicksTest|PanelSetupClicksTest|SensorChooserClicksTest|SensorSetupClicksTest|LoadSaveDialogClicksTest|FileBrowserClicksTest|Map2DClicksTest|Map2DClicksAirspaceTest|PresetClicksTest)\.'

# run <ctest selection>...: a failed test runs once more, alone. The leak checker's tracer itself now
# and then crashes at the exit of a drawing test that passed ("Tracer caught signal 11"): a real
# failure fails again; the first failures stay in the log above for a look.
run() {
  if ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 300 "$@"; then return 0; fi
  echo "ctest.sh: running the failed tests once more" >&2
  ctest --test-dir "$BUILD_DIR" --output-on-failure --rerun-failed --timeout 300
}
status=0
run -j "$JOBS" -E "$ALONE" || status=1
run -j 1 -R "$ALONE" || status=1
exit $status
