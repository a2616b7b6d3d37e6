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

#include <climits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class ISensor;
class SensorManager;
namespace irr { class IrrlichtDevice; }
namespace irr::gui { class IGUIEnvironment; }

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
    // Whether a check now, after setTypes(types) where given, would answer
    // other than the last check did (a value going stale or coming back);
    // the watch itself is left as it is.
    bool wouldChange(SensorManager* sensors, const std::vector<ISensorData::Type>* types = nullptr) const;
    // Seconds, at the last check, since the least recently renewed of the
    // records was renewed; negative when a record was missing.
    double getAge() const { return age; }

    // Seconds of a monotonic clock; the program clock unless a test sets another.
    std::function<double()> clock;

    // The clock that watches made from now on start with; an empty one: the
    // program clock. A test fixture sets a clock that runs only when its test
    // steps it, so that every gauge its test builds, however deep inside the
    // objects it builds, stays live however slowly a loaded machine draws.
    static void setDefaultClock(std::function<double()> clock);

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

// A panel that marks its values when their sources are not live (the gauges,
// the one-value fields, the glide computers); tests set the watch's clock.
class WatchedPanel {
public:
    virtual ~WatchedPanel() = default;
    virtual LiveSources& getLiveSources() = 0;
};

// The red of the marking's band; the map marks a stale own ship with it too.
inline const irr::video::SColor kNoDataRed(255, 210, 0, 0);

// The no-data marking over a gauge's area (screen coordinates, viewport on
// the whole screen): everything drawn there dimmed, and a red band with
// "NO DATA" across its middle (on two lines where the area is narrower than
// the words). A null font leaves the band without text. The words keep right
// of `textLeft`, where a control of the panel lies over the band's left end.
void drawNoDataMarking(irr::video::IVideoDriver* driver, irr::gui::IGUIFont* font,
                       const irr::core::rect<irr::s32>& area, irr::s32 textLeft = INT_MIN);

// Where the band of the marking lies for an area (tests probe it): a
// fourteenth of the area's height on each side of its middle, at least 6 px,
// and never lower than the text it carries (textHeight, px) with a pixel
// above and below, as far as the area reaches.
irr::core::rect<irr::s32> noDataBand(const irr::core::rect<irr::s32>& area, irr::s32 textHeight = 0);

// The font of the marking's words for an area: the skin's, or where its words
// would stand taller than the area (the slip strip), the engine's small one,
// so that the red band lies behind every glyph. Null without a GUI.
irr::gui::IGUIFont* noDataFont(irr::gui::IGUIEnvironment* gui, const irr::core::rect<irr::s32>& area);

// Checks the sources and, when a value is not live, marks the area with
// noDataFont (screen coordinates; the viewport must cover the whole screen).
// True when the area was marked.
bool markUnlessLive(irr::IrrlichtDevice* device, SensorManager* sensors, LiveSources& sources,
                    const irr::core::rect<irr::s32>& area, irr::s32 textLeft = INT_MIN);

// The sources of the flight plan's guidance (bearing, distance and times to
// go, arrival heights): the own position, when there is a plan to guide along.
std::vector<ISensorData::Type> guidanceSources(bool hasPlan);
// The sources of the glide computers: the vertical and ground speeds their
// ratios are made of, and with a plan the guidance and the altitude of the
// arrival heights.
std::vector<ISensorData::Type> glideSources(bool hasPlan);

// Whether a glide panel would draw other than it drew: what its update
// answers now (with both sample stores given back afterwards, so that only
// drawn frames sample) against the answer drawn, or the marking of its glide
// sources coming or going.
template <class Samples, class Update, class Answer>
bool glidePanelChanges(Samples& first, Samples& second, Update update, const Answer& drawn, const LiveSources& live,
                       SensorManager* sensors, bool hasPlan) {
    const Samples keptFirst = first, keptSecond = second;
    const Answer now = update();
    first = keptFirst;
    second = keptSecond;
    if (!(now == drawn)) return true;
    const std::vector<ISensorData::Type> types = glideSources(hasPlan);
    return live.wouldChange(sensors, &types);
}
