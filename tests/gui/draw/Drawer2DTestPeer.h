// Read access to Drawer2D's buffers and material for tests.
#pragma once

#include "gui/draw/Drawer2D.h"
#include "support/EngineFixtures.h"

struct Drawer2DTestPeer {
    static Drawer2D::MeshBuffer& polygonBuffer(Drawer2D& d) { return d.polygonBuffer; }
    static Drawer2D::MeshBuffer& quadBuffer(Drawer2D& d) { return d.quadBuffer; }
    static const irr::video::SMaterial& material(const Drawer2D& d) { return d.material; }
    static const irr::core::vector2d<irr::f32>* textureCoordinates(const Drawer2D& d) { return d.textureCoordinates; }
    static const Drawer2D::PointList& preprocessedPolygon(const Drawer2D& d) { return d.preprocessedPolygon; }
};

// A Drawer2D on a null device, for tests of its mesh fillers.
class Drawer2DNullFixture : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        if (HasFatalFailure()) return;
        Drawer2D::initStaticVars();
        drawer = new Drawer2D(device);
    }
    void TearDown() override {
        delete drawer;
        NullDeviceTest::TearDown();
    }

    Drawer2D* drawer = nullptr;
};
