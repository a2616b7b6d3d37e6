// A scalable pane image (nine-patch): its outer cornerFactor share on each side
// is the border, drawn at most cornerFactor of the drawn rectangle's smaller
// side and screenFactor of the screen's smaller side wide.
//
// Drawn directly, every pane filters each of its texels from the image again.
// A pane whose pictures are kept (setPicturesKept) is drawn once per size,
// tint and border placement into a picture (PanePictures.h) and then copied:
// for panes drawn every frame at a few sizes (the fields beside the map, the
// standard buttons).
#pragma once

#include "gui/draw/Drawer2D.h"
#include "gui/draw/TextureOnDemand.h"
#include "panels/PanePictures.h"

#include <SColor.h>
#include <rect.h>

#include <string>

namespace irr { namespace video { class ITexture; class IVideoDriver; } }

class ButtonTexture {
public:
    // path is absolute; a file that does not load leaves the texture null. The
    // file is read when the pane is first drawn or asked for (most panes are
    // those of windows a start-up does not open); missing is told then.
    ButtonTexture(irr::video::IVideoDriver* driver, Drawer2D* drawer, std::string path, irr::f32 cornerFactor,
                  irr::f32 screenFactor, TextureOnDemand::MissingReport missing = nullptr);
    ~ButtonTexture();
    ButtonTexture(const ButtonTexture&) = delete;
    ButtonTexture& operator=(const ButtonTexture&) = delete;

    // Nothing without a texture. tint null: white. borderOutside: the border
    // lies around rect instead of inside it. The viewport is the screen.
    void drawButton(const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip,
                    const irr::video::SColor* tint, bool borderOutside);
    // The pane drawButton draws, copied from its picture; false, with nothing
    // drawn, where it would draw directly (pictures not kept, none to be had).
    bool drawPicture(const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip,
                     const irr::video::SColor* tint, bool borderOutside);
    // The border width drawButton gives rect on the current screen.
    irr::s32 getBorder(const irr::core::rect<irr::s32>& rect) const;
    irr::video::ITexture* getTexture() const { return texture.get(); }
    irr::f32 getCornerFactor() const { return cornerFactor; }

    // Off by default (see PanePictures::setKept).
    void setPicturesKept(bool on, unsigned long keepUsedWithin = 0) { pictures.setKept(on, keepUsedWithin); }
    // How often a pane was drawn into a picture.
    int getPictureBuilds() const { return pictures.getBuilds(); }
    static constexpr size_t kMaxPictures = PanePictures::kMaxPictures;

private:
    void drawDirect(const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip,
                    irr::video::SColor tint, bool borderOutside);
    irr::video::IVideoDriver* driver;
    Drawer2D* drawer;
    TextureOnDemand texture;
    irr::f32 cornerFactor;
    irr::f32 screenFactor;
    PanePictures pictures;
};
