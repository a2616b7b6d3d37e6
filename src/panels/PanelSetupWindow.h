// The elements of the panel setup window, laid out for one screen size. The
// panel manager builds them hidden with every screen set-up and removes them
// with the next one; the window is a top-level element owning all the others.
#pragma once

#include <irrTypes.h>

namespace irr {
namespace gui {
class IGUIButton; class IGUIEnvironment; class IGUIFont; class IGUIListBox; class IGUIStaticText; class IGUIWindow;
}
}

struct PanelSetupWindow {
    // W x H screen, b the recommended button height; the style ids go to "Cancel" and "Ok".
    PanelSetupWindow(irr::gui::IGUIEnvironment* env, int W, int H, int b, irr::s32 cancelStyle, irr::s32 okStyle);
    // Removes the window with all its elements.
    void remove();
    // Where the page label or PageDwn is narrower than its text in the font
    // (a narrow screen in portrait), the label takes the middle of its row at
    // its text's width, and PageDwn and PageUp share theirs by their texts'
    // widths; otherwise every element keeps its place. The panel font comes
    // after the window is built: the manager asks again when it opens it.
    void fitTexts(irr::gui::IGUIFont* font);

    int width = 0;   // of the window; it spans the screen's height
    int height = 0;  // of the screen
    int screenWidth = 0;
    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIStaticText* kindsTitle = nullptr;
    irr::gui::IGUIListBox* kinds = nullptr;
    irr::gui::IGUIButton* add = nullptr;
    irr::gui::IGUIButton* previousPage = nullptr;
    irr::gui::IGUIStaticText* pageLabel = nullptr;
    irr::gui::IGUIButton* nextPage = nullptr;
    irr::gui::IGUIStaticText* pagePanelsTitle = nullptr;
    irr::gui::IGUIListBox* pagePanels = nullptr;
    irr::gui::IGUIButton* pageDown = nullptr;
    irr::gui::IGUIButton* pageUp = nullptr;
    irr::gui::IGUIButton* moveToTop = nullptr;
    irr::gui::IGUIButton* removePanel = nullptr;
    irr::gui::IGUIButton* edit = nullptr;
    irr::gui::IGUIButton* cancel = nullptr;
    irr::gui::IGUIButton* help = nullptr;
    irr::gui::IGUIButton* ok = nullptr;
};
