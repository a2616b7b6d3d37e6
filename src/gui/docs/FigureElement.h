// A picture scaled to the page width, keeping its aspect ratio, with free
// margins: hspace is the fraction of the width left free on each side, vspace
// the fraction of the figure's height left free above and below.
#pragma once

#include "gui/docs/IDocElement.h"
#include "gui/docs/Style.h"

#include <string>

class Document;
namespace irr { namespace video { class ITexture; class IVideoDriver; } }

class FigureElement : public IDocElement {
public:
    // Loads the picture at once; one that cannot be read leaves the figure without one.
    FigureElement(Document* document, const std::string& fileName, float hspace, float vspace);
    ~FigureElement() override;
    FigureElement(const FigureElement&) = delete;
    FigureElement& operator=(const FigureElement&) = delete;

    void print(int depth) const override;
    irr::core::rect<irr::s32> calcRelativeViewPort(const Style* style, int width) override;
    void render(const irr::core::rect<irr::s32>& placement, const irr::core::rect<irr::s32>& clip, int clickState,
                irr::core::position2di cursor) const override;
    std::string toHTML() const override;

    irr::video::ITexture* getTexture() const { return texture; }
    const std::string& getPath() const { return path; }
    const irr::core::rect<irr::s32>& getImageRect() const { return imageRect; }
    const irr::core::rect<irr::s32>& getFigureRect() const { return figureRect; }

private:
    void loadTexture();

    Document* document;
    irr::video::IVideoDriver* driver;
    irr::video::ITexture* texture = nullptr;
    std::string path;
    std::string fileName;
    float hspace;
    float vspace;
    Style style;
    irr::core::rect<irr::s32> imageRect;
    irr::core::rect<irr::s32> figureRect;
};
