// Airports in the 3D view: every runway of a near airport drawn with one
// shared model, scaled and turned per runway and carrying its number, and a
// label on a pole over the airport.
#include "chart/render/AirportRenderer.h"

#include "chart/elements/AirportElement.h"
#include "chart/elements/RunwayThresholds.h"
#include "chart/render/ChartLook.h"
#include "chart/view/Map3DView.h"
#include "util/mathUtils.h"
#include "util/units.h"

#include <ICameraSceneNode.h>
#include <IMeshSceneNode.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr double kLocalHalfSize = 10000.0;
// The runway model is never drawn narrower or shorter than this (metres).
constexpr double kMinRunwaySize = 10.0;
// Margin added to the runway width so the strip shows from afar.
constexpr double kWidthMargin = 50.0;
constexpr irr::u32 kLabelText = 0xff000000;
constexpr irr::u32 kLabelBox = 0xffc8c8c8;

} // namespace

void AirportRenderer::loadAirportModel() {
    irr::scene::ISceneManager* scene = look->scene;
    if (!scene) return;
    irr::scene::IAnimatedMesh* mesh = scene->getMesh(look->getPath("media/airport.b3d").c_str());
    if (!mesh || mesh->getMeshBufferCount() == 0) return;
    airportMesh = mesh;
    for (irr::u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
        irr::video::SMaterial& material = mesh->getMeshBuffer(i)->getMaterial();
        if (material.getTexture(0)) numberedBuffers.push_back(i);
        // The view has no scene lights; the number sits at one end of the
        // texture's v range, the clamped edge paints the rest of the runway.
        material.Lighting = false;
        material.TextureLayer[0].TextureWrapU = irr::video::ETC_CLAMP_TO_EDGE;
        material.TextureLayer[0].TextureWrapV = irr::video::ETC_CLAMP_TO_EDGE;
    }
    airportNode = scene->addMeshSceneNode(mesh);
    // The node draws the model's own materials, so the number set on a buffer shows.
    airportNode->setReadOnlyMaterials(true);
    airportNode->setVisible(false);
}

int AirportRenderer::runwayNumberIndex(const Runway& runway, double bearing) {
    const std::string& name = runway.name0;
    if (name.size() >= 2 && std::isdigit(static_cast<unsigned char>(name[0])) &&
        std::isdigit(static_cast<unsigned char>(name[1])))
        return ((name[0] - '0') * 10 + (name[1] - '0')) % 36;
    // std::round rounds half away from zero; bearings are never negative.
    return int(std::round(bearing / 10.0)) % 36;
}

bool AirportRenderer::hiddenIn3D(Map3DView* map, bool closed, bool heliportWithoutRunways, bool isPrivate, bool glider,
                                 bool towered) {
    const Map3DCategories& shown = map->shownCategories;
    if (heliportWithoutRunways && !shown.heliports) return true;
    if (isPrivate && !shown.privateAirports) return true;
    if (glider && !towered && !shown.glider) return true;
    return closed && !shown.closed;
}

void AirportRenderer::render3D(IChartElement* element, Map3DView* map, int id) {
    auto* airport = static_cast<AirportElement*>(element);
    if (!isTarget(id) && hiddenIn3D(map, airport->closed, airport->heliport && airport->runways.empty(),
                                    airport->isPrivate, airport->glider, airport->towered))
        return;
    const double distance = calcDistance2(map->getPosition(), airport->getPosition());
    if (distance >= map->viewRange) return;
    if (airportNode) airportNode->setVisible(true);
    if (distance < kRunways3DRange && airportNode)
        for (const Runway& runway : airport->runways) renderRunway3D(airport, runway, map);
    const std::string text = airport->getIndicatedLabel(false, look->units);
    if (!text.empty()) {
        irr::video::SColor textColor(kLabelText), boxColor(kLabelBox);
        map->renderLabel(text, airport->getPosition(), map->getAltitude(), airport->elevation * kMetresPerFoot, 0, true,
                         &textColor, true, &boxColor, distance);
    }
    if (airportNode) airportNode->setVisible(false);
}

void AirportRenderer::renderRunway3D(AirportElement* airport, const Runway& runway, Map3DView* map) {
    ChartPosition t0, t1;
    selectThreshholdPosition(airport, &runway, true, t0);
    selectThreshholdPosition(airport, &runway, false, t1);
    airportNode->setScale({float(std::max(kMinRunwaySize, runway.width * kMetresPerFoot + kWidthMargin)), 10.0f,
                           float(std::max(kMinRunwaySize, calcDistance2(t1, t0)))});
    const double bearing = calcBearing2(t0, t1);
    irr::video::ITexture* number = runwayNumbers[size_t(runwayNumberIndex(runway, bearing))];
    for (irr::u32 buffer : numberedBuffers) airportMesh->getMeshBuffer(buffer)->getMaterial().setTexture(0, number);
    airportNode->setRotation({0.0f, float(bearing), 0.0f});

    const double elevation = airport->elevation * kMetresPerFoot;
    irr::core::vector3d<double> a = ChartPosition2Vector3df64(map->getPosition(), t0, elevation, kLocalHalfSize);
    irr::core::vector3d<double> b = ChartPosition2Vector3df64(map->getPosition(), t1, elevation, kLocalHalfSize);
    irr::scene::ISceneManager* scene = look->scene;
    irr::scene::ICameraSceneNode* camera = scene->getActiveCamera();
    const double length = runway.length * kMetresPerFoot;
    // Near a runway the camera may sit below the airport's elevation (own
    // altitude against a rough elevation): keep the runway under the eye.
    if (camera && (std::hypot(a.X, a.Z) < length || std::hypot(b.X, b.Z) < length)) {
        const double below = camera->getAbsolutePosition().Y - 1.0;
        a.Y = std::min(a.Y, below);
        b.Y = std::min(b.Y, below);
    }
    correctThreshholdPosition(&runway, a, b);
    airportNode->setPosition({float(b.X), float(b.Y), float(b.Z)});

    irr::video::IVideoDriver* driver = look->driver;
    if (camera) {
        driver->setTransform(irr::video::ETS_VIEW, camera->getViewMatrix());
        driver->setTransform(irr::video::ETS_PROJECTION, camera->getProjectionMatrix());
    }
    map->renderNode(airportNode);
}
