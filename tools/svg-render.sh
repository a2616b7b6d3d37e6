# Sourced by the image scripts in tools/: sets ROOT (the source tree) and OUT
# (its media/), checks for rsvg-convert (librsvg2-bin) and defines image.
# The scripts set their own shell options (set -euo pipefail).

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/media"
command -v rsvg-convert >/dev/null || { echo "missing rsvg-convert: apt-get install librsvg2-bin" >&2; exit 1; }
mkdir -p "$OUT"

# image NAME WIDTH HEIGHT SVG-BODY: renders the body on a WIDTH x HEIGHT canvas to $OUT/NAME.png.
image() {
  local name="$1" w="$2" h="$3" body="$4"
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">%s</svg>\n' \
    "$w" "$h" "$w" "$h" "$body" |
    rsvg-convert --width "$w" --height "$h" --format png --output "$OUT/$name.png"
}

# icon NAME SVG-BODY: renders the body on an ICON_SIZE x ICON_SIZE canvas and says so.
icon() {
  image "$1" "$ICON_SIZE" "$ICON_SIZE" "$2"
  echo "wrote $OUT/$1.png"
}
