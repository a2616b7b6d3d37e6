// A heading: its inner element centred, 1.3 times larger and underlined.
#pragma once

#include "gui/docs/IDocElement.h"
#include "gui/docs/Style.h"

#include <memory>

class Document;

class HeadElement : public IDocElement {
public:
    HeadElement(Document* document, std::unique_ptr<IDocElement> inner);

    void print(int depth) const override;
    irr::core::rect<irr::s32> calcRelativeViewPort(const Style* style, int width) override;
    void render(const irr::core::rect<irr::s32>& placement, const irr::core::rect<irr::s32>& clip, int clickState,
                irr::core::position2di cursor) const override;
    std::string toHTML() const override;

private:
    Document* document;
    std::unique_ptr<IDocElement> inner;
    Style style;
    irr::core::rect<irr::s32> innerRect;
};
