#include "map3d/Map3DLabelSkin.h"

#include "gui/draw/Drawer2D.h"
#include "panels/ButtonTexture.h"

#include <IVideoDriver.h>

Map3DLabelSkin::Map3DLabelSkin(irr::video::IVideoDriver* driver, Drawer2D* drawer, irr::video::ITexture* roundLine,
                               ButtonTexture* box, irr::s32 vertexAlphaMaterial,
                               irr::s32 vertexAndTextureColorMaterial)
    : driver(driver),
      drawer(drawer),
      roundLine(roundLine),
      box(box),
      vertexAlphaMaterial(vertexAlphaMaterial),
      vertexAndTextureColorMaterial(vertexAndTextureColorMaterial) {}

void Map3DLabelSkin::drawStick(const irr::core::vector2d<irr::s32>& top, const irr::core::vector2d<irr::s32>& bottom,
                               int width, irr::video::SColor color) {
    if (!drawer || !roundLine) {
        driver->draw2DLine(top, bottom, color);
        return;
    }
    const irr::video::E_MATERIAL_TYPE saved = drawer->getMaterialType();
    drawer->setMaterialType(irr::video::E_MATERIAL_TYPE(vertexAlphaMaterial));
    drawer->setColor(color);
    drawer->drawLine(roundLine, top, bottom, 2 * width, 0.5f);
    drawer->setColor(irr::video::SColor(0xffffffff));
    drawer->setMaterialType(saved);
}

void Map3DLabelSkin::drawBox(const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>& clip,
                             irr::video::SColor color) {
    if (!drawer || !box || !box->getTexture()) {
        driver->draw2DRectangle(color, rect, &clip);
        return;
    }
    const irr::video::E_MATERIAL_TYPE saved = drawer->getMaterialType();
    drawer->setMaterialType(irr::video::E_MATERIAL_TYPE(vertexAndTextureColorMaterial));
    box->drawButton(rect, &clip, &color, false);
    drawer->setMaterialType(saved);
}
