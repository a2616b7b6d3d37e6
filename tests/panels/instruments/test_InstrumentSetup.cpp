// What the set-up of each new instrument kind writes into its layout section,
// with the form confirmed, cancelled and closed by a screen change.
#include "InstrumentTestSupport.h"
#include "QueuedForm.h"

#include "core/EventReceiver.h"
#include "panels/instruments/BatteryPanel.h"
#include "panels/instruments/Compass.h"
#include "panels/instruments/GMeter.h"
#include "panels/instruments/GlideInfoPanel.h"
#include "panels/instruments/GliderPanel.h"
#include "panels/instruments/OneSegmentPanel.h"
#include "panels/instruments/SlipIndicator.h"
#include "panels/instruments/TurnRateIndicator.h"
#include "panels/instruments/WarningLamp.h"

#include <functional>
#include <map>

namespace {
using Keys = std::map<std::string, std::string>;
enum Ending { CONFIRMED, CANCELLED, SCREEN_CHANGE };
}  // namespace

class InstrumentSetupTest : public NullInstrumentTest {
protected:
    // Runs the set-up of a fresh section ended as asked; the keys it holds afterwards.
    Keys run(IPanelFactory& factory, Ending ending, bool& accepted) {
        if (ending == SCREEN_CHANGE) {
            ++resizes;
            driver->OnResize(irr::core::dimension2d<irr::u32>(kWidth - resizes, kHeight));
        } else {
            context->getEventReceiver()->OnEvent(keyDownEvent(ending == CONFIRMED ? irr::KEY_RETURN : irr::KEY_ESCAPE));
        }
        IniFile layout;
        accepted = factory.setup(&layout, "P9");
        Keys keys;
        if (layout.isSectionAvailable("P9"))
            for (const auto& [key, value] : layout.sections.at("P9")) keys[key] = value;
        while (context->getEventReceiver()->isEventAvailable()) context->getEventReceiver()->popEvent();
        return keys;
    }
    int resizes = 0;
};

TEST_F(InstrumentSetupTest, FormsOfTheKindsWithOptions) {
    const std::string segmentChoices =
        "HEADING;BEARING;ETE;ETA;DISTANCE;NEXTWPT;GROUNDSPEED;ALTITUDE;ALTITUDE_AGL;UTC;DATE;POSITION;SATCOUNT;"
        "PRESSURE_INSIDE;PRESSURE_OUTSIDE;TEMPERATURE_INSIDE;TEMPERATURE_OUTSIDE;PRESSURE_ALTITUDE";
    struct Case {
        const char* kind;
        std::function<IPanelFactory*()> make;
        Keys confirmed;  // written when the pilot confirms the untouched form
        Keys notAccepted;
    } cases[] = {
        {"turn coordinator", [&] { return new Queued<TurnRateIndicatorFactory>(context->panelEnvironment()); },
         {{"DrawText?", "1"}, {"SensorCount", "2"}, {"Sensor0", "-1"}, {"Sensor1", "-1"}},
         {}},
        {"slip strip", [&] { return new Queued<SlipIndicatorFactory>(context->panelEnvironment()); },
         {{"Color.R", "255"}, {"Color.G", "255"}, {"Color.B", "255"}, {"Color.A", "255"}, {"drawText", "1"},
          {"pfdColor.R", "128"}, {"pfdColor.G", "128"}, {"pfdColor.B", "128"}, {"pfdColor.A", "64"},
          {"SensorCount", "0"}},
         {{"SensorCount", "0"}}},
        {"warning lamp", [&] { return new Queued<WarningLampFactory>(context->panelEnvironment()); },
         {{"Type", "DEFAULTSENSORS"}, {"SensorCount", "0"}},
         {{"SensorCount", "0"}}},
        {"one value", [&] { return new Queued<OneSegmentPanelFactory>(context->panelEnvironment()); },
         {{"Color.R", "0"}, {"Color.G", "0"}, {"Color.B", "128"}, {"Type", "HEADING"}, {"SensorCount", "0"}},
         {{"SensorCount", "0"}}},
        {"glide information", [&] { return new Queued<GlideInfoPanelFactory>(context->panelEnvironment()); },
         {{"Color.R", "0"}, {"Color.G", "0"}, {"Color.B", "128"}, {"SensorCount", "0"}},
         {{"SensorCount", "0"}}},
        {"glide computer", [&] { return new Queued<GliderPanelFactory>(context->panelEnvironment()); },
         {{"color1.R", "0"}, {"color1.G", "0"}, {"color1.B", "0"}, {"color2.R", "255"}, {"color2.G", "255"},
          {"color2.B", "255"}, {"units", "NM|feet|feet/min"}, {"averageTimeSpan", "60000"}},
         {}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<IPanelFactory> factory(c.make());
        bool accepted = false;
        const Keys confirmed = run(*factory, CONFIRMED, accepted);
        EXPECT_TRUE(accepted) << c.kind;
        for (const auto& [key, value] : c.confirmed) EXPECT_EQ(confirmed.count(key) ? confirmed.at(key) : "<missing>", value) << c.kind << " " << key;
        for (Ending ending : {CANCELLED, SCREEN_CHANGE}) {
            EXPECT_EQ(run(*factory, ending, accepted), c.notAccepted) << c.kind << " ending " << ending;
            EXPECT_FALSE(accepted) << c.kind << " ending " << ending;
        }
    }
}

TEST_F(InstrumentSetupTest, KindsWithoutAForm) {
    struct Case {
        const char* kind;
        std::function<IPanelFactory*()> make;
        Keys written;
    } cases[] = {
        {"compass", [&] { return new CompassFactory(context->panelEnvironment()); }, {{"SensorCount", "1"}, {"Sensor0", "-1"}}},
        {"g-meter", [&] { return new GMeterFactory(context->panelEnvironment()); }, {{"SensorCount", "0"}}},
        {"battery", [&] { return new BatteryPanelFactory(context->panelEnvironment()); }, {{"SensorCount", "0"}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<IPanelFactory> factory(c.make());
        bool accepted = false;
        IniFile layout;
        layout.set("P9", "SensorCount", "3");
        accepted = factory->setup(&layout, "P9");
        EXPECT_TRUE(accepted) << c.kind;
        Keys keys;
        for (const auto& [key, value] : layout.sections.at("P9")) keys[key] = value;
        EXPECT_EQ(keys, c.written) << c.kind;
        factory->renderPreview(irr::core::rect<irr::s32>(0, 0, 200, 100));
    }
}
