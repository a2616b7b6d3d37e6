// A piece of text, word-wrapped to the width at layout and turned into a glyph
// mesh then, so that a frame only draws the mesh.
#pragma once

#include "gui/docs/IDocElement.h"
#include "gui/docs/Style.h"

#include <CMeshBuffer.h>
#include <S3DVertex.h>
#include <dimension2d.h>

#include <string>

class Document;
namespace irr { namespace video { class IVideoDriver; } }

class TextElement : public IDocElement {
public:
    TextElement(Document* document, std::string text);
    ~TextElement() override;
    TextElement(const TextElement&) = delete;
    TextElement& operator=(const TextElement&) = delete;

    void print(int depth) const override;
    irr::core::rect<irr::s32> calcRelativeViewPort(const Style* style, int width) override;
    void render(const irr::core::rect<irr::s32>& placement, const irr::core::rect<irr::s32>& clip, int clickState,
                irr::core::position2di cursor) const override;
    std::string toHTML() const override;

    const std::string& getText() const { return text; }
    // The decoded text with the line feeds of the last layout.
    const std::wstring& getWrappedText() const { return wrapped; }
    const irr::core::rect<irr::s32>& getBox() const { return box; }

private:
    std::string text;
    std::wstring wrapped;
    Style style;
    irr::core::rect<irr::s32> box;
    irr::video::IVideoDriver* driver;
    irr::scene::CMeshBuffer<irr::video::S3DVertex>* mesh;
    irr::core::dimension2d<irr::u32> textSize;  // at scale 1
};
