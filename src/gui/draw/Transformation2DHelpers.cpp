#include "gui/draw/Transformation2DHelpers.h"

#include <ICameraSceneNode.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cmath>

using namespace irr;

namespace {

// Shared by every calculator: the 2D view, projection and world are installed.
bool are2DTransformsSet = false;
// Viewport size whose pixel mapping is the installed world; 0 x 0 while a
// placed world (or none) is installed.
core::dimension2d<u32> pixelMappingSize(0, 0);

constexpr f32 kFieldOfViewDegrees = 72.0f;

}  // namespace

Camera2DParameterCalculator::Camera2DParameterCalculator(f32 aspectRatio_, f32 nearValue_, f32 farValue_,
                                                         f32 aspectTolerance_)
    : aspectRatio(aspectRatio_), nearValue(nearValue_), farValue(farValue_), aspectTolerance(aspectTolerance_) {
    // The view stays the identity; the projection is rebuilt by recalculate.
    frustum.getTransform(video::ETS_VIEW).makeIdentity();
    frustum.getTransform(video::ETS_PROJECTION).makeIdentity();
    recalculate();
}

void Camera2DParameterCalculator::recalculate() {
    core::matrix4& projection = frustum.getTransform(video::ETS_PROJECTION);
    projection.buildProjectionMatrixPerspectiveFovLH(kFieldOfViewDegrees * core::DEGTORAD, aspectRatio, nearValue,
                                                     farValue);
    // The view is the identity, so the projection alone gives the planes.
    frustum.setFrom(projection);
    const core::vector3df farLeftUp = frustum.getFarLeftUp();
    screenParameters.farLeftUp = farLeftUp;
    screenParameters.farWidth = frustum.getFarRightUp() - farLeftUp;
    screenParameters.farHeight = frustum.getFarLeftDown() - farLeftUp;
}

bool Camera2DParameterCalculator::setAspectRatio(f32 aspect) {
    if (!(aspect > 0.0f)) return false;
    const f32 d = std::fabs(aspect - aspectRatio);
    aspectRatio = aspect;
    if (d > aspectTolerance) {
        recalculate();
        return true;
    }
    return false;
}

const core::matrix4& Camera2DParameterCalculator::getProjectionMatrix() const {
    return frustum.getTransform(video::ETS_PROJECTION);
}

const core::matrix4& Camera2DParameterCalculator::getViewMatrix() const {
    return frustum.getTransform(video::ETS_VIEW);
}

void Camera2DParameterCalculator::set2DTransforms(IrrlichtDevice* device, const core::matrix4* world, bool force) {
    video::IVideoDriver* driver = device->getVideoDriver();
    const core::rect<s32>& vp = driver->getViewPort();
    const u32 w = static_cast<u32>(vp.getWidth());
    const u32 h = static_cast<u32>(vp.getHeight());
    const f32 a = static_cast<f32>(w) / static_cast<f32>(h);

    bool recalculated = false;
    if (a > 0.0f) {
        const f32 d = std::fabs(a - aspectRatio);
        aspectRatio = a;
        if (d > aspectTolerance) {
            recalculate();
            recalculated = true;
        }
    }
    // A pixel-space draw also needs the pixel mapping of this very viewport: a
    // placed world or another viewport size left in force would misplace it.
    const core::dimension2d<u32> size(w, h);
    const bool mappingCurrent = world || pixelMappingSize == size;
    if (!recalculated && are2DTransformsSet && !force && mappingCurrent) return;

    are2DTransformsSet = true;
    driver->setTransform(video::ETS_VIEW, getViewMatrix());
    driver->setTransform(video::ETS_PROJECTION, getProjectionMatrix());
    if (world) {
        driver->setTransform(video::ETS_WORLD, *world);
        pixelMappingSize = core::dimension2d<u32>(0, 0);
    } else {
        driver->setTransform(video::ETS_WORLD,
                             create2DInverseProjection(screenParameters, size, getRecommendedInverseProjectionDistance()));
        pixelMappingSize = size;
    }
}

void Camera2DParameterCalculator::reset2DTransforms(IrrlichtDevice* device) {
    are2DTransformsSet = false;
    pixelMappingSize = core::dimension2d<u32>(0, 0);
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    scene::ICameraSceneNode* camera = smgr ? smgr->getActiveCamera() : nullptr;
    if (camera) {
        driver->setTransform(video::ETS_VIEW, camera->getViewMatrix());
        driver->setTransform(video::ETS_PROJECTION, camera->getProjectionMatrix());
    }
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
}

void Camera2DParameterCalculator::initStaticVars() {
    are2DTransformsSet = false;
    pixelMappingSize = core::dimension2d<u32>(0, 0);
}

bool Camera2DParameterCalculator::get2DTransformsSet() { return are2DTransformsSet; }

core::matrix4 create2DWorldTransformation(const core::vector2d<f32>& pos, const core::vector2d<f32>& scale, f32 angle,
                                          const core::vector2d<f32>& pivot) {
    const f32 c = std::cos(angle);
    const f32 s = std::sin(angle);
    core::matrix4 m;  // identity; its whole diagonal is overwritten below
    m[0] = c * scale.X;
    m[1] = -s * scale.X;
    m[4] = s * scale.Y;
    m[5] = c * scale.Y;
    m[8] = pos.X - pivot.X * scale.X * c - pivot.Y * scale.Y * s;
    m[9] = pos.Y + pivot.X * scale.X * s - pivot.Y * scale.Y * c;
    m[10] = 1.0f;
    m[15] = 1.0f;
    return m;
}

core::matrix4 create2DInverseProjection(const CameraScreenParameters& params, const core::dimension2d<u32>& screenSize,
                                        f32 distance) {
    const f32 g = distance / params.farLeftUp.Z;
    core::matrix4 m;  // identity; its whole diagonal is overwritten below
    m[0] = params.farWidth.X * g / static_cast<f32>(screenSize.Width);
    m[5] = params.farHeight.Y * g / static_cast<f32>(screenSize.Height);
    m[8] = params.farLeftUp.X * g;
    m[9] = params.farLeftUp.Y * g;
    m[10] = params.farLeftUp.Z * g;
    m[15] = 1.0f;
    return m;
}

core::matrix4 createOptimized2DTransform(const core::vector2d<f32>& pos, const core::vector2d<f32>& scale, f32 angle,
                                         const core::vector2d<f32>& pivot, const CameraScreenParameters& params,
                                         const core::dimension2d<u32>& screenSize, f32 distance) {
    const f32 g = distance / params.farLeftUp.Z;
    const f32 c = std::cos(angle);
    const f32 s = std::sin(angle);
    const f32 sx = params.farWidth.X * g / static_cast<f32>(screenSize.Width);
    const f32 sy = params.farHeight.Y * g / static_cast<f32>(screenSize.Height);
    core::matrix4 m;  // identity; its whole diagonal is overwritten below
    m[0] = sx * scale.X * c;
    m[1] = -sy * scale.X * s;
    m[4] = sx * scale.Y * s;
    m[5] = sy * scale.Y * c;
    m[8] = (pos.X - pivot.X * scale.X * c - pivot.Y * scale.Y * s) * sx + params.farLeftUp.X * g;
    m[9] = (pos.Y + pivot.X * scale.X * s - pivot.Y * scale.Y * c) * sy + params.farLeftUp.Y * g;
    m[10] = distance;
    m[15] = 1.0f;
    return m;
}
