// The skin over a null device for tests: built like the application builds it
// (over a classic engine skin, installed in the GUI environment), with media
// files from the repository or from a folder of the test's own.
#pragma once

#include "gui/draw/Drawer2D.h"
#include "gui/draw/Drawer2DTestPeer.h"
#include "panels/Skin.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

inline std::string repositoryPath(const std::string& relative) {
    return std::string(QUARVEN_SOURCE_DIR) + "/" + relative;
}

// Media files below the repository.
inline Skin::PathResolver repositoryMedia() { return [](const std::string& p) { return repositoryPath(p); }; }

// Builds a skin over a new classic engine skin and installs it; the engine's
// own skin comes back before the skin is released.
struct SkinHolder {
    SkinHolder(irr::IrrlichtDevice* device, const Skin::PathResolver& resolve, Skin::Mode mode = Skin::Dark)
        : device(device), env(device->getGUIEnvironment()) {
        Drawer2D::initStaticVars();
        drawer = new Drawer2D(device);
        engineSkin = env->getSkin();
        engineSkin->grab();
        parent = env->createSkin(irr::gui::EGST_WINDOWS_CLASSIC);
        skin = new Skin(parent, device, drawer, resolve, mode);
        env->setSkin(skin);
    }
    ~SkinHolder() {
        env->setSkin(engineSkin);
        engineSkin->drop();
        skin->drop();
        delete drawer;
    }
    SkinHolder(const SkinHolder&) = delete;
    SkinHolder& operator=(const SkinHolder&) = delete;

    irr::IrrlichtDevice* device;
    irr::gui::IGUIEnvironment* env;
    Drawer2D* drawer = nullptr;
    irr::gui::IGUISkin* engineSkin = nullptr;
    irr::gui::IGUISkin* parent = nullptr;  // the classic skin under the skin
    Skin* skin = nullptr;
};

// A null device of a chosen screen size with the skin on it.
class SkinNullTest : public NullDeviceTest {
protected:
    void makeSkin(irr::u32 width = 1280, irr::u32 height = 800, Skin::Mode mode = Skin::Dark,
                  const Skin::PathResolver& resolve = repositoryMedia()) {
        driver->OnResize(irr::core::dimension2d<irr::u32>(width, height));
        holder.reset(new SkinHolder(device, resolve, mode));
        skin = holder->skin;
        parent = holder->parent;
        drawer = holder->drawer;
    }

    void TearDown() override {
        holder.reset();
        NullDeviceTest::TearDown();
    }

    // The texture the driver holds for a media file of the repository.
    irr::video::ITexture* media(const std::string& file) {
        return driver->getTexture(repositoryPath(file).c_str());
    }

    std::unique_ptr<SkinHolder> holder;
    Skin* skin = nullptr;
    irr::gui::IGUISkin* parent = nullptr;
    Drawer2D* drawer = nullptr;
};

// What the drawer's last mesh draw left behind: the outer bounds and the
// distinct coordinates of its vertices, their colours and the texture.
struct DrawnMesh {
    explicit DrawnMesh(const Drawer2D::MeshBuffer& mb) {
        for (irr::u32 i = 0; i < mb.Vertices.size(); ++i) {
            const irr::video::S3DVertex& v = mb.Vertices[i];
            xs.insert(v.Pos.X);
            ys.insert(v.Pos.Y);
            colors.insert(v.Color.color);
        }
        texture = mb.Material.getTexture(0);
    }
    bool empty() const { return xs.empty(); }
    float left() const { return *xs.begin(); }
    float right() const { return *xs.rbegin(); }
    float top() const { return *ys.begin(); }
    float bottom() const { return *ys.rbegin(); }

    std::set<float> xs;
    std::set<float> ys;
    std::set<irr::u32> colors;
    irr::video::ITexture* texture = nullptr;
};

inline DrawnMesh lastPolygon(Drawer2D& d) { return DrawnMesh(Drawer2DTestPeer::polygonBuffer(d)); }
inline DrawnMesh lastQuad(Drawer2D& d) { return DrawnMesh(Drawer2DTestPeer::quadBuffer(d)); }

// Forgets what the drawer drew last, so that a call that draws nothing shows.
inline void forgetDrawn(Drawer2D& d) {
    Drawer2DTestPeer::polygonBuffer(d).Vertices.set_used(0);
    Drawer2DTestPeer::quadBuffer(d).Vertices.set_used(0);
}
