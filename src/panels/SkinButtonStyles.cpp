// The named button styles. The order of definition fixes each style's index,
// which buttons carry as their element id: append new styles at the end.
#include "panels/Skin.h"

#include <utility>

using namespace irr;
using video::SColor;

namespace {

// The same colour in all four places.
struct Solid {
    // Textured buttons are tinted with colors[0] alone, while Gradient ones hand all four to the
    // drawer, so equal entries give an even pane in either kind.
    explicit Solid(u32 c) : colors{SColor(c), SColor(c), SColor(c), SColor(c)} {}
    SColor colors[4];
};

// White at top-left and bottom-right, c at the other two corners.
struct Row {
    // Entries 0 and 3 stay white and 1 and 2 take c, so Row(0xff6464ff) runs from white through
    // blue back to white along one diagonal.
    explicit Row(u32 c) : colors{SColor(0xffffffff), SColor(c), SColor(c), SColor(0xffffffff)} {}
    // Same corner order with both colours chosen: outer goes to entries 0 and 3, inner to 1 and 2.
    Row(u32 outer, u32 inner) : colors{SColor(outer), SColor(inner), SColor(inner), SColor(outer)} {}
    SColor colors[4];
};

// Text colours are passed by address so that null can mean "none given"; these two are named
// constants to have an address to pass.
const SColor black(0xff000000);
const SColor white(0xffffffff);

// Builds a style whose button image is tinted with one colour. With text left null the style asks
// for no text colour, and a button drawn with it keeps its own font. A disabled button shows each
// channel halved: 0xff48a4ff becomes 0xff24527f.
ButtonStyle textured(u32 color, const SColor* text = nullptr, TextureOnDemand icon = nullptr) {
    const Solid solid(color);
    return ButtonStyle(ButtonStyle::Textured, solid.colors, std::move(icon), text);
}

// Expects colors to point at four entries. The callers below pass the array of a temporary Row or
// Solid, which lives until the end of the full expression, long enough for this call but not to be
// kept in a variable.
ButtonStyle gradient(const SColor* colors, const SColor* text = nullptr, TextureOnDemand icon = nullptr) {
    return ButtonStyle(ButtonStyle::Gradient, colors, std::move(icon), text);
}

}  // namespace

// Fills the table that lookOf() indexes with an element's id. An id beyond its end falls back to
// the standard style, so moving or removing a call raises no error: buttons just turn up in
// another look.
void Skin::addStandardButtonStyles() {
    // Dark goes first because drawing picks the entry with the skin's mode as index; swapped
    // arguments would show each look in the wrong mode.
    const auto pair = [](const ButtonStyle& dark, const ButtonStyle& light) {
        return std::array<ButtonStyle, 2>{dark, light};
    };
    // Rows default to black text, since two of their corners are white whatever c is.
    const auto row = [](u32 c, const SColor* text = &black) { return gradient(Row(c).colors, text); };
    // Has no default text colour: one colour fills the whole row, so each caller picks the text
    // that reads on it, black on cyan, white on the dark 0xff2a4053.
    const auto solidRow = [](u32 c, const SColor* text) { return gradient(Solid(c).colors, text); };

    // Only the dark entry asks for black text. When the mode switches to light, applyTextColor()
    // sees no colour there and puts the button's own font back.
    addButtonStyle("blueVis", pair(textured(0xff48a4ff, &black), textured(0xffdae6fb)));
    addButtonStyle("blueRow", row(0xff6464ff));
    addButtonStyle("blueNormal", textured(0xff388fff));
    // Ok and Cancel of every form: in dark mode blue and red deep enough for
    // the white text to stand out 4.5 : 1 (black text on the light ones).
    addButtonStyle("confirmation", pair(textured(0xff2c72cc), textured(0xff7ab4ff)));
    addButtonStyle("greenNormal", pair(textured(0xff5cb700), textured(0xff83ff05)));
    addButtonStyle("greenRow", row(0xff00ff00));
    addButtonStyle("redNormal", pair(textured(0xffff2d1c), textured(0xffff7166)));
    addButtonStyle("cancellation", pair(textured(0xffd82617), textured(0xffff7166)));
    addButtonStyle("redRow", row(0xffff2d1c));
    addButtonStyle("yellowVis", textured(0xffe3e336, &black));
    addButtonStyle("yellowRow", row(0xffe3e336));
    addButtonStyle("magentaVis", textured(0xffff00ff, &black));
    addButtonStyle("magentaRow", row(0xffff00ff));
    addButtonStyle("brownVis", textured(0xffaf9240, &black));
    addButtonStyle("brownRow", row(0xffaf9240));
    // A second yellow pair replaces the first by name; the first stays reachable by index.
    addButtonStyle("yellowVis", textured(0xffffff00, &black));
    addButtonStyle("yellowRow", row(0xffffff00));
    addButtonStyle("orangeVis", textured(0xffff8000, &black));
    addButtonStyle("orangeRow", row(0xffff8000));
    addButtonStyle("cyanVis", textured(0xff00ffff, &black));
    addButtonStyle("cyanRow", solidRow(0xff00ffff, &black));
    addButtonStyle("greyRow", solidRow(0xffffffff, &black));
    // The white text belongs to the darker grey; the light entry leaves the text colour to the
    // button's font.
    addButtonStyle("greyVis", pair(textured(0xff808080, &white), textured(0xffc8c8c8)));
    addButtonStyle("stdVis", pair(textured(0xff40607d, &white), textured(0xffffffff)));
    addButtonStyle("stdRow", solidRow(0xff2a4053, &white));
    // Black text: the white pane stays white in dark mode too.
    addButtonStyle("lightNormal", textured(0xffffffff, &black));
    addButtonStyle("stdNormal", pair(textured(0xff606060), textured(0xffffffff)));

    // For buttons that differ only in their picture: the panes match stdNormal in both modes, so
    // these sit beside plain buttons without standing out. The lambda adds the style at once, so
    // the order of the calls below counts for the indices too.
    const auto iconStyle = [&](const char* name, const char* file) {
        // One handle is made per file and given to both modes, so the icon stays the same when the
        // mode changes.
        const TextureOnDemand icon = textureOnDemand(file);
        addButtonStyle(name, pair(textured(0xff606060, nullptr, icon), textured(0xffffffff, nullptr, icon)));
    };
    iconStyle("sensorsNormal", "media/sensorsIcon.png");
    iconStyle("gearNormal", "media/gearIcon.png");
    iconStyle("altimeterNormal", "media/altimeterIcon.png");
    iconStyle("weatherNormal", "media/weatherIcon.png");
    iconStyle("downloadChartNormal", "media/downloadChartIcon.png");
    iconStyle("syncNormal", "media/syncIcon.png");
    iconStyle("logbookNormal", "media/logbook.png");
    iconStyle("helpNormal", "media/helpIcon.png");
    iconStyle("eyeNormal", "media/eyeIcon.png");
    iconStyle("eyeCrossedNormal", "media/eyeIconCrossed.png");
    iconStyle("upNormal", "media/procArrowUp.png");
    iconStyle("downNormal", "media/procArrowDown.png");
    iconStyle("roll_leftNormal", "media/roll_left.png");
    iconStyle("roll_rightNormal", "media/roll_right.png");
    iconStyle("yaw_leftNormal", "media/yaw_left.png");
    iconStyle("yaw_rightNormal", "media/yaw_right.png");
    iconStyle("pitch_upNormal", "media/pitch_up.png");
    iconStyle("pitch_downNormal", "media/pitch_down.png");

    // Made once up here because the row styles further down use direct and proc again.
    const TextureOnDemand direct = textureOnDemand("media/direct.png");
    const TextureOnDemand proc = textureOnDemand("media/proc.png");
    const TextureOnDemand direct2 = textureOnDemand("media/direct2.png");
    const TextureOnDemand proc2 = textureOnDemand("media/proc2.png");
    addButtonStyle("directNormal", textured(0xffff00ff, nullptr, direct));
    addButtonStyle("procNormal", textured(0xffff00ff, nullptr, proc));
    addButtonStyle("direct2Normal", textured(0xffff00ff, nullptr, direct2));
    addButtonStyle("proc2Normal", textured(0xffff00ff, nullptr, proc2));
    addButtonStyle("intermediateNormal", textured(0xffff00ff, &black));

    // Rows are light in both modes: black text, as on the other rows.
    const TextureOnDemand menu = textureOnDemand("media/menu.png");
    addButtonStyle("directRow", gradient(Row(0xffff00ff).colors, &black, direct));
    addButtonStyle("procRow", gradient(Row(0xffff00ff).colors, &black, proc));
    addButtonStyle("procStdRow", gradient(Solid(0xffa9a9a9).colors, &black, proc));
    // Grey at entries 0 and 3, brown at 1 and 2; the only row here with neither white corners nor
    // a single colour.
    addButtonStyle("menuRow", gradient(Row(0xffa9a9a9, 0xffaf9240).colors, &black, menu));
    addButtonStyle("menuStdRow", gradient(Solid(0xffa9a9a9).colors, &black, menu));

    // The leading 0x80 is the alpha, 128 of 255, so what lies behind the button shows through
    // about half. Disabling it darkens the grey but keeps that alpha.
    addButtonStyle("binTransparent", textured(0x80808080, &white, textureOnDemand("media/bin.png")));
    addButtonStyle("renameTransparent", textured(0x80808080, &white, textureOnDemand("media/rename.png")));
}
