// The holding or intercept set-up dialog of the cockpit's flight plan, for
// the VOR SEA of the chart fixture (tests/chart/elements/data) installed as a
// package of the application's own store.
//
//   quarven-test-driver --full [--size W H] ProcedureSetups holding|intercept
//
// The own ship flies 10 km south-west of the VOR on heading 135. While the
// dialog is shown the scene says "element <id> <x> <y>" for the centre of
// each of its elements (the holding's by its texts), then "open"; after it
// "result <n>", and a confirmed one "created <name>" and, of its course from
// the own ship, "final <course>" (the last course point's course) and "side
// <left|right|on>" (where the points after the fix lie from the course
// through it: a holding's racetrack) and "end bearing <b>" (of the course's
// end from the fix).
#include "DriverScenes.h"
#include "ProcedureSetupsReport.h"

#include "chart/store/ExtendedChart.h"
#include "core/Context.h"
#include "core/StartUp.h"
#include "navigation/HoldingProcedure.h"
#include "navigation/HoldingProcedureFactory.h"
#include "navigation/InterceptProcedureFactory.h"
#include "navigation/ProcedureManager.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "support/FixedFlightSensor.h"
#include "util/mathUtils.h"

#include <irrlicht.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace irr;

namespace {

constexpr int kSEA = 245;

// Says where the open dialog's elements are; takes no space and no events.
class SetupReporter : public gui::IGUIElement {
public:
    SetupReporter(gui::IGUIEnvironment* env, HoldingProcedureFactory* holding, InterceptProcedureFactory* intercept)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, core::rect<s32>(-10, -10, -9, -9)),
          holding(holding),
          intercept(intercept) {}

    bool isPointInside(const core::position2d<s32>&) const override { return false; }

    void draw() override { report.update(holding, intercept); }

private:
    HoldingProcedureFactory* holding;
    InterceptProcedureFactory* intercept;
    ProcedureSetupsReport report{"open", ""};
};

} // namespace

QUARVEN_DRIVER_SCENE(ProcedureSetups) {
    if (scene.args.empty()) return 2;
    const bool isHolding = scene.args[0] == "holding";
    namespace fs = std::filesystem;
    const std::string folder = scene.context->getPath("ChartData/Fixture");
    fs::create_directories(folder);
    fs::copy_file(std::string(QUARVEN_SOURCE_DIR) + "/tests/chart/elements/data/elements.dat", folder + "/Elements.dat",
                  fs::copy_options::overwrite_existing);
    std::ofstream(folder + ".sci")
        << "AreaName = Chart fixture\nChartVersion = 1\nLocation = Fixture\nVendor = Quarven\n";
    std::ofstream(folder + "/dirty.ini") << "dirty=1\n";
    scene.context->chartStore()->dirtyCheckAndSync(true);
    ProcedureManager* plan = scene.context->procedureManager();
    registerProcedureFactories(plan);

    IChartElement* sea = scene.context->chartStore()->getChartElement(kSEA);
    if (!sea) return 4;
    FixedFlightSensor* flight = installFixedFlightSensor(scene.context->sensorManager());
    const ChartPosition own = Vector3df642ChartPosition(sea->getPosition(), {-7071.0, 0.0, -7071.0});
    auto* position = static_cast<Position_Data*>(flight->getData(ISensorData::POSITION));
    position->longitude = own.longitude, position->latitude = own.latitude;
    position->timeStamp = 1000;

    auto* holding = dynamic_cast<HoldingProcedureFactory*>(plan->findProcedureFactorybyType(IProcedure::HOLDING));
    auto* intercept = dynamic_cast<InterceptProcedureFactory*>(plan->findProcedureFactorybyType(IProcedure::INTERCEPT));
    if (!holding || !intercept) return 5;
    auto* reporter = new SetupReporter(scene.device->getGUIEnvironment(), isHolding ? holding : nullptr,
                                       isHolding ? nullptr : intercept);
    reporter->drop(); // the GUI root holds it
    IProcedureFactory* factory = isHolding ? static_cast<IProcedureFactory*>(holding) : intercept;
    std::list<IndicatedProcedure> offers = factory->getPossibleProcedures(sea, kSEA);
    if (offers.empty()) return 6;
    // The chart's element pointers last one frame only: the set-up gets it fresh.
    const int result = factory->setup(offers.front(), scene.context->chartStore()->getChartElement(kSEA));
    driverSay("result %d", result);
    if (result != 0) {
        std::unique_ptr<IProcedure> made(factory->Create());
        driverSay("created %s", made ? made->getName().c_str() : "nothing");
        if (made) {
            made->calculateCourseList(own, 900.0, 135.0);
            const std::list<CourseElement> course = made->getCourseList();
            if (course.empty()) return 7;
            driverSay("final %.1f", course.back().course);
            driverSay("end bearing %.1f", calcBearing2(made->getLocationPosition(), course.back().position));
            // Points more than 500 m from the fix, right (+) or left (-) of the fix's course.
            const ChartPosition fix = made->getLocationPosition();
            const double through = isHolding ? static_cast<HoldingProcedure*>(made.get())->course
                                             : course.back().course;
            int left = 0, right = 0;
            for (const CourseElement& p : course) {
                if (calcDistance2(fix, p.position) < 500.0) continue;
                const double off = AngleDiff(calcBearing2(fix, p.position), through);
                const double across = std::sin(off * 3.14159265358979323846 / 180.0) * calcDistance2(fix, p.position);
                if (across > 100.0) ++right;
                if (across < -100.0) ++left;
            }
            driverSay("side %s", left > right ? "left" : right > left ? "right" : "on");
        }
    }
    while (scene.device->run() && !scene.context->shallExit()) driverRunProgramFrame(scene);
    return 0;
}
