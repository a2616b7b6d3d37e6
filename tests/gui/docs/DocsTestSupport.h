// Shared pieces of the hypertext tests: a null device with the hand-written
// fixture font (widths exact: A 25, B 22, V 26, space 10; line height 50, next
// lines 39 each), an element that records where it is drawn, page folders, and
// mouse steps on a document.
#pragma once

#include "gui/docs/Document.h"
#include "gui/docs/IDocElement.h"
#include "gui/docs/Style.h"
#include "gui/draw/FontTestSupport.h"
#include "support/EngineFixtures.h"
#include "support/InputEvents.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class DocsTest : public FixtureFontTest {
protected:
    // The diagnostic print of a document: empty without a root.
    static std::string printed(const Document& d) {
        testing::internal::CaptureStdout();
        d.print();
        return testing::internal::GetCapturedStdout();
    }
    std::string printed(const std::string& hti) const {
        return printed(Document(device, hti.data(), static_cast<int>(hti.size()), "./"));
    }
    // The body of the HTML page of an HTI text.
    std::string htmlBody(const std::string& hti) const {
        const std::string page = Document(device, hti.data(), static_cast<int>(hti.size()), "./").toHTML("t");
        const std::string open = "margin-right:10%;\">\n", close = "</body>";
        const size_t from = page.find(open) + open.size();
        return page.substr(from, page.rfind(close) - from);
    }

    Style fontStyle(float scale = 1.0f) const {
        Style s(font);
        s.scale = scale;
        return s;
    }

    // The page folder of the test, with a trailing '/'.
    std::string folder() const { return pages.path() + "/"; }
    void writePage(const std::string& name, const std::string& hti) const { pages.write(name, hti); }

    void press(Document& d, int x, int y) { d.processEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, x, y, irr::EMBSM_LEFT)); }
    void move(Document& d, int x, int y, bool down = true) {
        d.processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, x, y, down ? irr::EMBSM_LEFT : 0));
    }
    void release(Document& d, int x, int y) { d.processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, x, y, 0)); }
    void setCursor(int x, int y) { device->getCursorControl()->setPosition(x, y); }

    // A text of rows, each the letter A once: `rows` lines of 50 at scale 1.
    static std::string rowsOfA(int rows) {
        std::string hti = "\\R";
        for (int i = 0; i < rows; ++i) hti += std::string(i ? "\\" : "") + "\\T\"A\"\\n";
        return hti + "\\n";
    }

    TempDir pages;
};

// An element of a fixed extent that records the arguments of its draws.
class SpyElement : public IDocElement {
public:
    struct Draw {
        irr::core::rect<irr::s32> placement, clip;
        int clickState;
        irr::core::position2di cursor;
    };

    explicit SpyElement(irr::core::rect<irr::s32> extent) : extent(extent) {}
    void print(int) const override {}
    irr::core::rect<irr::s32> calcRelativeViewPort(const Style* style, int w) override {
        widths.push_back(w);
        styles.push_back(*style);
        return extent;
    }
    void render(const irr::core::rect<irr::s32>& p, const irr::core::rect<irr::s32>& c, int k,
                irr::core::position2di q) const override {
        draws.push_back({p, c, k, q});
    }
    std::string toHTML() const override { return "[spy]"; }

    irr::core::rect<irr::s32> extent;
    std::vector<int> widths;
    std::vector<Style> styles;
    mutable std::vector<Draw> draws;
};
