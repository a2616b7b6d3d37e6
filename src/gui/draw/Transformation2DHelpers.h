// The 2D camera: view, projection and world transforms under which mesh
// vertices given in viewport pixels (z = 1) land exactly on those pixels.
#pragma once

#include <SViewFrustum.h>
#include <dimension2d.h>
#include <matrix4.h>
#include <vector2d.h>
#include <vector3d.h>

namespace irr { class IrrlichtDevice; }

// The visible rectangle on the camera's far plane, in view space.
struct CameraScreenParameters {
    irr::core::vector3d<float> farLeftUp;
    irr::core::vector3d<float> farWidth;   // far-right-up minus far-left-up
    irr::core::vector3d<float> farHeight;  // far-left-down minus far-left-up
};

class Camera2DParameterCalculator {
public:
    Camera2DParameterCalculator(irr::f32 aspectRatio, irr::f32 nearValue, irr::f32 farValue,
                                irr::f32 aspectTolerance);

    void recalculate();
    // Stores a positive aspect; recalculates (and returns true) only when it
    // moved by more than the tolerance.
    bool setAspectRatio(irr::f32 aspect);

    const CameraScreenParameters& getCameraScreenParameters() const { return screenParameters; }
    const irr::core::matrix4& getProjectionMatrix() const;
    const irr::core::matrix4& getViewMatrix() const;
    // View-space depth at which 2D geometry is placed.
    irr::f32 getRecommendedInverseProjectionDistance() const { return 1.0f + nearValue; }

    // Installs view, projection and world (the given one, or the pixel mapping
    // of the current viewport). An unforced call leaves the driver alone while
    // 2D transforms are in force, the aspect has not changed and, without a
    // world, the pixel mapping of this viewport size is the installed world.
    void set2DTransforms(irr::IrrlichtDevice* device, const irr::core::matrix4* world, bool force);
    // Back to the scene camera's view and projection (if any) and an identity world.
    void reset2DTransforms(irr::IrrlichtDevice* device);

    // Forgets that 2D transforms are installed; run before a new device is used.
    static void initStaticVars();
    // Whether the 2D transforms of some calculator are in force on the driver.
    static bool get2DTransformsSet();

private:
    CameraScreenParameters screenParameters;
    irr::scene::SViewFrustum frustum;
    irr::f32 aspectRatio;
    irr::f32 nearValue;
    irr::f32 farValue;
    irr::f32 aspectTolerance;
};

// Angles in radians; positive turns counter-clockwise on the y-down screen.
// Vertex v goes to pos + R((v - pivot) * scale).
irr::core::matrix4 create2DWorldTransformation(const irr::core::vector2d<irr::f32>& pos,
                                               const irr::core::vector2d<irr::f32>& scale, irr::f32 angle,
                                               const irr::core::vector2d<irr::f32>& pivot);

// Maps pixel (x, y, 1) to the view-space point at depth `distance` that the
// camera projects onto that pixel.
irr::core::matrix4 create2DInverseProjection(const CameraScreenParameters& params,
                                             const irr::core::dimension2d<irr::u32>& screenSize,
                                             irr::f32 distance);

// create2DWorldTransformation followed by create2DInverseProjection, in one matrix.
irr::core::matrix4 createOptimized2DTransform(const irr::core::vector2d<irr::f32>& pos,
                                              const irr::core::vector2d<irr::f32>& scale, irr::f32 angle,
                                              const irr::core::vector2d<irr::f32>& pivot,
                                              const CameraScreenParameters& params,
                                              const irr::core::dimension2d<irr::u32>& screenSize,
                                              irr::f32 distance);
