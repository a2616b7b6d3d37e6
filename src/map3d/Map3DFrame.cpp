// One frame of the 3D view: the own ship's readings, the camera in the
// cockpit or behind the model, the terrain passes, the chart elements and
// their labels, the flight plan, the traffic, the cockpit markings or the
// model, the flight display overlay and the separator. Every node is drawn
// here in this order, never by a pass of the whole scene.
#include "map3d/Map3D.h"

#include "chart/store/IChartElementSource.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/EngineCompat.h"
#include "gui/materials/TerrainShaderCB.h"
#include "map3d/Map3DFrameMath.h"
#include "map3d/Map3DHost.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelEnvironment.h"
#include "sensors/AOneValueData.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/LocGs_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Traffic_Data.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"
#include "chart/view/SharedViewState.h"
#include "terrain/TerrainManager.h"
#include "util/UnitConverter.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/matrix.h"
#include "util/units.h"

#include <ICameraSceneNode.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <ILightSceneNode.h>
#include <IMeshSceneNode.h>
#include <ISceneCollisionManager.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cmath>

using namespace irr;

namespace {

constexpr u32 kMarkingColor = 0xffdcdcdc;
constexpr u32 kDeviationColor = 0xe600e6e6;

template <class Record>
Record* recordOf(SensorManager* sensors, ISensorData::Type type) {
    return sensors ? sensors->defaultRecordAs<Record>(type) : nullptr;
}

int warningOf(SensorManager* sensors, ISensorData::Type type) {
    ISensor* sensor = sensors ? sensors->getDefaultSensor(type) : nullptr;
    return sensor ? int(sensor->getWarning(type)) : 0;
}

bool insidePanel(const core::position2di& p, s32 width, s32 height) {
    return p.X >= 0 && p.X < width && p.Y >= 0 && p.Y < height;
}

// The segment scaled about its midpoint to the length.
void scaleSegment(core::vector2df& a, core::vector2df& b, f32 length) {
    const core::vector2df mid = (a + b) * 0.5f;
    core::vector2df half = (b - a) * 0.5f;
    const f32 l = f32(half.getLength());
    if (l <= 0.0f) return;
    half *= length * 0.5f / l;
    a = mid - half;
    b = mid + half;
}

core::vector2df toF(const core::position2di& p) { return core::vector2df(f32(p.X), f32(p.Y)); }

} // namespace

void Map3D::render(core::rect<s32> target) {
    // 1. The frame's rectangle and chart store; last frame's labels go.
    view.clearLabels();
    panelRect[0] = target.UpperLeftCorner.X;
    panelRect[1] = target.UpperLeftCorner.Y;
    panelRect[2] = target.getWidth();
    panelRect[3] = target.getHeight();
    if (host) chart = host->chartStore();
    if (panelRect[2] <= 0 || panelRect[3] <= 0) return;
    const s32 width = panelRect[2], height = panelRect[3];
    makeScene();
    ++framesDrawn;
    warmUpPart = warmUpEnabled && framesDrawn >= 2 && framesDrawn - 2 < WARM_UP_PARTS ? framesDrawn - 2 : WARM_UP_PARTS;

    // 2, 3. Background, viewport, lighting and the panel's camera.
    driver->draw2DRectangle(backgroundColor, target);
    driver->setViewPort(target);
    sceneManager->setAmbientLight(video::SColorf(0.5f, 0.5f, 0.5f, 1.0f));
    scene::ICameraSceneNode* savedCamera = sceneManager->getActiveCamera();
    camera->setAspectRatio(f32(width) / f32(height));
    camera->setFOV(fieldOfView);
    sceneManager->setActiveCamera(camera);

    // 4. The light above and behind where the model stood last frame.
    light->setPosition(planeNode->getPosition() + core::vector3df(0, 2 * modelSize, 2 * modelSize));

    // 5. The readings; a missing record keeps the last value.
    SensorManager* sensors = environment.sensorManager();
    Attitude_Data* attitude = recordOf<Attitude_Data>(sensors, ISensorData::ATTITUDE);
    if (auto* a = recordOf<AOneValueData>(sensors, ISensorData::ALTITUDE)) view.altitude = a->value;
    if (auto* h = recordOf<AOneValueData>(sensors, ISensorData::HEADING)) view.heading = h->value;
    if (auto* p = recordOf<Position_Data>(sensors, ISensorData::POSITION))
        view.position = ChartPosition{p->longitude, p->latitude};
    frameFacts.lateralAcceleration = 0.0f;
    if (auto* acc = recordOf<Acceleration_Data>(sensors, ISensorData::ACCELERATION)) {
        const double length = std::sqrt(acc->x * acc->x + acc->y * acc->y + acc->z * acc->z);
        if (length > 0.0) frameFacts.lateralAcceleration = f32(acc->x / length);
    }
    const std::optional<double> indicated = sensors ? sensors->getIndicatedAltitude() : std::nullopt;
    frameFacts.indicatedAltitude = indicated.value_or(view.altitude);

    // 6. The tint of doubtful or wrong readings.
    const map3d::Tint tint =
        map3d::tintOf(warningOf(sensors, ISensorData::POSITION), warningOf(sensors, ISensorData::HEADING),
                      warningOf(sensors, ISensorData::ALTITUDE), warningOf(sensors, ISensorData::ATTITUDE));

    // 7, 8. The eye never under the ground; the camera in the cockpit or behind the model.
    TerrainManager* terrain = environment.terrainManager();
    const double eye = terrain ? map3d::eyeHeight(view.altitude, terrain->getCurrentElevation()) : view.altitude;
    const core::vector3df eyePosition(0.0f, f32(eye), 0.0f);
    if (attitude && viewMode != 0) {
        planeNode->setVisible(false);
        const core::matrix4 m = Matrix3x32Matrix4x4(attitude->matrix);
        camera->setPosition(eyePosition);
        camera->setRotation(m.getRotationDegrees());
        camera->setTarget(eyePosition + core::vector3df(m[8], m[9], m[10]));
        camera->setUpVector(core::vector3df(m[4], m[5], m[6]));
    } else {
        planeNode->setVisible(true);
        camera->setPosition(eyePosition + map3d::chaseOffset(chaseYaw + yawOffset, chasePitch + pitchOffset,
                                                             chaseDistance + chaseOffset, view.heading));
        if (attitude) planeNode->setRotation(Matrix3x32Matrix4x4(attitude->matrix).getRotationDegrees());
        planeNode->setPosition(eyePosition);
        camera->setRotation(core::vector3df(0, 0, 0));
        camera->setUpVector(core::vector3df(0, 1, 0));
        camera->setTarget(planeNode->getPosition());
    }

    // 9. The chart area around the own position.
    const map3d::VisibleArea area = map3d::visibleArea(view.position, view.viewRange);
    view.areaWest = area.west, view.areaNorth = area.north, view.areaEast = area.east, view.areaSouth = area.south;
    view.areaLonSpan = area.lonSpan, view.areaLatSpan = area.latSpan;

    // 10. The own ship in the colour of the tint.
    const bool shaderPath = solidMaterial != 0;
    if (!shaderPath) sceneManager->setAmbientLight(video::SColorf(0.5f, 0.5f, 0.5f, 1.0f));
    const video::SColor modelColor = map3d::modelColor(tint, shaderPath);
    for (u32 i = 0; i < planeNode->getMaterialCount(); ++i) {
        video::SMaterial& m = planeNode->getMaterial(i);
        if (!map3d::takesTint(m.DiffuseColor, shaderPath)) continue;
        m.AmbientColor = m.DiffuseColor = m.EmissiveColor = m.SpecularColor = modelColor;
    }

    // 11. A clean driver state.
    driver->setMaterial(video::SMaterial());
    const core::matrix4 identity;
    driver->setTransform(video::ETS_PROJECTION, identity);
    driver->setTransform(video::ETS_VIEW, identity);
    driver->setTransform(video::ETS_WORLD, identity);
    // Every texture transformation this engine build has, the highest first.
    for (int i = int(kMaterialTextureLayers) - 1; i >= 0; --i)
        driver->setTransform(video::E_TRANSFORMATION_STATE(video::ETS_TEXTURE_0 + i), identity);

    // 12. The scene pass starts: camera, light and sky.
    setVisible(true);
    view.renderNode(camera);
    driver->deleteAllDynamicLights();
    driver->setAmbientLight(sceneManager->getAmbientLight());
    light->updateAbsolutePosition();
    video::SLight lightData = light->getLightData();
    lightData.Position = light->getAbsolutePosition();
    driver->addDynamicLight(lightData);
    view.renderNode(skyNode);
    driver->setAllowZWriteOnTransparent(true);
    frameFacts.terrainReferenceHeight = maxTerrainElevation + 110.0;

    // 13, 14. The terrain shader's values and the terrain passes.
    if (terrain) {
        if (TerrainShaderCB* shader = host ? host->terrainShader() : nullptr) {
            double lowest = terrain->getMinTerrainElevationInVicinity(), highest = maxTerrainElevation;
            if (wideTerrainNode) {
                lowest = std::min(lowest, terrain->getMinWideTerrainElevation());
                highest = std::max(highest, terrain->getMaxWideTerrainElevation());
            }
            const double t = getSecs();
            shader->setLightDirection(core::vector3df(f32(std::cos(t * 0.1570796327)), -1.0f,
                                                      f32(std::sin(t * 0.1570796327))));
            shader->setHeightLimits(f32(lowest), f32(terrain->getAverageTerrainElevationInVicinity()), f32(highest),
                                    f32(view.altitude));
            std::optional<double> groundSpeed;
            if (auto* gs = recordOf<AOneValueData>(sensors, ISensorData::GROUND_SPEED)) groundSpeed = gs->value;
            shader->setWarningColorsEnabled(map3d::terrainWarningColours(groundSpeed));
        }
    }
    renderTerrainPasses(terrain);

    // 15, 16. The chart elements of the area, then their labels nearer over farther.
    frameFacts.terrainReferenceHeight = renderChartElements();
    drawer->setAutoResetTransformEnabled(false);
    view.drawLabels();
    if (warmUpPart == WARM_UP_LABEL_STICK) warmUpLabelStick();
    if (warmUpPart == WARM_UP_LABEL_BOX) warmUpLabelBox();
    drawer->setAutoResetTransformEnabled(true);
    drawer->reset2DTransforms();

    // 17. The flight plan: its course mesh, or else its boxes.
    ProcedureManager* plan = environment.procedureManager();
    IProcedure* current = plan ? plan->getCurrentProcedure() : nullptr;
    const bool hasPlan = current && current != plan->getNullProcedure();
    if (procedureNode && hasPlan)
        drawMeshNode(procedureNode, procedureMeshPosition, procedureMeshAltitude);
    else if (!procedureNode && hasPlan)
        renderProcedure(current);
    if (warmUpPart == WARM_UP_COURSE) warmUpCourse();

    // 18. Traffic and markings over everything drawn so far.
    driver->clearZBuffer();

    // 19, 20.
    renderTraffic(frameFacts.indicatedAltitude);
    frameFacts.ladderLength = map3d::ladderLength(view.screenSize.Height, width, pfdHorizRatio);
    if (viewMode != 0)
        renderCockpitMarkings(attitude);
    else
        view.renderNode(planeNode);
    if (warmUpPart == WARM_UP_TRAFFIC_AND_MODEL) warmUpTrafficAndModel();
    driver->setAllowZWriteOnTransparent(false);

    // 21. The scene pass ends; idle buttons hide.
    setVisible(false);
    if (guiShown && map3d::buttonsIdle(clock(), lastInteractionTime)) {
        yawOffset = pitchOffset = 0.0f;
        guiShown = false;
        dragging = false;
        OnHideGUI();
    }
    sceneManager->setActiveCamera(savedCamera);

    // 22. The flight display over the scene.
    renderFlightDisplay();

    // 23. The separator, and whether this view shows IFR elements.
    drawer->setAutoResetTransformEnabled(true);
    drawer->reset2DTransforms();
    const core::dimension2d<u32> screen = driver->getScreenSize();
    driver->setViewPort(core::rect<s32>(0, 0, s32(screen.Width), s32(screen.Height)));
    environment.drawPanelSeperator(target, video::SColor(0x80000000));
    if (SharedViewState* shared = environment.viewState())
        shared->map3DIFR = view.shownCategories.lowIFR || view.shownCategories.highIFR;
}

void Map3D::renderTerrainPasses(TerrainManager* terrain) {
    const bool nearUndefined = terrain && terrain->isWholeMeshUndefined();
    const bool wideUndefined = terrain && terrain->isWholeWideMeshUndefined();
    const bool shown = view.shownCategories.terrain;
    bool wide = false, near = false;
    if (!wideTerrainNode) {
        near = !nearUndefined;
    } else if (!(nearUndefined && wideUndefined)) {
        wide = shown;
        near = true;
    }
    near = near && terrainNode && shown;
    const core::matrix4 viewMatrix = camera->getViewMatrix();
    const core::matrix4& projection = camera->getProjectionMatrix();
    // The frame loop clears colour only: depth left from the last frame's
    // models would hide terrain, and the wide pass needs to see where the near
    // terrain drew this frame.
    driver->clearZBuffer();
    // The near terrain first, writing its depth, so that the wide terrain's
    // pixels under it fail the depth test before they are shaded.
    if (near) {
        driver->setTransform(video::ETS_VIEW, viewMatrix);
        driver->setTransform(video::ETS_PROJECTION, projection);
        drawTerrainNode(terrainNode, terrainMeshPosition);
    }
    if (wide) {
        // A tenth of every eye distance, each point put on the far plane: the
        // wide terrain fills only what the near terrain left, whatever its distance.
        core::matrix4 scaled;
        scaled.setScale(0.1f);
        driver->setTransform(video::ETS_VIEW, viewMatrix * scaled);
        driver->setTransform(video::ETS_PROJECTION, map3d::onFarPlane(projection));
        drawTerrainNode(wideTerrainNode, wideTerrainMeshPosition);
    }
    driver->setTransform(video::ETS_VIEW, viewMatrix);
    driver->setTransform(video::ETS_PROJECTION, projection);
}

void Map3D::drawTerrainNode(scene::IMeshSceneNode* node, const ChartPosition& meshPosition) {
    for (u32 i = 0; i < node->getMaterialCount(); ++i) {
        node->getMaterial(i).setTexture(0, terrainGradientTexture);
        node->getMaterial(i).setTexture(1, detailTexture);
    }
    node->setVisible(true);
    node->OnAnimate(device->getTimer()->getTime());
    drawMeshNode(node, meshPosition, 0.0f);
}

void Map3D::renderTraffic(double indicatedAltitude) {
    SensorManager* sensors = environment.sensorManager();
    Traffic_Data* record = recordOf<Traffic_Data>(sensors, ISensorData::TRAFFIC);
    if (!record) return;
    const double seaLevelPressure = sensors->getSeaLevelPressure();
    const s32 width = panelRect[2], height = panelRect[3];
    camera->updateAbsolutePosition();
    gui::IGUISkin* skin = guiEnvironment->getSkin();
    gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
    units::UnitConverter* units = environment.unitConverter();
    const double unitsPerMetre = units ? units->altitudeFromMetres(1.0) : 1.0;
    const s32 symbolSize = s32(height * 0.065);
    const s32 labelGap = s32(height * 0.03575);
    for (const auto& entry : record->traffic) {
        const TrafficElement& t = *entry.second;
        if (t.altitude == TrafficElement::invalidInt || t.longitude == -360.0 || t.latitude == -360.0) continue;
        const ChartPosition at{t.longitude, t.latitude};
        const double m = convertPressureAltitude2MSL(t.altitude * kMetresPerFoot, seaLevelPressure);
        const core::vector3d<double> v = ChartPosition2Vector3df64(view.position, at, m, 10000.0);
        if (!map3d::trafficInRange(calcDistance2(view.position, at))) continue;
        const core::position2di s = collisionManager->getScreenCoordinatesFrom3DPosition(
            core::vector3df(f32(v.X), f32(v.Y), f32(v.Z)), camera, true);
        if (!insidePanel(s, width, height)) continue;
        if (t.track != -360.0f) {
            // A quarter of the way out and scaled to a constant apparent size: inside the clipping range.
            const double dy = v.Y - view.altitude;
            trafficNode->setPosition(core::vector3df(f32(v.X / 4), f32(view.altitude + dy / 4), f32(v.Z / 4)));
            const Matrix3x3 turn = createYawMatrix((t.track + 180.0) / kDegreesPerRadian) *
                                   createPitchMatrix(map3d::trafficPitch(t.climbRate, t.velocity));
            trafficNode->setRotation(Matrix3x32Matrix4x4(turn).getRotationDegrees());
            const double length = std::sqrt(v.X * v.X + dy * dy + v.Z * v.Z);
            const f32 boxHeight = trafficBox.MaxEdge.Y - trafficBox.MinEdge.Y;
            const f32 scale = boxHeight > 0.0f ? f32(length * 0.00625 / boxHeight) : 1.0f;
            trafficNode->setScale(core::vector3df(scale));
            view.renderNode(trafficNode);
        }
        drawer->setColor(video::SColor(kTrafficColor));
        drawer->draw(trafficTexture, s, core::dimension2d<s32>(symbolSize, symbolSize), 0.0f,
                     core::vector2df(0.5f, 0.5f));
        if (!font) continue;
        const int r = map3d::relativeAltitude(m, indicatedAltitude, unitsPerMetre);
        const std::wstring text = map3d::relativeAltitudeText(r);
        const core::rect<s32> saved = driver->getViewPort();
        const core::dimension2d<u32> screen = driver->getScreenSize();
        driver->setViewPort(core::rect<s32>(0, 0, s32(screen.Width), s32(screen.Height)));
        const core::dimension2d<u32> size = font->getDimension(text.c_str());
        const s32 cx = saved.UpperLeftCorner.X + s.X, w = s32(size.Width) + 4, h = s32(size.Height) + 4;
        // Below the symbol for traffic beneath, above it otherwise.
        const s32 top = r < 0 ? saved.UpperLeftCorner.Y + s.Y + labelGap - 2
                              : saved.UpperLeftCorner.Y + s.Y - labelGap + 2 - h;
        font->draw(text.c_str(), core::rect<s32>(cx - w / 2, top, cx - w / 2 + w, top + h), video::SColor(0xffffffff),
                   true, true);
        driver->setViewPort(saved);
    }
    drawer->setColor(video::SColor(0xffffffff));
}

void Map3D::renderCockpitMarkings(Attitude_Data* attitude) {
    const s32 width = panelRect[2], height = panelRect[3];
    const f32 L = frameFacts.ladderLength;
    const s32 lineWidth = std::max(2, s32(height * 0.004));
    camera->updateAbsolutePosition();
    const core::vector3df eye = camera->getAbsolutePosition();
    const Matrix3x3 A = attitude ? attitude->matrix : Matrix3x3();
    // The level direction of the nose: the longitudinal axis (the forward column) without its climb.
    core::vector3d<double> level(A.m[2], 0.0, A.m[8]);
    if (level.getLength() > 0.0) level.normalize();
    const Matrix3x3 F(core::vector3d<double>(0, 1, 0), level);
    const double spread = std::tan(camera->getFOV() / 4.0);
    const core::vector3d<double> left(-spread, 0, 1), right(spread, 0, 1);
    auto project = [&](const core::vector3d<double>& d) {
        const core::vector3d<double> w = F * d;
        return collisionManager->getScreenCoordinatesFrom3DPosition(
            eye + core::vector3df(f32(w.X), f32(w.Y), f32(w.Z)), camera, true);
    };
    drawer->setColor(video::SColor(kMarkingColor));

    // The zero-pitch line across the whole panel.
    core::vector2df p1 = toF(project(left)), p2 = toF(project(right));
    scaleSegment(p1, p2, f32(2.0 * std::sqrt(double(width) * width + double(height) * height)));
    drawer->drawLine(whiteAATexture, p1, p2, f32(lineWidth), 0.5f);

    // The pitch ladder, a labelled rung every 10 degrees.
    gui::IGUISkin* skin = guiEnvironment->getSkin();
    gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
    const core::rect<s32> panel(panelRect[0], panelRect[1], panelRect[0] + width, panelRect[1] + height);
    const core::dimension2d<u32> screen = driver->getScreenSize();
    for (int i = -17; i <= 17; ++i) {
        if (i == 0) continue;
        const Matrix3x3 pitch = createPitchMatrix(i * 5.0 * kRadiansPerDegree).getTranspose();
        const core::position2di a = project(pitch * left), b = project(pitch * right);
        if (!insidePanel(a, width, height) && !insidePanel(b, width, height)) continue;
        core::vector2df q1 = toF(a), q2 = toF(b);
        const bool labelled = i % 2 == 0;
        scaleSegment(q1, q2, (labelled ? 0.5f : 0.25f) * L);
        drawer->drawLine(whiteAATexture, q1, q2, f32(lineWidth), 0.5f);
        if (!labelled || !font) continue;
        const std::wstring text = std::to_wstring(int(std::abs(i * 5) + 0.5)) + L"\u00b0";
        const core::dimension2d<u32> size = font->getDimension(text.c_str());
        const s32 x = panelRect[0] + s32(q2.X), y = panelRect[1] + s32(q2.Y);
        driver->setViewPort(core::rect<s32>(0, 0, s32(screen.Width), s32(screen.Height)));
        font->draw(text.c_str(),
                   core::rect<s32>(x, y - s32(size.Height) / 2, x + s32(size.Width), y + s32(size.Height) / 2 + 1),
                   video::SColor(0xffffffff), false, true);
        driver->setViewPort(panel);
    }

    // The localizer and glide-slope bars.
    SensorManager* sensors = environment.sensorManager();
    const double span = std::min(width, height), quarter = span / 4.0;
    const s32 barWidth = std::max(4, s32(view.screenDiagonalScale * 0.00948684));
    drawer->setColor(video::SColor(kDeviationColor));
    if (auto* loc = recordOf<LocGs_Data>(sensors, ISensorData::LOCALIZER))
        if (auto dx = map3d::deviationOffset(loc->amplitude90Hz, loc->amplitude150Hz, span, width / 2.0)) {
            const f32 x = *dx + width / 2.0f;
            drawer->drawLine(whiteAATexture, core::vector2df(x, f32(height / 2.0 - quarter)),
                             core::vector2df(x, f32(height / 2.0 + quarter)), f32(barWidth), 0.5f);
        }
    if (auto* gs = recordOf<LocGs_Data>(sensors, ISensorData::GLIDESLOPE))
        if (auto dy = map3d::deviationOffset(gs->amplitude90Hz, gs->amplitude150Hz, span, height / 2.0)) {
            const f32 y = *dy + height / 2.0f;
            drawer->drawLine(whiteAATexture, core::vector2df(f32(width / 2.0 - quarter), y),
                             core::vector2df(f32(width / 2.0 + quarter), y), f32(barWidth), 0.5f);
        }

    // The centre symbol.
    drawer->setColor(video::SColor(kMarkingColor));
    drawer->draw(centreSymbolTexture, core::vector2df(width / 2.0f, height / 2.0f), core::dimension2d<f32>(L, L), 0.0f,
                 core::vector2df(0.5f, 0.5f));
    drawer->setColor(video::SColor(0xffffffff));
}
