#include "chart/view/Map3DView.h"

#include "gui/draw/Drawer2D.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/units.h"
#include "util/utf8.h"

#include <ICameraSceneNode.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <ISceneCollisionManager.h>
#include <ISceneManager.h>
#include <ISceneNode.h>
#include <ITimer.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>

namespace {
// Nearest integer, halves away from zero.
int roundHalfAway3D(double x) { return x >= 0.0 ? static_cast<int>(x + 0.5) : -static_cast<int>(0.5 - x); }
} // namespace

const char* const Map3DView::optionKeys[9] = {"terrain", "lowObstacles", "privateAirports", "heliports", "glider",
                                          "closed",  "lowIFR",       "highIFR",         "standAlone"};

bool* categoryFlag(Map3DCategories& c, const std::string& key) {
    bool* flags[9] = {&c.terrain, &c.lowObstacles, &c.privateAirports, &c.heliports, &c.glider,
                      &c.closed,  &c.lowIFR,       &c.highIFR,         &c.standAlone};
    for (int i = 0; i < 9; ++i)
        if (key == Map3DView::optionKeys[i]) return flags[i];
    return nullptr;
}

Map3DView::Map3DView(irr::IrrlichtDevice* device, double viewRange, irr::video::SColor labelColor)
    : viewRange(viewRange), labelColor(labelColor), device(device) {
    if (device) {
        const irr::core::dimension2d<irr::u32> size = device->getVideoDriver()->getScreenSize();
        screenSize = {irr::s32(size.Width), irr::s32(size.Height)};
        screenDiagonalScale = std::sqrt(double(size.Width) * double(size.Height));
    }
    updateArea();
}

Map3DView::~Map3DView() = default;

bool Map3DView::getOption(const std::string& key) const {
    const bool* flag = categoryFlag(const_cast<Map3DCategories&>(shownCategories), key);
    return flag && *flag;
}

bool Map3DView::setOption(const std::string& key, bool on) {
    bool* flag = categoryFlag(shownCategories, key);
    if (flag) *flag = on;
    return flag != nullptr;
}

int Map3DView::labelKey(double distance) { return -roundHalfAway3D(distance / kMetresPerFoot); }

void Map3DView::renderLabel(std::string text, ChartPosition position, double altitude, double poleEndAltitude,
                        int offset, bool pole, irr::video::SColor* textColor, bool drawBox,
                        irr::video::SColor* boxColor, double distance) {
    SortedLabel& l = labels[labelKey(distance)];
    l.text = std::move(text);
    l.position = position;
    l.height = altitude;
    l.stickHeight = poleEndAltitude;
    l.offsetY = offset;
    l.drawStick = pole;
    l.hasTextColor = textColor != nullptr;
    l.textColor = textColor ? *textColor : irr::video::SColor(0);
    l.drawBox = drawBox;
    l.hasBoxColor = boxColor != nullptr;
    l.boxColor = boxColor ? *boxColor : irr::video::SColor(0);
    l.distance = distance;
}

void Map3DView::renderNode(irr::scene::ISceneNode* node) {
    if (!node || !device) return;
    // OnAnimate brings a visible node's absolute placement up to date. The node
    // is not registered with the scene manager: a registered node stays on its
    // render list and the next drawAll would draw it again at the last placement.
    node->OnAnimate(device->getTimer()->getTime());
    node->render();
}

void Map3DView::drawLabels() {
    for (const auto& entry : labels) renderLabelNow(entry.second);
}

void Map3DView::renderLabelNow(const SortedLabel& label) {
    if (!device || !camera) return;
    using irr::core::vector3df;
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    const double range = viewRange;
    const vector3df v = ChartPosition2Vector3df(position, label.position, float(label.height));
    // On top of the own ship the label would stand on the camera: left out.
    if (std::sqrt(double(v.X) * v.X + double(v.Z) * v.Z) <= 1.0) return;
    vector3df toLabel = v - camera->getAbsolutePosition(), ahead = camera->getTarget() - camera->getAbsolutePosition();
    if (toLabel.getLength() != 0.0f) toLabel.normalize();
    if (ahead.getLength() != 0.0f) ahead.normalize();
    if (toLabel.dotProduct(ahead) <= 0.0f) return;

    // Fully shown up to 90 % of the view range, gone at the range.
    const double fade = std::min(1.0, std::max(0.0, 1.0 - (label.distance - 0.9 * range) / (0.1 * range)));
    irr::scene::ISceneCollisionManager* projector = device->getSceneManager()->getSceneCollisionManager();
    const irr::core::position2di p1 = projector->getScreenCoordinatesFrom3DPosition(v, camera, true);
    const vector3df stickEnd(v.X, v.Y + float(label.stickHeight - label.height), v.Z);
    const irr::core::position2di p2 = projector->getScreenCoordinatesFrom3DPosition(stickEnd, camera, true);

    // Farther labels stand higher, by at most an eighth of the screen.
    const double screenHeight = screenSize.Height;
    int offsetY = label.offsetY;
    const double lift = label.distance * screenHeight / (8.0 * range);
    if (lift >= 0.0) offsetY -= roundHalfAway3D(std::min(screenHeight * 0.125, lift));

    irr::video::SColor text = label.hasTextColor ? label.textColor : labelColor;
    text.setAlpha(irr::u32(roundHalfAway3D(text.getAlpha() * fade)));
    irr::video::SColor box = label.hasBoxColor
                                 ? label.boxColor
                                 : irr::video::SColor(text.getAlpha(), 255 - text.getRed(), 255 - text.getGreen(),
                                                      255 - text.getBlue());
    box.setAlpha(irr::u32(roundHalfAway3D(box.getAlpha() * fade)));

    if (label.drawStick) {
        const int w = roundHalfAway3D(0.0044271499999999995 * screenDiagonalScale);
        const irr::core::vector2d<irr::s32> top(p1.X, p1.Y + offsetY + w + 2), bottom(p2.X, p2.Y);
        if (painter) {
            painter->drawStick(top, bottom, w, box);
        } else if (drawer && roundLineTexture) {
            drawer->setColor(box);
            drawer->drawLine(roundLineTexture, top, bottom, 2 * w, 0.5f);
            drawer->setColor(irr::video::SColor(0xffffffff));
        } else {
            driver->draw2DLine(top, bottom, box);
        }
    }

    // The text and its box in screen coordinates, clipped to the view's viewport.
    const irr::core::recti saved = driver->getViewPort();
    const irr::core::dimension2d<irr::u32> target = driver->getCurrentRenderTargetSize();
    driver->setViewPort(irr::core::recti(0, 0, irr::s32(target.Width), irr::s32(target.Height)));
    const irr::core::position2di q = p1 + saved.UpperLeftCorner;
    irr::gui::IGUISkin* skin = device->getGUIEnvironment() ? device->getGUIEnvironment()->getSkin() : nullptr;
    irr::gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
    if (font) {
        const std::wstring wide = convertUtf8ToWString(label.text);
        const irr::core::dimension2d<irr::u32> size = font->getDimension(wide.c_str());
        const int halfWidth = int(size.Width) / 2;
        const int x1 = q.X - halfWidth - 2, x2 = q.X + halfWidth + 2;
        const int y1 = q.Y + offsetY - int(size.Height) - 2, y2 = q.Y + offsetY + 2;
        const int pad = roundHalfAway3D(0.175 * std::min(y2 - y1, x2 - x1));
        const irr::core::recti rect(x1 - pad, y1 - pad, x2 + pad, y2 + pad);
        if (label.drawBox) {
            if (painter)
                painter->drawBox(rect, saved, box);
            else
                driver->draw2DRectangle(box, rect, &saved);
        }
        font->draw(wide.c_str(), rect, text, true, true, &saved);
    }
    driver->setViewPort(saved);
}

bool Map3DView::isInside(const ChartPosition& p) const {
    const double w = Angle0to360(areaWest);
    double e = Angle0to360(areaEast);
    double x = Angle0to360(p.longitude);
    while (e <= w) e += 360.0;
    while (x <= w) x += 360.0;
    return x <= e && areaSouth <= p.latitude && p.latitude <= areaNorth;
}

void Map3DView::updateArea() {
    // The square of twice the view range around the own position, in degrees
    // (a minute of latitude is a nautical mile).
    const double metresPerDegree = 60.0 * kMetresPerNM;
    areaLatSpan = 2.0 * viewRange / metresPerDegree;
    const double c = std::cos(position.latitude * kRadiansPerDegree);
    areaLonSpan = c > 1e-9 ? areaLatSpan / c : 360.0;
    areaWest = position.longitude - areaLonSpan / 2.0;
    areaEast = position.longitude + areaLonSpan / 2.0;
    areaNorth = position.latitude + areaLatSpan / 2.0;
    areaSouth = position.latitude - areaLatSpan / 2.0;
}
