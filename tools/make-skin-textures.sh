#!/usr/bin/env bash
# Regenerates the skin's images under media/: the nine-patch panes (buttons,
# sunken panes, windows and their shadow, highlight rectangles, panel labels),
# the plain images of gradient buttons, the check mark, the icons of the button
# styles and the file browser's icons. The PNG files are committed, so building
# and running never need this script or its package: librsvg2-bin.
#
# Panes are drawn mostly in white: the skin tints them with the colour of the
# mode or style, so their greys only shade that colour. The outer share of each
# pane that the skin takes as border (its corner factor) holds the rounded
# corners. Icons are white strokes outlined in near-black, legible on the grey
# buttons of the dark mode and the white buttons of the light mode alike.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/media"
command -v rsvg-convert >/dev/null || { echo "missing rsvg-convert: apt-get install librsvg2-bin" >&2; exit 1; }
mkdir -p "$OUT"

# Colours and sizes that shape the look.
RIM="#7d8793"          # outline of button panes (multiplied with the tint)
PRESSED_RIM="#5f6873"
ICON_LINE="#ffffff"    # icon strokes ...
ICON_OUTLINE="#1c1c1c" # ... and their outline
ICON_WIDTH=5           # stroke width of icons in pixels of the 64 x 64 canvas
TICK="#1f7ae0"         # the check mark

# image NAME WIDTH HEIGHT SVG-BODY: renders the body on a WIDTH x HEIGHT canvas.
image() {
  local name="$1" w="$2" h="$3" body="$4"
  printf '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="%s" height="%s" viewBox="0 0 %s %s">%s</svg>\n' \
    "$w" "$h" "$w" "$h" "$body" |
    rsvg-convert --width "$w" --height "$h" --format png --output "$OUT/$name.png"
  echo "wrote $OUT/$name.png"
}

# pane NAME SIZE RADIUS FILL RIM RIM-WIDTH [EXTRA]: a rounded square filling
# the canvas, its rim drawn inside the edge.
pane() {
  local name="$1" s="$2" r="$3" fill="$4" rim="$5" rw="$6" extra="${7:-}"
  local half off size
  half=$(awk "BEGIN { print $rw / 2 }")
  size=$(awk "BEGIN { print $s - $rw }")
  off="$half"
  image "$name" "$s" "$s" \
    "<rect x=\"$off\" y=\"$off\" width=\"$size\" height=\"$size\" rx=\"$r\" fill=\"$fill\" stroke=\"$rim\" stroke-width=\"$rw\"/>$extra"
}

# --- Button panes (nine-patches, corner factor 0.164) ------------------------
# Resting: light top fading to a faint grey bottom. Pressed: darker, shaded
# from the top, as if pushed in. Both also serve as scroll bar handle and track.
image button_normal_bright 64 64 '
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#e4e4e4"/></linearGradient></defs>
<rect x="1" y="1" width="62" height="62" rx="9" fill="url(#g)" stroke="'"$RIM"'" stroke-width="2"/>'
image button_normal_pressed_bright 64 64 '
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#b8b8b8"/><stop offset="0.3" stop-color="#d6d6d6"/><stop offset="1" stop-color="#dedede"/></linearGradient></defs>
<rect x="1" y="1" width="62" height="62" rx="9" fill="url(#g)" stroke="'"$PRESSED_RIM"'" stroke-width="2"/>'

# --- Plain images of gradient buttons (stretched over the whole button) -------
# The vertex colours shade them; a darker last row parts list rows.
image button 32 32 '
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#e2e2e2"/></linearGradient></defs>
<rect width="32" height="32" fill="url(#g)"/><rect y="31" width="32" height="1" fill="#8c8c8c"/>'
image button_pressed 32 32 '
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#a8a8a8"/><stop offset="1" stop-color="#d0d0d0"/></linearGradient></defs>
<rect width="32" height="32" fill="url(#g)"/><rect y="31" width="32" height="1" fill="#707070"/>'

# --- Sunken panes (corner factor 0.33): edit fields, lists, check boxes -------
image sunkenPaneBg 48 48 '
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#d2d2d2"/><stop offset="0.25" stop-color="#ffffff"/></linearGradient></defs>
<rect x="1" y="1" width="46" height="46" rx="10" fill="url(#g)" stroke="#8a8a8a" stroke-width="2"/>'
pane sunkenPaneFlat 48 10 "#ffffff" "#9a9a9a" 2

# --- Highlight rectangle (corner factor 0.4): selections, active rows --------
image guiRectangle 40 40 '<rect x="0.5" y="0.5" width="39" height="39" rx="12" fill="#ffffff"/>'

# --- Windows (corner factor 0.4) ---------------------------------------------
# windowBg is tinted with the dark window colour; windowBgBright is drawn
# untinted in light mode. The shadow is dark up to its outer texels, since only
# the outermost few show beside the window.
pane windowBg 64 10 "#ffffff" "#8d99a6" 2
pane windowBgBright 64 10 "#f5f6f8" "#8a93a1" 2
image windowShadow 64 64 '
<defs><filter id="b" x="-10%" y="-10%" width="120%" height="120%"><feGaussianBlur stdDeviation="0.9"/></filter></defs>
<rect x="1.5" y="1.5" width="61" height="61" rx="7" fill="#000000" fill-opacity="0.5" filter="url(#b)"/>'

# --- Panes of the toolkit's containers (drawn untinted, one per mode) --------
pane sunkenPaneBgAlpha 40 6 "rgba(0,0,0,0.22)" "rgba(255,255,255,0.22)" 1.5
pane sunkenPaneBgAlphaLight 40 6 "rgba(255,255,255,0.55)" "rgba(90,100,115,0.55)" 1.5

# --- Panel labels and frames (tinted by the panels that draw them) -----------
pane pfdRect 40 6 "rgba(0,0,0,0.55)" "#ffffff" 2
pane pfdLabel 40 6 "#ffffff" "#000000" 2
pane pfdLabel2 40 6 "#000000" "#ffffff" 2
# The map's label box is opaque: its tint alone sets what the label's text stands on.
pane labelBg 40 8 "#ffffff" "#404040" 1.5
pane label3DBg 40 3 "#ffffff" "#303030" 1.5
pane drawing 48 6 "#ffffff" "#808080" 1.5

# --- Check mark ----------------------------------------------------------------
image tick 64 64 '
<path d="M12 34 L26 48 L52 16" fill="none" stroke="#ffffff" stroke-width="15" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M12 34 L26 48 L52 16" fill="none" stroke="'"$TICK"'" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>'

# icon NAME SHAPES: the shapes stroked in white over a wider near-black stroke.
# Shapes that must not be filled say fill="none" themselves.
icon() {
  local name="$1" shapes="$2"
  local outline=$((ICON_WIDTH + 4))
  image "$name" 64 64 "<defs><g id=\"s\">$shapes</g></defs>
<use xlink:href=\"#s\" stroke=\"$ICON_OUTLINE\" fill=\"$ICON_OUTLINE\" stroke-width=\"$outline\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>
<use xlink:href=\"#s\" stroke=\"$ICON_LINE\" fill=\"$ICON_LINE\" stroke-width=\"$ICON_WIDTH\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>"
}

N='fill="none"'

# --- Icons of the button styles ----------------------------------------------
# Sensors: a transmitting mast.
icon sensorsIcon "<circle cx=\"32\" cy=\"28\" r=\"3\"/><path d=\"M32 31 V54\" $N/>
<path d=\"M22 18 A14 14 0 0 0 22 38 M42 18 A14 14 0 0 1 42 38\" $N/>
<path d=\"M14 10 A25 25 0 0 0 14 46 M50 10 A25 25 0 0 1 50 46\" $N/>"
# Settings: a gear.
icon gearIcon "<circle cx=\"32\" cy=\"32\" r=\"14\" $N/><circle cx=\"32\" cy=\"32\" r=\"4\" $N/>
<path d=\"M32 8 V16 M32 48 V56 M8 32 H16 M48 32 H56 M15 15 L21 21 M43 43 L49 49 M15 49 L21 43 M43 21 L49 15\" $N/>"
# Altimeter: a dial with a needle.
icon altimeterIcon "<circle cx=\"32\" cy=\"32\" r=\"23\" $N/>
<path d=\"M32 13 V18 M51 32 H46 M32 51 V46 M13 32 H18\" $N/><path d=\"M32 32 L44 20\" $N/><circle cx=\"32\" cy=\"32\" r=\"2.5\"/>"
# Weather: a cloud with rain.
icon weatherIcon "<path d=\"M16 38 A8 8 0 0 1 18 22 A12 12 0 0 1 40 18 A10 10 0 0 1 48 38 Z\" $N/>
<path d=\"M22 46 L19 54 M32 46 L29 54 M42 46 L39 54\" $N/>"
# Chart download: a folded map and an arrow into it.
icon downloadChartIcon "<path d=\"M8 20 L22 14 L36 20 L50 14 V44 L36 50 L22 44 L8 50 Z\" $N/>
<path d=\"M29 6 V34 M21 27 L29 35 L37 27\" $N/>"
# Synchronisation: two arrows chasing each other round.
icon syncIcon "<path d=\"M50 28 A18 18 0 0 0 17 21 M14 36 A18 18 0 0 0 47 43\" $N/>
<path d=\"M50 16 V28 H38 M14 48 V36 H26\" $N/>"
# Logbook: a bound book with lines.
icon logbook "<path d=\"M16 8 H48 V56 H16 Z\" $N/><path d=\"M22 8 V56\" $N/><path d=\"M28 20 H42 M28 30 H42 M28 40 H38\" $N/>"
# Help: a question mark in a circle.
icon helpIcon "<circle cx=\"32\" cy=\"32\" r=\"24\" $N/><path d=\"M24 25 A8 8 0 1 1 32 33 V38\" $N/><circle cx=\"32\" cy=\"46\" r=\"2\"/>"
# Visible: an eye; hidden: the eye struck through.
EYE="<path d=\"M6 32 Q32 8 58 32 Q32 56 6 32 Z\" $N/><circle cx=\"32\" cy=\"32\" r=\"7\" $N/>"
icon eyeIcon "$EYE"
icon eyeIconCrossed "$EYE<path d=\"M12 52 L52 12\" $N/>"
# Move up and down in a list.
icon procArrowUp "<path d=\"M32 54 V12 M16 28 L32 12 L48 28\" $N/>"
icon procArrowDown "<path d=\"M32 10 V52 M16 36 L32 52 L48 36\" $N/>"
# Trim of the attitude: the aircraft seen from behind, from above and from the side, with the way it turns.
icon roll_left "<path d=\"M10 40 H54 M32 40 V34\" $N/><path d=\"M50 26 A22 22 0 0 0 14 26 M14 26 L12 16 M14 26 L24 24\" $N/>"
icon roll_right "<path d=\"M10 40 H54 M32 40 V34\" $N/><path d=\"M14 26 A22 22 0 0 1 50 26 M50 26 L52 16 M50 26 L40 24\" $N/>"
icon yaw_left "<path d=\"M32 30 V56 M18 42 H46 M26 54 H38\" $N/><path d=\"M46 20 A16 16 0 0 0 18 20 M18 20 L14 11 M18 20 L27 18\" $N/>"
icon yaw_right "<path d=\"M32 30 V56 M18 42 H46 M26 54 H38\" $N/><path d=\"M18 20 A16 16 0 0 1 46 20 M46 20 L50 11 M46 20 L37 18\" $N/>"
icon pitch_up "<path d=\"M8 44 H44 L52 36 M14 44 L10 38\" $N/><path d=\"M34 34 V8 M26 16 L34 8 L42 16\" $N/>"
icon pitch_down "<path d=\"M8 20 H44 L52 12 M14 20 L10 14\" $N/><path d=\"M34 28 V56 M26 48 L34 56 L42 48\" $N/>"
# Direct-to: a D struck through by an arrow; the second kind has a second arrow.
DIRECT="<path d=\"M14 14 V50 H24 A18 18 0 0 0 24 14 Z\" $N/>"
icon direct "$DIRECT<path d=\"M6 32 H58 M48 22 L58 32 L48 42\" $N/>"
icon direct2 "$DIRECT<path d=\"M6 24 H58 M50 16 L58 24 L50 32 M6 42 H58 M50 34 L58 42 L50 50\" $N/>"
# Procedure: a racetrack pattern with the way it is flown; the second kind twice.
TRACK="<path d=\"M20 18 H44 A14 14 0 0 1 44 46 H20 A14 14 0 0 1 20 18 Z\" $N/>"
icon proc "$TRACK<path d=\"M32 11 L40 18 L32 25\" $N/>"
icon proc2 "$TRACK<path d=\"M32 11 L40 18 L32 25 M32 39 L24 46 L32 53\" $N/>"
# Menu: three bars.
icon menu "<path d=\"M12 18 H52 M12 32 H52 M12 46 H52\" $N/>"
# Delete: a waste bin; rename: a pencil.
icon bin "<path d=\"M10 16 H54 M26 16 V9 H38 V16 M16 16 L19 56 H45 L48 16\" $N/><path d=\"M27 25 V47 M37 25 V47\" $N/>"
icon rename "<path d=\"M14 50 L16 40 L44 12 L52 20 L24 48 Z M38 18 L46 26\" $N/><path d=\"M10 56 H54\" $N/>"

# --- File browser ------------------------------------------------------------
icon ascending "<path d=\"M16 54 V12 M8 20 L16 12 L24 20\" $N/><path d=\"M32 18 H38 M32 30 H44 M32 42 H50 M32 54 H56\" $N/>"
icon descending "<path d=\"M16 10 V52 M8 44 L16 52 L24 44\" $N/><path d=\"M32 10 H56 M32 22 H50 M32 34 H44 M32 46 H38\" $N/>"
FOLDER="<path d=\"M6 16 H24 L30 22 H58 V52 H6 Z\" $N/>"
icon folder "$FOLDER"
icon mkdir "$FOLDER<path d=\"M32 28 V46 M23 37 H41\" $N/>"
icon file "<path d=\"M14 6 H38 L50 18 V58 H14 Z\" $N/><path d=\"M38 6 V18 H50\" $N/>"
