#!/usr/bin/env bash
# Runs every test of a build folder: ctest.sh <build folder> <parallel jobs>.
set -uo pipefail
BUILD_DIR=$1
JOBS=$2
# Tests that press real keys or read the program's window back from the X server need the display to
# themselves: another test's window can take the input focus or cover the window being read. They run
# one at a time after the others.
ALONE='^(RealKeysTest|TextEntryClicksTest|UpdatedConfigurationProgram|CockpitEndToEnd|ForwardingEndToEnd|LogReplayEndToEnd|ManualClicksTest|DriverClicksTest|SettingsFormClicksTest|WelcomeBoxClicksTest|PanelSetupClicksTest|SensorChooserClicksTest|SensorSetupClicksTest|LoadSaveDialogClicksTest|FileBrowserClicksTest|Map2DClicksTest|Map2DClicksAirspaceTest|PresetClicksTest|InputDeviceClicksTest|CockpitClicksTest|CockpitDirectToTest|CockpitLevilTest|CockpitMenuTest|BluetoothDeviceClicksTest|HotspotClicksTest|GDL90CalibrationClicksTest|FlightGearEndToEnd|XPlaneEndToEnd|SavedPlansEndToEnd|ProceduresDialogScreensTest|CockpitDozOzeTest|ProcedureSetupsClicksTest|CockpitProcedureSetupsTest|CockpitGliderPageTest|FusionSettingsClicksTest|SourceChooserClicksTest|InternalSensorsCockpitTest|InstallationCalibrationClicksTest|ReplayedSensorsClicksTest)\.'

# run <ctest selection>...: a failed test runs once more, alone, so that a test disturbed by the load of
# its neighbours does not fail the run; a real failure fails again, and the first failures stay in the
# log above for a look. A test that only the second run passes is flaky: it is named at the end.
FLAKY=()
run() {
  if ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 300 "$@"; then return 0; fi
  # By name: ctest's own --rerun-failed goes by test number, and the numbers of discovered tests are not
  # stable between two runs, so it once re-ran a different test and reported the failure as passed.
  local failed="$BUILD_DIR/Testing/Temporary/LastTestsFailed.log"
  if [[ ! -s $failed ]]; then return 1; fi
  local first names
  first=$(cut -d: -f2- "$failed")
  names=$(sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$first" | paste -sd'|')
  echo "ctest.sh: running the failed tests once more: $(paste -sd' ' <<<"$first")" >&2
  local status=0 again=""
  ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 300 --no-tests=error -R "^($names)\$" || status=1
  # The log now holds what the second run failed; the other tests were rescued by it.
  if [[ $status -ne 0 && -s $failed ]]; then again=$(cut -d: -f2- "$failed"); fi
  local name
  while IFS= read -r name; do
    if [[ -n $name ]] && ! grep -qxF -- "$name" <<<"$again"; then FLAKY+=("$name"); fi
  done <<<"$first"
  return $status
}
status=0
run -j "$JOBS" -E "$ALONE" || status=1
run -j 1 -R "$ALONE" || status=1
# Not hidden under the second run's "100% tests passed": a test that needs a second chance is a fault
# of its own (a race, a clock, a shared resource) and wants a look.
if ((${#FLAKY[@]})); then
  echo "ctest.sh: ${#FLAKY[@]} flaky test(s): failed, then passed when run again alone:"
  printf 'ctest.sh:   %s\n' "${FLAKY[@]}"
fi
exit $status
