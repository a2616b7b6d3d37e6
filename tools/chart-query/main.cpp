// quarven-chart-query: opens the chart packages of a folder the way the
// cockpit does (building a dirty index first) and prints what a query finds,
// one element a line: id, distance in NM (vicinity only) and long label.
//
//   quarven-chart-query --charts DIR [--home DIR] near LON LAT NM [airports]
//   quarven-chart-query --charts DIR [--home DIR] name TEXT [MAX]
//
// --charts is the folder of the ".sci" descriptors; --home the one holding
// "data/data.ini" (the vendor) and "customElements/" (default: none).
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "chart/store/ChartElementFactorySet.h"
#include "chart/store/ExtendedChart.h"
#include "util/mathUtils.h"

namespace {

int usage() {
    std::cerr << "usage: quarven-chart-query --charts DIR [--home DIR] near LON LAT NM [airports]\n"
                 "       quarven-chart-query --charts DIR [--home DIR] name TEXT [MAX]\n";
    return 2;
}

bool number(const std::string& text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && errno == 0 && std::isfinite(value);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ChartStoreSetup setup;
    size_t at = 0;
    for (; at + 1 < args.size() && args[at].compare(0, 2, "--") == 0; at += 2) {
        if (args[at] == "--charts")
            setup.chartData = args[at + 1];
        else if (args[at] == "--home")
            setup.home = args[at + 1];
        else
            return usage();
    }
    if (setup.chartData.empty() || at >= args.size()) return usage();
    const std::string command = args[at];
    const std::vector<std::string> rest(args.begin() + static_cast<long>(at) + 1, args.end());

    ChartPosition centre;
    double radius = 0.0, max = 20.0;
    const bool near = command == "near";
    if (near) {
        if (rest.size() < 3 || rest.size() > 4 || !number(rest[0], centre.longitude) ||
            !number(rest[1], centre.latitude) || !number(rest[2], radius) || radius < 0.0 ||
            (rest.size() == 4 && rest[3] != "airports"))
            return usage();
    } else if (command != "name" || rest.empty() || rest.size() > 2 ||
               (rest.size() == 2 && (!number(rest[1], max) || max < 1 || max > 1e6))) {
        return usage();
    }

    const ChartElementFactorySet factories;
    setup.factories = factories.get();
    setup.log = [](const std::string& line) { std::cerr << line << '\n'; };
    ExtendedChart chart(setup);
    const std::vector<int> ids = near ? chart.findChartElementsInVicinity(centre, radius, rest.size() == 4, true)
                                      : chart.getMatchingChartElements(rest[0], static_cast<int>(max));
    for (int id : ids) {
        IChartElement* e = chart.getChartElement(id);
        if (!e) continue;
        std::printf("%d\t", id);
        if (near) std::printf("%.1f NM\t", calcDistance2(centre, e->getPosition()) / 1852.0);
        std::printf("%s\n", e->getIndicatedLabel(true, nullptr).c_str());
    }
    return 0;
}
