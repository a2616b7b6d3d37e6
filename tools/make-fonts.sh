#!/usr/bin/env bash
# Regenerates the signed-distance-field fonts under media/sdff/ from the free
# fonts that Debian packages. The generated files are committed, so building,
# testing and running never need this script or its packages:
#   fonts-roboto-unhinted fonts-dejavu-core libfreetype-dev libpng-dev g++ pkg-config
#
# Each font gets its own folder with the descriptor, its one page image
# (512 x 512, distance spread 4 texels) and the licence of the font it was made from.
# The Ubuntu family is not packaged by Debian; "Ubuntu (Regular)" is made from DejaVu Sans.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/media/sdff"
BUILD="$(mktemp -d)"
trap 'rm -rf "$BUILD"' EXIT

ROBOTO=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf
DEJAVU=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
for f in "$ROBOTO" "$DEJAVU"; do
  [ -f "$f" ] || { echo "missing $f: apt-get install fonts-roboto-unhinted fonts-dejavu-core" >&2; exit 1; }
done

g++ -std=c++17 -O2 -Wall -Wextra -o "$BUILD/sdf_bmfont" "$ROOT/tools/fontgen/sdf_bmfont.cpp" \
  $(pkg-config --cflags --libs freetype2 libpng)

# make_font FOLDER NAME TTF LICENCE-FILE...
make_font() {
  local folder="$1" name="$2" ttf="$3"
  shift 3
  rm -rf "${OUT:?}/$folder"
  mkdir -p "$OUT/$folder"
  "$BUILD/sdf_bmfont" "$ttf" "$OUT/$folder" "$name" 512 4 48
  cat "$@" > "$OUT/$folder/LICENSE.txt"
}

make_font Roboto Roboto "$ROBOTO" /usr/share/doc/fonts-roboto-unhinted/copyright /usr/share/common-licenses/Apache-2.0
make_font DejaVuSans DejaVuSans "$DEJAVU" /usr/share/doc/fonts-dejavu-core/copyright

# The font list: section = the font's name in settings and layouts, "File" =
# descriptor below media/sdff/, "Regular" = fatness (distance value of the outline).
cat > "$OUT/fonts.ini" <<'EOF'
[Roboto]
File=Roboto/Roboto.fnt
Regular=0.5

[Ubuntu (Regular)]
File=DejaVuSans/DejaVuSans.fnt
Regular=0.5
EOF
echo "fonts written to $OUT"
