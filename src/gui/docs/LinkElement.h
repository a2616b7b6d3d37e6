// A push button in the skin's look around its inner element. Released over it,
// it asks the document to open its target at the next render and shows
// "Loading..." for the frame in between.
#pragma once

#include "gui/docs/IDocElement.h"
#include "gui/docs/Style.h"

#include <memory>
#include <string>

class Document;

class LinkElement : public IDocElement {
public:
    LinkElement(Document* document, std::string target, std::unique_ptr<IDocElement> inner);

    void print(int depth) const override;
    irr::core::rect<irr::s32> calcRelativeViewPort(const Style* style, int width) override;
    void render(const irr::core::rect<irr::s32>& placement, const irr::core::rect<irr::s32>& clip, int clickState,
                irr::core::position2di cursor) const override;
    std::string toHTML() const override;

    const std::string& getTarget() const { return target; }
    int getMargin() const { return margin; }
    const irr::core::rect<irr::s32>& getButtonRect() const { return buttonRect; }
    const irr::core::rect<irr::s32>& getInnerRect() const { return innerRect; }

private:
    Document* document;
    std::unique_ptr<IDocElement> inner;
    std::string target;
    irr::core::rect<irr::s32> innerRect;
    irr::core::rect<irr::s32> buttonRect;
    int margin;  // from the screen height at construction
    Style style;
};
