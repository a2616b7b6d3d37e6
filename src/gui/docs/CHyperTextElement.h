// The GUI element that shows one HTI document in a sunken pane, scrolls it by
// dragging and optionally carries a row of five buttons: back, forward, zoom in,
// zoom out and zoom reset. Used as the manual of the panel shell (pages opened by
// name) and as the text view of generated information texts.
#pragma once

#include "gui/docs/Document.h"
#include "gui/docs/Style.h"
#include "gui/draw/TextDrawRecorder.h"

#include <IGUIElement.h>

#include <string>
#include <vector>

namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIButton; }
}
class FlexibleFont;

class CHyperTextElement : public irr::gui::IGUIElement {
public:
    // From a page file in workingDir. A button row height below 1 means no buttons.
    CHyperTextElement(irr::IrrlichtDevice* device, const irr::core::rect<irr::s32>& rectangle,
                      const std::string& fileName, int maxButtonWidth, int buttonRowHeight, const char* workingDir,
                      irr::gui::IGUIElement* parent, const Style* style, irr::s32 id);
    // From HTI text; the working directory is not used (generated texts name no files).
    CHyperTextElement(irr::IrrlichtDevice* device, const irr::core::rect<irr::s32>& rectangle, const char* text,
                      int length, int maxButtonWidth, int buttonRowHeight, const char* workingDir,
                      irr::gui::IGUIElement* parent, const Style* style, irr::s32 id);
    ~CHyperTextElement() override;

    void setHTI(const char* text, int length);
    // Opens a page with history; a null working directory keeps the current folder.
    void gotoFile(const std::string& name, const char* workingDir);
    // The font of the text (not owned; null allowed); with a font, its default scale.
    void setFlexibleFont(FlexibleFont* font);
    void setStyleTextColor(irr::video::SColor color);
    std::string toHTML(const std::string& title) const;

    bool OnEvent(const irr::SEvent& event) override;
    void draw() override;
    // The page follows its element when a window moves it (as above the on-screen keyboard).
    void updateAbsolutePosition() override;

    Document& getDocument() { return document; }
    const Document& getDocument() const { return document; }
    const Style& getStyle() const { return style; }
    // Where the pane is drawn and mouse events count as inside (screen coordinates).
    const irr::core::rect<irr::s32>& getContentRect() const { return contentRect; }
    irr::gui::IGUIButton* getBackButton() const { return backButton; }
    irr::gui::IGUIButton* getForwardButton() const { return forwardButton; }
    irr::gui::IGUIButton* getZoomInButton() const { return zoomInButton; }
    irr::gui::IGUIButton* getZoomOutButton() const { return zoomOutButton; }
    irr::gui::IGUIButton* getZoomResetButton() const { return zoomResetButton; }

    // While on (for every view), each draw keeps the text runs it drew, for a
    // look at the screen as the reader sees it; off, nothing is kept.
    static void setRecordingTexts(bool on);
    // The runs of the last draw (empty unless recording).
    const std::vector<DrawnText>& getDrawnTexts() const { return drawnTexts; }

private:
    void init(irr::IrrlichtDevice* device, const irr::core::rect<irr::s32>& rectangle, int maxButtonWidth,
              int buttonRowHeight, const Style* givenStyle);

    Style style;
    Document document;
    irr::gui::IGUIButton* backButton = nullptr;
    irr::gui::IGUIButton* forwardButton = nullptr;
    irr::gui::IGUIButton* zoomInButton = nullptr;
    irr::gui::IGUIButton* zoomOutButton = nullptr;
    irr::gui::IGUIButton* zoomResetButton = nullptr;
    irr::core::rect<irr::s32> contentRect;
    int buttonRowTop = 0;  // the page's top below the element's: the button row's height
    std::vector<DrawnText> drawnTexts;
};
