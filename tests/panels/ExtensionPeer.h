// Read access to the settings of the toolkit's skin extensions, to check what
// the skin registers.
#pragma once

#include "gui/widgets/AggregateSkinExtension.h"
#include "gui/widgets/ScrollBarSkinExtension.h"

struct AggregatePeer : AggregateSkinExtension {
    static bool highlight(const IAggregatableSkinExtension& e) { return e.*(&AggregatePeer::highlightEnabled); }
    static bool pressedHighlight(const IAggregatableSkinExtension& e) {
        return e.*(&AggregatePeer::pressedHighlightEnabled);
    }
    static bool sunken(const AggregateSkinExtension& e) { return e.*(&AggregatePeer::drawSunken); }
    static irr::video::ITexture* paneTexture(const AggregateSkinExtension& e) { return e.*(&AggregatePeer::texture); }
    static bool hasFill(const AggregateSkinExtension& e) { return e.*(&AggregatePeer::hasFillColor); }
    static irr::video::SColor fill(const AggregateSkinExtension& e) { return e.*(&AggregatePeer::fillColor); }
};

struct ScrollBarPeer : ScrollBarImageSkinExtension {
    static irr::video::SColor color(const ScrollBarSkinExtension& e, int i) { return (e.*(&ScrollBarPeer::colors))[i]; }
    static irr::f32 screenFactor(const ScrollBarSkinExtension& e) { return e.*(&ScrollBarPeer::thumbScreenFactor); }
    static irr::f32 lengthFactor(const ScrollBarSkinExtension& e) { return e.*(&ScrollBarPeer::thumbLengthFactor); }
    static Drawer2D* barDrawer(const ScrollBarImageSkinExtension& e) { return e.*(&ScrollBarPeer::drawer); }
    static irr::video::ITexture* thumb(const ScrollBarImageSkinExtension& e) { return e.*(&ScrollBarPeer::thumbTexture); }
    static irr::video::ITexture* track(const ScrollBarImageSkinExtension& e) { return e.*(&ScrollBarPeer::trackTexture); }
    static irr::f32 corner(const ScrollBarImageSkinExtension& e) { return e.*(&ScrollBarPeer::cornerTextureFraction); }
    static irr::f32 barInset(const ScrollBarImageSkinExtension& e) { return e.*(&ScrollBarPeer::inset); }
    static irr::f32 growth(const ScrollBarImageSkinExtension& e) { return e.*(&ScrollBarPeer::thumbGrowth); }
};
