// A field's frame (a pane image stretched as a nine-patch, see ButtonTexture)
// drawn at a fraction of its cost. Drawn directly, every frame filters each
// of its texels from the pane image again; the frame only changes with the
// field's size and colour, so it is drawn once into a texture of exactly its
// size and then copied texel for texel, as the gauges' fixed layers are (see
// PictureCopy.h): the same pixels. Without render targets (the null driver)
// the frame is drawn directly; with the gauges' shortcuts off (the benchmark
// and the tests compare both), too.
#pragma once

#include "gui/draw/Drawer2D.h"
#include "panels/instruments/PictureCopy.h"

#include <SColor.h>
#include <rect.h>

class ButtonTexture;
class PanelEnvironment;
namespace irr { namespace video { class ITexture; } }

class FramePicture {
public:
    explicit FramePicture(PanelEnvironment& environment);
    ~FramePicture();
    FramePicture(const FramePicture&) = delete;
    FramePicture& operator=(const FramePicture&) = delete;

    // As frame->drawButton(rect, nullptr, &tint, false). The viewport is kept.
    void draw(ButtonTexture* frame, const irr::core::rect<irr::s32>& rect, irr::video::SColor tint);
    // How often the frame was drawn into its picture.
    int getPictureBuilds() const { return builds; }

private:
    bool build(ButtonTexture* frame, irr::core::dimension2d<irr::s32> size, irr::video::SColor tint);
    bool mirrorsTargets() const;
    void release();

    PanelEnvironment& environment;
    irr::video::ITexture* target = nullptr;  // the picture
    ButtonTexture* drawnFrame = nullptr;     // what the picture shows
    irr::core::dimension2d<irr::s32> size;
    irr::video::SColor tint;
    PictureParts parts;
    int builds = 0;
    Drawer2D::MeshBuffer mesh;
};
