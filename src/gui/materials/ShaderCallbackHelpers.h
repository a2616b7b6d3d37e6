// What several material callbacks compute the same way.
#pragma once

#include <IMaterialRendererServices.h>
#include <IVideoDriver.h>
#include <SMaterial.h>
#include <matrix4.h>
#include <vector3d.h>

// Projection x view x world of the driver's current transforms.
inline irr::core::matrix4 currentWorldViewProjection(irr::video::IVideoDriver* driver) {
    irr::core::matrix4 wvp = driver->getTransform(irr::video::ETS_PROJECTION);
    wvp *= driver->getTransform(irr::video::ETS_VIEW);
    wvp *= driver->getTransform(irr::video::ETS_WORLD);
    return wvp;
}

// The point size a material asks for; none (0 or less) gives 1.
inline irr::f32 pointSizeOf(const irr::video::SMaterial& material) {
    return material.Thickness > 0.0f ? material.Thickness : 1.0f;
}

// The warning colours tint terrain within 183 m below the aircraft; this
// altitude lies far above all terrain, so nothing is tinted.
constexpr irr::f32 kAltitudeWithoutWarnings = 100000.0f;

// The light before a view's first setter call: (1, -1, -1) normalised, that is
// travelling east, downwards and south.
inline irr::core::vector3df defaultLightDirection() { return {0.57735f, -0.57735f, -0.57735f}; }
