#include "gui/draw/utilities.h"

#include "gui/draw/EngineCompat.h"
#include "util/IniFile.h"

#include <IFileSystem.h>
#include <IGUIElement.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IImage.h>
#include <IMesh.h>
#include <IReadFile.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <list>

using namespace irr;

namespace {

// The whole file in a new[] buffer of size + extra bytes; null when it cannot be opened.
char* readWholeFile(io::IFileSystem* fs, const std::string& path, unsigned int extra, unsigned int& size) {
    size = 0;
    if (!fs) return nullptr;
    io::IReadFile* file = fs->createAndOpenFile(path.c_str());
    if (!file) return nullptr;
    const long n = file->getSize();
    size = n > 0 ? static_cast<unsigned int>(n) : 0;
    char* data = new char[size + extra];
    const s32 got = size > 0 ? file->read(data, size) : 0;
    file->drop();
    // A short read leaves zeros, never stale heap bytes.
    if (got < static_cast<s32>(size)) std::fill(data + std::max<s32>(got, 0), data + size, '\0');
    return data;
}

s32 clampToS32(int64_t v) { return static_cast<s32>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Shrinks [a, b] symmetrically by half the excess over the limit's length.
void shrinkAxis(int64_t& a, int64_t& b, int64_t excess) {
    a += excess / 2;
    b -= excess / 2;
}

// Moves [a, b] to start at or after la and end at or before lb (the start wins).
void moveAxis(int64_t& a, int64_t& b, int64_t la, int64_t lb) {
    const int64_t overRight = b - lb;
    if (a < la) {
        b += la - a;
        a = la;
    }
    if (overRight > 0) {
        a -= overRight;
        b -= overRight;
    }
}

template <class Covers>
bool anyVisibleDescendant(gui::IGUIElement* parent, const Covers& covers) {
    if (!parent) return false;
    // A copy: a caller's element may rearrange its siblings while we walk.
    const core::list<gui::IGUIElement*> children = parent->getChildren();
    for (gui::IGUIElement* child : children) {
        if (!child->isVisible()) continue;
        if (covers(child->getAbsolutePosition())) return true;
        if (anyVisibleDescendant(child, covers)) return true;
    }
    return false;
}

}  // namespace

void readIniWithAssetSupport(io::IFileSystem* fs, const std::string& path, IniFile& target) {
    unsigned int size = 0;
    char* text = readWholeFile(fs, path, 1, size);
    if (!text) return;
    text[size] = '\0';
    target.setFromString(text);
    delete[] text;
}

bool loadFileWithAssetSupport(io::IFileSystem* fs, const std::string& path, char*& data, unsigned int& size) {
    data = readWholeFile(fs, path, 0, size);
    if (!data) {
        std::cerr << "Unable to load file: " << path << std::endl;
        size = 0;
        return false;
    }
    return true;
}

std::function<bool(char*&, unsigned int&)> createLoadFileFunction(io::IFileSystem* fs, const std::string& path) {
    return [fs, path](char*& data, unsigned int& size) { return loadFileWithAssetSupport(fs, path, data, size); };
}

core::rect<s32> limitRect(core::rect<s32> r, const core::rect<s32>& limit) {
    // 64-bit inside, so far-off rectangles cannot overflow.
    int64_t x0 = r.UpperLeftCorner.X, y0 = r.UpperLeftCorner.Y;
    int64_t x1 = r.LowerRightCorner.X, y1 = r.LowerRightCorner.Y;
    const int64_t lx0 = limit.UpperLeftCorner.X, ly0 = limit.UpperLeftCorner.Y;
    const int64_t lx1 = limit.LowerRightCorner.X, ly1 = limit.LowerRightCorner.Y;
    const int64_t ew = (x1 - x0) - (lx1 - lx0);
    if (ew > 0) {
        shrinkAxis(x0, x1, ew);
    } else {
        const int64_t eh = (y1 - y0) - (ly1 - ly0);
        if (eh > 0) shrinkAxis(y0, y1, eh);
    }
    moveAxis(x0, x1, lx0, lx1);
    moveAxis(y0, y1, ly0, ly1);
    return core::rect<s32>(clampToS32(x0), clampToS32(y0), clampToS32(x1), clampToS32(y1));
}

bool isOverlayedBySingleGUIElement(gui::IGUIElement* element, const core::rect<s32>& area) {
    return element && isTrulyVisible(element) && element->getAbsolutePosition().isRectCollided(area);
}

bool isOverlayedBySingleGUIElement(gui::IGUIElement* element, const core::vector2d<s32>& point) {
    return element && isTrulyVisible(element) && element->getAbsolutePosition().isPointInside(point);
}

bool isOverlayedByGUIElements(gui::IGUIElement* parent, const core::rect<s32>& area) {
    return anyVisibleDescendant(parent, [&area](const core::rect<s32>& r) { return r.isRectCollided(area); });
}

bool isOverlayedByGUIElements(gui::IGUIElement* parent, const core::vector2d<s32>& point) {
    return anyVisibleDescendant(parent, [&point](const core::rect<s32>& r) { return r.isPointInside(point); });
}

video::SColor getInterpolatedColor(video::IImage* image, double x, double y) {
    if (!image || !std::isfinite(x) || !std::isfinite(y)) return video::SColor(0);
    const core::dimension2d<u32> size = image->getDimension();
    const double x0 = std::trunc(x), y0 = std::trunc(y);
    // Corners in the order (x0, y0), (x1, y0), (x1, y1), (x0, y1).
    const double cx[4] = {x0, x0 + 1.0, x0 + 1.0, x0};
    const double cy[4] = {y0, y0, y0 + 1.0, y0 + 1.0};
    double dist[4];
    for (int i = 0; i < 4; ++i) dist[i] = std::sqrt((x - cx[i]) * (x - cx[i]) + (y - cy[i]) * (y - cy[i]));
    double sum[4] = {0.0, 0.0, 0.0, 0.0};  // alpha, red, green, blue
    double weightSum = 0.0;
    for (int i = 0; i < 4; ++i) {
        if (cx[i] < 0.0 || cy[i] < 0.0 || cx[i] >= size.Width || cy[i] >= size.Height) continue;
        double w = 1.0;
        for (int j = 0; j < 4; ++j) {
            if (j != i) w *= dist[j];
        }
        const video::SColor c = image->getPixel(static_cast<u32>(cx[i]), static_cast<u32>(cy[i]));
        sum[0] += c.getAlpha() * w;
        sum[1] += c.getRed() * w;
        sum[2] += c.getGreen() * w;
        sum[3] += c.getBlue() * w;
        weightSum += w;
    }
    if (weightSum == 0.0) return video::SColor(0);
    u32 ch[4];
    for (int i = 0; i < 4; ++i) ch[i] = static_cast<u32>(sum[i] / weightSum);
    return video::SColor(ch[0], ch[1], ch[2], ch[3]);
}

void removeMeshHardwareBuffers(video::IVideoDriver* driver, scene::IMesh* mesh) {
    if (!driver || !mesh) return;
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) driver->removeHardwareBuffer(mesh->getMeshBuffer(i));
}

bool showState(IrrlichtDevice* device, const wchar_t* text) {
    if (!device) return false;
    const bool running = device->run();
    if (device->isWindowActive()) {
        video::IVideoDriver* driver = device->getVideoDriver();
        beginSceneClearColorAndDepth(driver, video::SColor(255, 0, 0, 0));
        gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
        gui::IGUIFont* font = skin ? skin->getFont(gui::EGDF_DEFAULT) : nullptr;
        if (font) {
            const core::dimension2d<u32>& screen = driver->getScreenSize();
            font->draw(text ? text : L"", core::rect<s32>(0, 0, screen.Width, screen.Height),
                       video::SColor(255, 255, 255, 255), true, true, nullptr);
        }
        driver->endScene();
    }
    return running;
}
