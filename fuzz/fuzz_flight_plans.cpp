// libFuzzer target for the saved flight plans: the first byte chooses how the
// rest arrives, as the bytes of "data/fpl.ini" read at start-up (even) or as
// the exchange text of the pilot's account (odd, merged or replacing by its
// second bit). Every stored plan is then loaded. Beyond "no crash, no leak, no
// undefined behaviour" it checks that a damaged file is never read as plans,
// that a plan never loads more procedures than its section holds numbered
// keys for, that a replacing import of text without a plan changes nothing,
// and that the exchange text reads back into the same plans.
// Seeded with fuzz/seeds/fuzz_flight_plans/.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "FuzzRequire.h"
#include "navigation/DirectProcedureFactory.h"
#include "navigation/IProcedureManagerHost.h"
#include "navigation/NullProcedureFactory.h"
#include "navigation/ProcedureFactories.h"
#include "navigation/ProcedureManager.h"
#include "navigation/QuietPlanHost.h"
#include "util/IniFile.h"
#include "util/TextFileCheck.h"

namespace {

// A home of its own for the run; plans are saved into it.
const std::string& fuzzHome() {
    static const std::string home = [] {
        char pattern[] = "/tmp/quarven-fuzz-plans-XXXXXX";
        require(mkdtemp(pattern) != nullptr);
        const std::string path = std::string(pattern) + "/";
        require(::mkdir((path + "data").c_str(), 0700) == 0);
        return path;
    }();
    return home;
}

std::set<unsigned long long> numberedProcedures(const IniFile::Section& section) {
    std::set<unsigned long long> numbers;
    for (const auto& entry : section) {
        const std::string& key = entry.first;
        if (key.compare(0, 5, "proc[") != 0) continue;
        const size_t close = key.find(']');
        if (close == std::string::npos || close == 5) continue;
        numbers.insert(std::strtoull(key.c_str() + 5, nullptr, 10));
    }
    return numbers;
}

void registerFactories(ProcedureManager& plan, IProcedureManagerHost* host) {
    plan.addProcedureFactory(new NullProcedureFactory());
    plan.addProcedureFactory(new DirectProcedureFactory(host));
    plan.addProcedureFactory(new HoldingProcedureFactory(host));
    plan.addProcedureFactory(new ApproachProcedureFactory(host));
    plan.addProcedureFactory(new InterceptProcedureFactory(host));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    const uint8_t mode = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string file = fuzzHome() + "data/fpl.ini";
    std::remove((file + ".bak").c_str());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!(mode & 1)) out << text;
    }
    QuietPlanHost host;
    host.home = fuzzHome();
    ProcedureManager plan(&host);
    registerFactories(plan, &host);
    if (!(mode & 1)) {
        // Bytes that are no text are never taken for plans.
        const std::string damage = textDamage(text);
        if (!damage.empty() && damage != "is empty") require(plan.getSavedFlightPlans()->sections.empty());
    } else {
        const bool merge = mode & 2;
        const std::string before = plan.exportData();
        IniFile parsed;
        parsed.setFromString(text.c_str());
        parsed.sections.erase(std::string());
        const bool taken = plan.importData(text, merge);
        if (!merge && parsed.sections.empty()) require(!taken && plan.exportData() == before);
    }

    IniFile* saved = plan.getSavedFlightPlans();
    std::set<std::string> names;
    for (const auto& section : saved->sections) names.insert(section.first);
    for (const std::string& name : names) {
        plan.retrieveFlightPlan(name);
        require(static_cast<size_t>(plan.getProcedureCount()) <= numberedProcedures(saved->getSection(name)).size());
    }

    // The exchange text is stable: read back, it gives the same text.
    const std::string exported = plan.exportData();
    IniFile again;
    again.setFromString(exported.c_str());
    require(again.toString() == exported);
    return 0;
}
