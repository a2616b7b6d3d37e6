// The course boxes of a 300 km plan around an own ship in its middle: the
// per-frame cost of finding the nearest leg and placing the capped chain (the
// placements are counted, not drawn).
#include "map3d/ProcedureBoxes.h"
#include "util/mathUtils.h"

#include <benchmark/benchmark.h>

namespace {

class CountingSink : public ProcedureBoxes::Sink {
public:
    void setSize(const irr::core::vector3df&) override {}
    void setColor(irr::video::SColor) override {}
    void place(const irr::core::vector3df& at, float yaw) override {
        ++count;
        benchmark::DoNotOptimize(at.X + yaw);
    }
    long count = 0;
};

void BM_ProcedureBoxes300km(benchmark::State& state) {
    const ChartPosition start{11.35, 47.26};
    std::list<CourseElement> course;
    // 300 km north-east in legs of 5 km.
    for (int i = 0; i <= 60; ++i) {
        CourseElement c;
        c.position = Vector3df642ChartPosition(start, irr::core::vector3d<double>(3535.5 * i, 0.0, 3535.5 * i));
        c.altitude = 1500.0;
        c.course = 45.0;
        course.push_back(c);
    }
    const ChartPosition own = Vector3df642ChartPosition(start, irr::core::vector3d<double>(106000.0, 0.0, 106500.0));
    CountingSink sink;
    for (auto _ : state) {
        ProcedureBoxes boxes(sink, own, 1500.0, 1000.0);
        boxes.render(course, ProcedureBoxes::boxSize(true, 15.24, true, 15.24));
    }
    state.counters["boxes"] = double(sink.count) / double(state.iterations());
}
BENCHMARK(BM_ProcedureBoxes300km);

} // namespace
