// The kept pictures of the panes of one kind (a scalable pane image, the
// skin's gradient buttons): a pane drawn every frame at a few sizes is drawn
// once per size and look into a texture of exactly its size, and then copied
// texel for texel, the opaque parts unblended (see PictureCopy.h): the same
// pixels at a fraction of the cost. The newest pictures are kept, kMaxPictures
// of them. Making a picture binds its own render target and then the frame's
// (FrameTarget.h), so a picture is made only while the frame's target is the
// one bound: drawn into a texture that nobody named as the frame's, a pane is
// drawn directly and the bound target stays. Without render targets (the null
// driver) every pane is drawn directly.
#pragma once

#include "gui/draw/Drawer2D.h"
#include "panels/instruments/PictureCopy.h"

#include <SColor.h>
#include <dimension2d.h>
#include <rect.h>
#include <vector2d.h>

#include <functional>
#include <vector>

namespace irr { namespace video { class ITexture; class IVideoDriver; } }

class PanePictures {
public:
    // What tells two panes of a kind apart: panes of equal keys look the same.
    struct Key {
        irr::core::dimension2d<irr::s32> size;  // of the drawn pane
        const irr::video::ITexture* image = nullptr;
        // The engine's colour leaves its value unset: every corner is given one.
        irr::video::SColor colours[4] = {irr::video::SColor(0), irr::video::SColor(0), irr::video::SColor(0),
                                         irr::video::SColor(0)};
        irr::s32 variant = 0;  // the kind's own (a border's width and placement)
        bool operator==(const Key& other) const;
    };

    PanePictures(irr::video::IVideoDriver* driver, Drawer2D* drawer);
    ~PanePictures();
    PanePictures(const PanePictures&) = delete;
    PanePictures& operator=(const PanePictures&) = delete;

    // Off by default: every pane drawn directly. keepUsedWithin: a picture
    // used within that many of the latest draws is not given up for a new
    // one (the new pane is drawn directly instead), so that more sizes than
    // pictures drawn round after round do not make every picture again each
    // round; 0 gives up the longest unused whenever the pictures are full.
    void setKept(bool on, unsigned long keepUsedWithin = 0);

    // Copies the pane of `key` with its corner at `at` (viewport coordinates),
    // within `clip` when given, from its picture; a missing picture is made
    // first by drawInto, which draws the pane at the origin, unclipped, into
    // a target of key.size texels in the drawer's unblended material. False,
    // with nothing drawn, when the caller is to draw the pane directly:
    // pictures not kept, an empty pane, the drawer not blending as the copy
    // does, or no picture to be had.
    bool draw(const Key& key, irr::core::vector2d<irr::s32> at, const irr::core::rect<irr::s32>* clip,
              const std::function<void()>& drawInto);

    // How often a pane was drawn into a picture.
    int getBuilds() const { return builds; }
    static constexpr size_t kMaxPictures = 16;

private:
    struct Picture {
        Key key;
        irr::video::ITexture* target = nullptr;
        PictureParts parts;
        unsigned long lastUse = 0;
    };
    // The kept picture of key, made when missing; null when none can be made.
    Picture* pictureOf(const Key& key, const std::function<void()>& drawInto);
    void release();

    irr::video::IVideoDriver* driver;
    Drawer2D* drawer;
    bool kept = false;
    unsigned long keepUsedWithin = 0;
    std::vector<Picture> pictures;
    unsigned long uses = 0;
    int builds = 0;
    Drawer2D::MeshBuffer mesh;
};
