// Two small widgets for rows and columns: an image drawn through Drawer2D that
// takes its texture's aspect ratio, and an empty spacer.
#pragma once

#include "gui/widgets/IAggregatableGUIElement.h"

#include <ITexture.h>

class Drawer2D;

class BeautifulGUIImage : public IAggregatableGUIElement {
public:
    // The texture (may be null: nothing is drawn) and the drawer are not owned.
    // color tints all four corners.
    BeautifulGUIImage(Drawer2D* drawer, irr::video::ITexture* texture, irr::gui::IGUIEnvironment* env,
                      irr::f32 recommendedSpace, bool maintainAspectRatio, irr::s32 id, irr::video::SColor color,
                      void* data, irr::gui::IGUIElement* parent, const irr::core::rect<irr::s32>& rectangle);
    ~BeautifulGUIImage() override;

    void draw() override;

    // Takes the new texture's aspect ratio and has the parent lay out again at once.
    void setTexture(irr::video::ITexture* texture);
    // All four corners.
    void setColor(irr::video::SColor color);
    // Corner 0 to 3: top-left, top-right, bottom-left, bottom-right.
    void setColor(irr::u32 corner, irr::video::SColor color);

protected:
    // Draws the texture into target, given in the coordinates of the viewport
    // that draw has set (the clipping rectangle); the drawer's wrap and corner
    // colours are set, and draw resets them afterwards.
    virtual void drawPicture(const irr::core::rect<irr::s32>& target);

    irr::video::ITexture* texture;
    Drawer2D* drawer;
    irr::video::SColor cornerColors[4];
};

// A spacer: takes its share and shows nothing but the aggregatable highlight.
class EmptyGUIElement : public IAggregatableGUIElement {
public:
    EmptyGUIElement(irr::gui::IGUIEnvironment* env, irr::f32 recommendedSpace, irr::f32 aspectRatio,
                    irr::f32 recommendedActiveSpace, irr::f32 activeAspectRatio, bool maintainAspectRatio,
                    bool activable, irr::s32 id, void* data, irr::gui::IGUIElement* parent,
                    const irr::core::rect<irr::s32>& rectangle);
    ~EmptyGUIElement() override;
};
