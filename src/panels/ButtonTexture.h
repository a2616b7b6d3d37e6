// A scalable pane image (nine-patch): its outer cornerFactor share on each side
// is the border, drawn at most cornerFactor of the drawn rectangle's smaller
// side and screenFactor of the screen's smaller side wide.
//
// Drawn directly, every pane filters each of its texels from the image again.
// A pane whose pictures are kept (setPicturesKept) is drawn once per size,
// tint and border placement into a texture of exactly its size, and then
// copied texel for texel, the opaque parts unblended (see PictureCopy.h): the
// same pixels at a fraction of the cost, for panes drawn every frame at a few
// sizes (the fields beside the map, the menu bar's buttons). The newest
// pictures are kept, kMaxPictures of them. Making a picture binds its own
// render target and then the frame's (FrameTarget.h), so a picture is made
// only while the frame's target is the one bound: drawn into a texture that
// nobody named as the frame's, a pane is drawn directly and the bound target
// stays. Without render targets (the null driver) every pane is drawn directly.
#pragma once

#include "gui/draw/Drawer2D.h"
#include "panels/instruments/PictureCopy.h"

#include <SColor.h>
#include <rect.h>

#include <string>
#include <vector>

namespace irr { namespace video { class ITexture; class IVideoDriver; } }

class ButtonTexture {
public:
    // path is absolute; a file that does not load leaves the texture null.
    ButtonTexture(irr::video::IVideoDriver* driver, Drawer2D* drawer, std::string path, irr::f32 cornerFactor,
                  irr::f32 screenFactor);
    ~ButtonTexture();
    ButtonTexture(const ButtonTexture&) = delete;
    ButtonTexture& operator=(const ButtonTexture&) = delete;

    // Nothing without a texture. tint null: white. borderOutside: the border
    // lies around rect instead of inside it. The viewport is the screen.
    void drawButton(const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip,
                    const irr::video::SColor* tint, bool borderOutside);
    // The border width drawButton gives rect on the current screen.
    irr::s32 getBorder(const irr::core::rect<irr::s32>& rect) const;
    irr::video::ITexture* getTexture() const { return texture; }
    irr::f32 getCornerFactor() const { return cornerFactor; }

    // Off by default: every pane drawn directly. keepUsedWithin: a picture
    // used within that many of the latest draws is not given up for a new
    // one (the new pane is drawn directly instead), so that more sizes than
    // pictures drawn round after round do not make every picture again each
    // round; 0 gives up the longest unused whenever the pictures are full.
    void setPicturesKept(bool on, unsigned long keepUsedWithin = 0);
    // How often a pane was drawn into a picture.
    int getPictureBuilds() const { return pictureBuilds; }
    static constexpr size_t kMaxPictures = 16;

private:
    struct Picture {
        irr::core::dimension2d<irr::s32> size;  // of the drawn pane, border included
        irr::video::SColor tint;
        bool borderOutside = false;
        irr::s32 border = 0;  // follows the screen's size
        irr::video::ITexture* target = nullptr;
        PictureParts parts;
        unsigned long lastUse = 0;
    };
    void drawDirect(const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip,
                    irr::video::SColor tint, bool borderOutside);
    // The kept picture of such a pane, made when missing; null when none can be made.
    Picture* pictureOf(irr::core::dimension2d<irr::s32> size, irr::video::SColor tint, bool borderOutside,
                       irr::s32 border);
    void releasePictures();

    irr::video::IVideoDriver* driver;
    Drawer2D* drawer;
    irr::video::ITexture* texture;
    irr::f32 cornerFactor;
    irr::f32 screenFactor;
    bool picturesKept = false;
    unsigned long keepUsedWithin = 0;
    std::vector<Picture> pictures;
    unsigned long uses = 0;
    int pictureBuilds = 0;
    Drawer2D::MeshBuffer mesh;
};
