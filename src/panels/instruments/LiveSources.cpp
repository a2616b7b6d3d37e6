#include "panels/instruments/LiveSources.h"
#include "gui/draw/TextDrawRecorder.h"

#include "sensors/AOneValueData.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/Engine_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/timing.h"

#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <IrrlichtDevice.h>

#include <algorithm>

using namespace irr;

namespace {
// The time stamp of the record kinds the gauges and the map's own ship read
// (the renewal count of the engine buffer, which carries no time); -1 for others.
int64_t stampOf(const ISensorData* record) {
    if (auto* r = dynamic_cast<const AOneValueData*>(record)) return r->timeStamp;
    if (auto* r = dynamic_cast<const Attitude_Data*>(record)) return r->timeStamp;
    if (auto* r = dynamic_cast<const Acceleration_Data*>(record)) return r->timeStamp;
    if (auto* r = dynamic_cast<const GPS_Data*>(record)) return r->timeStamp;
    if (auto* r = dynamic_cast<const Position_Data*>(record)) return r->timeStamp; // the map's own ship
    if (auto* r = dynamic_cast<const Engine_Data*>(record)) return r->renewals;
    return -1;
}

// An engine buffer of no bytes is the state before the first datagram: no values yet.
bool holdsValues(const ISensorData* record) {
    auto* engine = dynamic_cast<const Engine_Data*>(record);
    return !engine || engine->size > 0;
}
// Main thread only, as every watch.
std::function<double()>& defaultClock() {
    static std::function<double()> clock;
    return clock;
}
}  // namespace

LiveSources::LiveSources(std::initializer_list<ISensorData::Type> types)
    : clock(defaultClock() ? defaultClock() : std::function<double()>([] { return getSecs(); })) {
    setTypes(types);
}

void LiveSources::setDefaultClock(std::function<double()> clock) { defaultClock() = std::move(clock); }

void LiveSources::setTypes(const std::vector<ISensorData::Type>& types) {
    const bool same = types.size() == watches.size() &&
                      std::equal(types.begin(), types.end(), watches.begin(),
                                 [](ISensorData::Type t, const Watch& w) { return t == w.type; });
    if (same) return;
    watches.clear();
    for (ISensorData::Type t : types) {
        Watch w;
        w.type = t;
        watches.push_back(w);
    }
}

bool LiveSources::check(SensorManager* sensors) {
    const double now = clock();
    live = true;
    age = 0.0;
    bool missing = false;
    // Every watch is brought up to date, also after the first one found stale.
    for (Watch& w : watches) {
        if (!checkOne(w, sensors, now)) live = false;
        if (!w.record) missing = true;
        else age = std::max(age, now - w.renewedAt);
    }
    if (missing) age = -1.0;
    return live;
}

bool LiveSources::wouldChange(SensorManager* sensors, const std::vector<ISensorData::Type>* types) const {
    LiveSources lookAhead = *this;
    if (types) lookAhead.setTypes(*types);
    return lookAhead.check(sensors) != live;
}

bool LiveSources::checkOne(Watch& w, SensorManager* sensors, double now) {
    ISensor* sensor = sensors ? sensors->getDefaultSensor(w.type) : nullptr;
    const ISensorData* record = sensor && sensor->isDataTypeSupported(w.type) ? sensor->getData(w.type) : nullptr;
    if (!record || !holdsValues(record)) {
        w.sensor = nullptr;
        w.record = nullptr;
        return false;
    }
    const int64_t stamp = stampOf(record);
    if (sensor != w.sensor || record != w.record || stamp != w.stamp) {
        w.sensor = sensor;
        w.record = record;
        w.stamp = stamp;
        w.renewedAt = now;
    }
    if (sensor->getWarning(w.type) >= ISensor::WRONG) return false;
    return now - w.renewedAt <= kRecordLifetime;
}

core::rect<s32> noDataBand(const core::rect<s32>& area, s32 textHeight) {
    const s32 half = std::min(std::max({area.getHeight() / 14, s32{6}, (textHeight + 3) / 2}),
                              std::max(area.getHeight() / 2, s32{0}));
    const s32 middle = (area.UpperLeftCorner.Y + area.LowerRightCorner.Y) / 2;
    return core::rect<s32>(area.UpperLeftCorner.X, middle - half, area.LowerRightCorner.X, middle + half);
}

void drawNoDataMarking(video::IVideoDriver* driver, gui::IGUIFont* font, const core::rect<s32>& area, s32 textLeft) {
    if (!driver || area.getWidth() <= 0 || area.getHeight() <= 0) return;
    driver->draw2DRectangle(video::SColor(170, 0, 0, 0), area, &area);
    core::rect<s32> words = area;
    words.UpperLeftCorner.X = std::max(area.UpperLeftCorner.X, std::min(textLeft, area.LowerRightCorner.X));
    // A field narrower than the words takes them on two lines, not cut to "O DAT".
    const wchar_t* text = font && static_cast<s32>(font->getDimension(L"NO DATA").Width) > words.getWidth() - 2
                              ? L"NO\nDATA"
                              : L"NO DATA";
    // White on red reads only where the red lies behind every glyph.
    const s32 textHeight = font ? static_cast<s32>(font->getDimension(text).Height) : 0;
    const core::rect<s32> band = noDataBand(area, textHeight);
    driver->draw2DRectangle(kNoDataRed, band, &area);
    core::rect<s32> textBand = band;
    textBand.UpperLeftCorner.X = words.UpperLeftCorner.X;
    if (font) font->draw(text, textBand, video::SColor(255, 255, 255, 255), true, true, &area);
    // The engine's own small font tells no recorder what it drew; ours does itself.
    if (font && font->getType() != gui::EGFT_CUSTOM && TextDrawRecorder::active())
        TextDrawRecorder::note(driver, text, font->getDimension(text), text[2] == L'\n' ? 2 : 1, textBand, true, true,
                               &area, video::SColor(255, 255, 255, 255));
}

gui::IGUIFont* noDataFont(gui::IGUIEnvironment* gui, const core::rect<s32>& area) {
    if (!gui) return nullptr;
    gui::IGUISkin* skin = gui->getSkin();
    gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
    auto height = [](gui::IGUIFont* f) { return static_cast<s32>(f->getDimension(L"NO DATA").Height); };
    if (font && height(font) + 2 <= area.getHeight()) return font;
    gui::IGUIFont* small = gui->getBuiltInFont();
    if (!font || (small && height(small) < height(font))) return small;
    return font;
}

bool markUnlessLive(IrrlichtDevice* device, SensorManager* sensors, LiveSources& sources, const core::rect<s32>& area,
                    s32 textLeft) {
    if (sources.check(sensors) || !device) return false;
    drawNoDataMarking(device->getVideoDriver(), noDataFont(device->getGUIEnvironment(), area), area, textLeft);
    return true;
}

std::vector<ISensorData::Type> guidanceSources(bool hasPlan) {
    return hasPlan ? std::vector<ISensorData::Type>{ISensorData::POSITION} : std::vector<ISensorData::Type>{};
}

std::vector<ISensorData::Type> glideSources(bool hasPlan) {
    std::vector<ISensorData::Type> types{ISensorData::VERTICAL_SPEED, ISensorData::GROUND_SPEED};
    if (hasPlan) types.insert(types.end(), {ISensorData::POSITION, ISensorData::ALTITUDE});
    return types;
}
