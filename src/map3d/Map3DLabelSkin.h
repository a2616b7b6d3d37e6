// The 3D labels in the skin's look: the stick a round-ended line on the
// vertex-alpha material, the box the skin's "label3DBg" button texture on the
// vertex-and-texture-colour material. The drawer's material type is restored
// after each part, so the labels leave the 2D drawing as they found it.
#pragma once

#include "chart/view/Map3DView.h"

class ButtonTexture;
namespace irr::video {
class ITexture;
class IVideoDriver;
} // namespace irr::video

class Map3DLabelSkin : public Map3DLabelPainter {
public:
    // box may be null (no skin): a plain rectangle then; roundLine null: a plain line.
    Map3DLabelSkin(irr::video::IVideoDriver* driver, Drawer2D* drawer, irr::video::ITexture* roundLine,
                   ButtonTexture* box, irr::s32 vertexAlphaMaterial, irr::s32 vertexAndTextureColorMaterial);

    void drawStick(const irr::core::vector2d<irr::s32>& top, const irr::core::vector2d<irr::s32>& bottom, int width,
                   irr::video::SColor color) override;
    void drawBox(const irr::core::rect<irr::s32>& box, const irr::core::rect<irr::s32>& clip,
                 irr::video::SColor color) override;

private:
    irr::video::IVideoDriver* driver;
    Drawer2D* drawer;
    irr::video::ITexture* roundLine;
    ButtonTexture* box;
    irr::s32 vertexAlphaMaterial, vertexAndTextureColorMaterial;
};
