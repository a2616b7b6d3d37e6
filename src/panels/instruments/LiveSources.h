// Whether the values a gauge shows are live, and the plain marking a gauge
// draws over itself when they are not. A value is not live when the default
// source of its data type reports WRONG, has no record of it (or an empty
// engine buffer), or has not renewed the record for longer than a
// flight-data report stays current.
// Without this a gauge whose receiver went quiet keeps its last reading and
// looks as trustworthy as a live one.
#pragma once

#include "sensors/ISensorData.h"

#include <IGUIFont.h>
#include <IVideoDriver.h>
#include <rect.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class ISensor;
class SensorManager;

class LiveSources {
public:
    // The longest time the receivers keep a flight-data report current (seconds).
    static constexpr double kRecordLifetime = 3.5;

    explicit LiveSources(std::initializer_list<ISensorData::Type> types);

    // The data types the gauge shows; a change starts watching them afresh.
    void setTypes(const std::vector<ISensorData::Type>& types);
    // Looks at the sources once (every frame); true when every type is live.
    // A record seen for the first time counts as renewed at that moment.
    bool check(SensorManager* sensors);
    bool isLive() const { return live; }
    // Seconds, at the last check, since the least recently renewed of the
    // records was renewed; negative when a record was missing.
    double getAge() const { return age; }

    // Seconds of a monotonic clock; the program clock unless a test sets another.
    std::function<double()> clock;

private:
    struct Watch {
        ISensorData::Type type;
        const ISensor* sensor = nullptr;
        const ISensorData* record = nullptr;
        int64_t stamp = -1;  // -1: the record carries no time stamp
        double renewedAt = 0.0;
    };
    bool checkOne(Watch& watch, SensorManager* sensors, double now);

    std::vector<Watch> watches;
    bool live = true;
    double age = 0.0;
};

// The red of the marking's band; the map marks a stale own ship with it too.
inline const irr::video::SColor kNoDataRed(255, 210, 0, 0);

// The no-data marking over a gauge's area (screen coordinates, viewport on
// the whole screen): everything drawn there dimmed, and a red band with
// "NO DATA" across its middle. A null font leaves the band without text.
void drawNoDataMarking(irr::video::IVideoDriver* driver, irr::gui::IGUIFont* font,
                       const irr::core::rect<irr::s32>& area);

// Where the band of the marking lies for an area (tests probe it).
irr::core::rect<irr::s32> noDataBand(const irr::core::rect<irr::s32>& area);
