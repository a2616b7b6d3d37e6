// Size, colour and centring for the inner element; draws nothing itself.
#pragma once

#include "gui/docs/IDocElement.h"

#include <SColor.h>

#include <memory>

class Document;

class StyleElement : public IDocElement {
public:
    // Of red, green and blue only the low 8 bits count.
    StyleElement(Document* document, std::unique_ptr<IDocElement> inner, int size, int red, int green, int blue,
                 bool centered);

    void print(int depth) const override;
    irr::core::rect<irr::s32> calcRelativeViewPort(const Style* style, int width) override;
    void render(const irr::core::rect<irr::s32>& placement, const irr::core::rect<irr::s32>& clip, int clickState,
                irr::core::position2di cursor) const override;
    std::string toHTML() const override;

    irr::video::SColor getColor() const { return color; }
    int getSize() const { return size; }
    bool isCentered() const { return centered; }

private:
    std::unique_ptr<IDocElement> inner;
    irr::video::SColor color;
    bool centered;
    int size;
};
