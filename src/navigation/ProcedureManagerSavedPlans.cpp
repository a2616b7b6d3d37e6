// The saved flight plans: one section of "data/fpl.ini" per plan, with the
// count "cnt" and each procedure's "proc[i]." keys; the same INI text is what
// the pilot's account exchanges. The stored plans are never lost to a damaged
// file, a failed save or an empty import: the pilot is told, and the bytes on
// disk stay until a save has kept them aside.
#include "navigation/ProcedureManager.h"

#include "navigation/IProcedureFactory.h"
#include "navigation/IProcedureManagerHost.h"
#include "sensors/RecordBounds.h"
#include "util/CheckedIniReader.h"
#include "util/FileBackup.h"
#include "util/IniFile.h"
#include "util/TextFileCheck.h"
#include "util/utf8.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>

#include <unistd.h>

namespace {

const char* const kPlanFile = "data/fpl.ini";
const char* const kCountKey = "cnt";
// Thousands of plans fit in far less; a larger file is no plan file.
constexpr unsigned long long kMaxPlanFileBytes = 16ull * 1024 * 1024;
constexpr int kYellow = 2;
constexpr int kNoticeMs = 60000;

bool isPlanName(const std::string& name) { return name.find_first_not_of(" \t\r\n") != std::string::npos; }

// The procedure numbers that have keys in the section, ascending: a count
// written in the file never makes the loader walk further than the file holds.
std::set<unsigned long long> procedureNumbers(const IniFile::Section& section) {
    std::set<unsigned long long> numbers;
    for (const auto& entry : section) {
        const std::string& key = entry.first;
        if (key.compare(0, 5, "proc[") != 0) continue;
        const size_t close = key.find(']', 5);
        if (close == std::string::npos || close == 5 || close - 5 > 19) continue;
        if (key.find_first_not_of("0123456789", 5) != close) continue;
        numbers.insert(std::strtoull(key.c_str() + 5, nullptr, 10));
    }
    return numbers;
}

// Why the folder of the file takes no new file; empty when it does.
std::string whyFolderRefuses(const std::string& path) {
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
}

} // namespace

void ProcedureManager::loadSavedFlightPlans() {
    savedFlightPlans = std::make_unique<IniFile>();
    if (!host) return;
    const std::string path = host->getPath(kPlanFile);
    TextFileRead read = readTextFile(path, kMaxPlanFileBytes);
    if (read.missing) return;
    std::string damage = read.damage;
    // An empty file holds no plans, which is no damage.
    if (damage.empty() && textDamage(read.bytes) != "is empty") damage = textDamage(read.bytes);
    if (!damage.empty()) {
        savedPlansDamage = damage;
        pendingPlanFileNotice = "The flight plan file " + path + " " + damage +
                                ". Its plans are not loaded; the file stays as it is until a plan is saved, "
                                "which first keeps it as " + path + ".bak.";
        host->writeLog(pendingPlanFileNotice + "\n");
        return;
    }
    savedFlightPlans->setFromString(read.bytes.c_str());
}

void ProcedureManager::reportPlanFile(const std::string& text) {
    if (!host) return;
    host->writeLog(text + "\n");
    host->setMessage(&savedFlightPlans, convertUtf8ToWString(text), kYellow, kNoticeMs);
}

void ProcedureManager::postPendingPlanFileNotice() {
    if (!host || pendingPlanFileNotice.empty()) return;
    host->setMessage(&savedFlightPlans, convertUtf8ToWString(pendingPlanFileNotice), kYellow, kNoticeMs);
    pendingPlanFileNotice.clear();
}

bool ProcedureManager::insertFlightPlan(const std::string& name) {
    if (!isPlanName(name)) return false;
    IChart* chart = host ? host->getChart() : nullptr;
    savedFlightPlans->removeSection(name);
    unsigned int i = 0;
    for (IProcedure* procedure : procedures) procedure->insertInIni(chart, savedFlightPlans.get(), name, i++);
    savedFlightPlans->set(name, kCountKey, std::to_string(i));
    return true;
}

void ProcedureManager::retrieveFlightPlan(const std::string& name) {
    for (IProcedure* procedure : procedures) delete procedure;
    procedures.clear();
    currentProcedure = procedures.end();
    announce();

    long long count = 0;
    if (!parseWholeNumber(savedFlightPlans->get(name, kCountKey), count) || count < 0) count = 0;
    IChart* chart = host ? host->getChart() : nullptr;
    for (unsigned long long i : procedureNumbers(savedFlightPlans->getSection(name))) {
        // A procedure's keys are numbered in 32 bits: a larger number cut
        // down would name the keys of another procedure.
        if (i >= static_cast<unsigned long long>(count) || i > std::numeric_limits<unsigned int>::max()) break;
        const unsigned int index = static_cast<unsigned int>(i);
        if (!savedLegOnEarth(name, index)) continue;
        const std::string& factoryName = savedFlightPlans->get(name, "proc[" + std::to_string(index) + "].name");
        for (IProcedureFactory* factory : procedureFactories) {
            if (factory->getName() != factoryName) continue;
            // A kind whose factory cannot rebuild it yet is left out like an unknown one.
            if (IProcedure* procedure = factory->CreateFromIni(chart, savedFlightPlans.get(), name, index))
                procedures.push_back(procedure);
            break;
        }
    }
    currentProcedure = procedures.begin();
    calculateCourseList(true, false);
}

bool ProcedureManager::savedLegOnEarth(const std::string& name, unsigned int index) {
    // A missing key reads as 0; a present one must be a place on the earth.
    const auto coordinate = [&](const char* suffix, bool (*holds)(double), double& value) {
        const std::string& text = savedFlightPlans->get(name, IProcedure::iniKey(index, suffix));
        value = 0.0;
        return text.empty() || (parseFiniteNumber(text, value) && holds(value));
    };
    double latitude = 0.0, longitude = 0.0;
    const bool onEarth = coordinate("locpos.latitude", record_bounds::latitudeDegrees, latitude) &&
                         coordinate("locpos.longitude", record_bounds::longitudeDegrees, longitude);
    if (onEarth) return true;
    // A NaN read as 0 would have been a leg to 0 N 0 E.
    reportPlanFile("The flight plan \"" + name + "\": its leg " + std::to_string(index + 1) +
                   " lies at no place on the earth (latitude \"" +
                   savedFlightPlans->get(name, IProcedure::iniKey(index, "locpos.latitude")) + "\", longitude \"" +
                   savedFlightPlans->get(name, IProcedure::iniKey(index, "locpos.longitude")) + "\"); it is left out.");
    return false;
}

bool ProcedureManager::saveFlightPlans() {
    if (!host) return false;
    const std::string path = host->getPath(kPlanFile);
    std::string keptAs;
    if (!savedPlansDamage.empty()) {
        // What the pilot may still repair is kept before the file is replaced.
        std::string failure;
        keptAs = keepAside(path, failure);
        if (keptAs.empty()) {
            reportPlanFile("The flight plan file " + path + " " + savedPlansDamage + " and could not be kept aside (" +
                           failure + "), so the flight plans were not saved. They are kept until Quarven ends.");
            return false;
        }
    }
    if (!savedFlightPlans->save(path)) {
        const std::string why = whyFolderRefuses(path);
        reportPlanFile("The flight plans could not be saved to " + path + (why.empty() ? "" : " (" + why + ")") +
                       ". They are kept until Quarven ends.");
        return false;
    }
    if (!keptAs.empty()) {
        reportPlanFile("The flight plan file " + path + " " + savedPlansDamage + "; it was kept as " + keptAs +
                       ", and the flight plans were saved in its place.");
        savedPlansDamage.clear();
    }
    return true;
}

std::string ProcedureManager::exportData() { return savedFlightPlans->toString(); }

bool ProcedureManager::importData(const std::string& text, bool merge) {
    IniFile parsed;
    parsed.setFromString(text.c_str());
    // The unnamed section is no plan: nothing can be saved or loaded under an empty name.
    parsed.sections.erase(std::string());
    if (merge) {
        for (const auto& plan : parsed.sections)
            if (!savedFlightPlans->isSectionAvailable(plan.first)) savedFlightPlans->setSection(plan.first, plan.second);
        return saveFlightPlans();
    }
    const std::string path = host ? host->getPath(kPlanFile) : std::string();
    if (parsed.sections.empty()) {
        reportPlanFile("The flight plans received hold no plan: the stored flight plans are kept.");
        return false;
    }
    std::error_code error;
    if (host && savedPlansDamage.empty() && std::filesystem::is_regular_file(path, error)) {
        const std::string failure = backUpFile(path);
        if (!failure.empty()) {
            reportPlanFile("The flight plan file " + path + " could not be copied to " + path + ".bak (" + failure +
                           "), so the flight plans received do not replace the stored ones.");
            return false;
        }
    }
    savedFlightPlans->sections = std::move(parsed.sections);
    return saveFlightPlans();
}
