#!/usr/bin/env bash
# Installs the demo chart package (real airports, VORs and NDBs around the demo flight) into the chart
# folder of the "Data" storage location of an application home (its data/data.ini names it), marked dirty
# so that the cockpit builds its index itself. A changed package in the repository replaces the
# installed one the same way. The package's information file (data/Packages/DataDemoAlps.ini) says it is
# installed, so the cockpit starts without its first-run chooser; one that is there already stays. Usage: scripts/demo/install-charts.sh <application home>
set -euo pipefail
cd "$(dirname "$0")/../.."
APP_HOME=$1
source scripts/demo/storage-location.sh
CHART_DATA="$(storage_location "$APP_HOME" Data)/.Quarven/ChartData"
if ! cmp -s scripts/demo/charts/Elements.dat "$CHART_DATA/DemoAlps/Elements.dat"; then
  mkdir -p "$CHART_DATA/DemoAlps"
  cp scripts/demo/charts/Elements.dat "$CHART_DATA/DemoAlps/Elements.dat"
  cp scripts/demo/charts/DemoAlps.sci "$CHART_DATA/DemoAlps.sci"
  printf 'dirty = 1\n' > "$CHART_DATA/DemoAlps/dirty.ini"
fi
if [ ! -e "$APP_HOME/data/Packages/DataDemoAlps.ini" ]; then
  mkdir -p "$APP_HOME/data/Packages"
  cp scripts/demo/DataDemoAlps.ini "$APP_HOME/data/Packages/DataDemoAlps.ini"
fi
