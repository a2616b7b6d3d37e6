#!/usr/bin/env bash
# Installs the real elevation tiles of the demo flight (scripts/demo/terrain/) into the terrain folder of
# the "Terrain" storage location of an application home (its data/data.ini names it) as leaf tiles of the
# terrain tree, once: a home that holds their leaves already is left as it is. The home's quarven-terrain
# imports them; a tile that cannot be imported is named by the tool and the demo runs without it.
# Usage: scripts/demo/install-terrain.sh <application home>
set -euo pipefail
cd "$(dirname "$0")/../.."
APP_HOME=$1
source scripts/demo/storage-location.sh
TERRAIN_DIR="$(storage_location "$APP_HOME" Terrain)/.Quarven/Terrain"
mkdir -p "$TERRAIN_DIR"
declare -A DEMO_TERRAIN_LEAVES=([N46E010]=27869 [N46E011]=27870 [N47E010]=27863 [N47E011]=27864 [N47E012]=27873)
DEMO_TERRAIN_NEW=()
for tile in "${!DEMO_TERRAIN_LEAVES[@]}"; do
  [ -f "$TERRAIN_DIR/${DEMO_TERRAIN_LEAVES[$tile]}.terr" ] || DEMO_TERRAIN_NEW+=("scripts/demo/terrain/$tile.hgt.gz")
done
if [ ${#DEMO_TERRAIN_NEW[@]} -gt 0 ]; then
  "$APP_HOME/quarven-terrain" import "${DEMO_TERRAIN_NEW[@]}" "$TERRAIN_DIR" ||
    echo "install-terrain.sh: not every demo terrain tile was imported; the demo runs without the missing ones" >&2
fi
