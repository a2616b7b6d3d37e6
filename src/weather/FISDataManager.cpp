#include "weather/FISDataManager.h"

#include "chart/elements/IChartElement.h"
#include "chart/store/IChart.h"
#include "sensors/UATUplink_Data.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/DebugOutput.h"
#include "util/StringHelpers.h"
#include "weather/IFISDataSource.h"
#include "weather/IWeatherHost.h"
#include "weather/decoding/Dlac.h"
#include "weather/decoding/FISBProducts.h"
#include "weather/decoding/Metar.h"
#include "weather/decoding/ReportTranslation.h"
#include "weather/decoding/Taf.h"
#include "weather/decoding/UATFISBHeader.h"
#include "weather/decoding/UATUplinkHeader.h"

#include <climits>

namespace {

const char* const kPageStart = "\\R";
const char* const kHeadingStyle = "\\S2\\255\\255\\255\\1\\";
const char* const kTextOpen = "\\T\"";
const char* const kTextClose = "\"\\n";
const char* const kStyleClose = "\\n";
const char* const kSeparator = "\\";
const char* const kDisclaimer =
    "The displayed data depends on external sources. Mirdan Zedozudi does not gurantee completeness or reliability.";
// Decoded FIS-B text: a DLAC frame holds at most 511 bytes, four characters in three.
constexpr size_t kFISBTextCapacity = 1024;

} // namespace

const char* const FISDataManager::kIntroPage =
    "\\S0\\255\\255\\255\\1\\\\T\"The weather along your FlightPlan/Route or for designated airports can be viewed "
    "here.\"\\n\\n";
const char* const FISDataManager::kWaitingPage = "\\S0\\255\\255\\255\\1\\\\T\"Checking weather...\"\\n\\n";

FISDataManager::FISDataManager(std::unique_ptr<IWeatherHost> host, std::unique_ptr<IFISDataSource> source)
    : host(std::move(host)), source(std::move(source)), page(kIntroPage) {}

FISDataManager::~FISDataManager() = default;

int getExactEleIdx(IChart* chart, const std::string& identifier) {
    if (!chart) return INT_MIN;
    const std::string name = stripSpaces(identifier);
    int found = INT_MIN;
    for (const int id : chart->getMatchingChartElements(name, 10)) {
        IChartElement* element = chart->getChartElement(id);
        if (!element || element->getTrieInsertionNameCount() < 1 || element->getTrieInsertionName(0) != name)
            continue;
        // An airport takes the weather before a navaid or waypoint of its name.
        if (element->getType() == IChartElement::AIRPORT) return id;
        if (found == INT_MIN) found = id;
    }
    return found;
}

const char* plainLanguageStyleOpening() { return kPlainLanguageStyleOpening; }

std::string calcHTITranslation(CachedFISData* data, bool metar, bool taf, bool rawOnly) {
    std::string text;
    if (!data) return text;
    const bool include[2] = {metar, taf};
    for (int kind = 0; kind < 2; ++kind) {
        IChartElementReport* report = data->reports[kind];
        if (!report || !report->isTranslatable() || !include[kind]) continue;
        if (!text.empty()) text += kSeparator;
        text += report->calcHTITranslation(rawOnly);
    }
    return text;
}

CachedFISData* FISDataManager::getCachedFISData(int chartIndex) {
    CachedFISData** entry = cache.lookup(chartIndex);
    return entry ? *entry : nullptr;
}

void FISDataManager::addReport(int chartIndex, const IChartElementReport* report, double time) {
    dataChanged = true;
    CachedFISData* entry = getCachedFISData(chartIndex);
    if (!entry) {
        entry = new CachedFISData(time);
        cache.addElement(chartIndex, entry);
    }
    newReportKind = !entry->replaceReport(report->newCopy(), time);
}

void FISDataManager::setPage(const std::string& hti) {
    page = hti;
    host->showPage(page);
}

void FISDataManager::requestFISData(const std::string& text) {
    if (receiving) {
        host->showMessageBox(L"Weather receiving already in progress. Please wait...");
        return;
    }
    requestedElements.clear();
    const std::string upper = convertStringToUpper(text) + " ";
    std::string identifier;
    for (const char c : upper) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            identifier += c;
            continue;
        }
        if (identifier.empty()) continue;
        const int id = getExactEleIdx(host->getChart(), identifier);
        if (id != INT_MIN) requestedElements.emplace_back(id, identifier);
        identifier.clear();
    }
    handleRequestedIndices();
}

void FISDataManager::dropPlaceholders() {
    // Entries made for this request alone go, so the elements are asked again next time;
    // entries that held reports keep them.
    for (const auto& pending : pendingIds) {
        CachedFISData* entry = getCachedFISData(pending.second);
        if (entry && entry->empty()) cache.remove(pending.second);
    }
    pendingIds.clear();
}

void FISDataManager::handleRequestedIndices() {
    const double now = host->getSecs();
    pendingIds.clear();
    const int wanted = static_cast<int>(std::min<size_t>(requestedElements.size(), kMaxCapacity));
    if (wanted > cache.getCapacity()) cache.setCapacity(wanted);
    debugPrint("requestedIndices.size(): %zu\n", requestedElements.size());
    for (const auto& requested : requestedElements) {
        CachedFISData* entry = getCachedFISData(requested.first);
        if (entry && entry->isValid(now)) continue;
        if (!entry) cache.addElement(requested.first, new CachedFISData(now));
        // A stale entry keeps its reports until the reply replaces them: a failed request leaves them.
        pendingIds[convertStringToUpper(requested.second)] = requested.first;
    }
    if (!pendingIds.empty()) {
        host->showWaiting(L"Please wait...");
        if (source->requestFISData(pendingIds)) {
            receiving = true;
            setPage(kWaitingPage);
        } else {
            host->showMessageBox(convertUtf8ToWString(source->getLastErrorMessage()));
            dropPlaceholders();
            receiving = false;
        }
    } else if (requestedElements.empty()) {
        setPage(kIntroPage);
    } else {
        calcHTI();
    }
}

void FISDataManager::update() {
    const double now = host->getSecs();
    const int status = source->update();
    if (status == IFISDataSource::FAILED) {
        const std::string message = source->getLastErrorMessage();
        host->writeLog("Weather request failed: " + message);
        host->showMessageBox(convertUtf8ToWString(message));
        dropPlaceholders();
        receiving = false;
        setPage(std::string(kPageStart) + kTextOpen + message + kTextClose + kStyleClose);
    } else if (status == IFISDataSource::READY) {
        // The reply is the answer for every pending element: what it lacks is no longer reported.
        for (const auto& pending : pendingIds) {
            if (CachedFISData* entry = getCachedFISData(pending.second)) {
                entry->deleteReports();
                entry->time = now;
            }
        }
        for (AMetarTafBase* report : source->getLastMetarTafs()) {
            const std::string identifier = convertStringToUpper(report->getIdentifier());
            const auto pending = pendingIds.find(identifier);
            if (pending != pendingIds.end())
                addReport(pending->second, report, now);
            else
                host->writeLog("Error: Unknown identifier in weather reply: " + report->getIdentifier());
        }
        source->clear();
        pendingIds.clear();
        calcHTI();
        receiving = false;
    }
    if (dataChanged && now - lastPanelNotice > kNoticeSeconds) {
        dataChanged = false;
        lastPanelNotice = now;
        host->OnFISDataChanged(newReportKind);
    }
}

void FISDataManager::OnSensorUpdate(SensorManager* manager) {
    ISensor* sensor = manager ? manager->getDefaultSensor(ISensorData::UAT_UPLINK) : nullptr;
    auto* uplinks = sensor ? dynamic_cast<UATUplink_Data*>(sensor->getData(ISensorData::UAT_UPLINK)) : nullptr;
    if (!uplinks) return;
    char text[kFISBTextCapacity];
    for (UATUplinkPackage& package : uplinks->packages) {
        if (package.length() <= kUATFirstFrameOffset || getUATIFrameLength(kUATFirstFrameOffset, &package) == 0)
            continue;
        for (uint32_t offset = kUATFirstFrameOffset; offset < package.length();
             offset = getNextUATIFrameOffset(offset, &package)) {
            UATFISBHeader header;
            if (getUATIFrameType(offset, &package) != 0 || !readUATFISBHeader(header, offset, &package)) continue;
            if (getFISBProductFormat(header.product_id) != FISB_TEXT_DLAC) continue;
            decodeDlac(text, sizeof text, header.data, header.length, dlacAlphabetClean);
            addTextFISData(text);
        }
    }
}

void FISDataManager::addTextFISData(const std::string& text) {
    debugPrint("addTextFISData: \"%s\"\n", text.c_str());
    std::list<std::string> words = parseSeparatedString(text, ' ');
    words.remove(std::string());
    if (words.size() < 2) return;
    const std::string& kind = words.front();
    if (kind != "METAR" && kind != "TAF") return;
    const int id = getExactEleIdx(host->getChart(), *std::next(words.begin()));
    if (id == INT_MIN) return;
    TokenLines lines(1);
    for (const std::string& word : words) {
        if (indicatesNewLine(word)) lines.emplace_back();
        lines.back().push_back(word);
    }
    if (lines.front().empty()) return;
    if (lines.back().empty()) lines.pop_back();
    std::unique_ptr<IChartElementReport> report;
    if (kind == "TAF")
        report = std::make_unique<Taf>(lines);
    else
        report = std::make_unique<Metar>(lines);
    addReport(id, report.get(), host->getSecs());
}

void FISDataManager::OnChartChanged() {
    cache.clear();
    source->clear();
    pendingIds.clear();
    // The ids of the last request may name other elements now.
    requestedElements.clear();
    setPage(kIntroPage);
}

std::string FISDataManager::calcHTI() {
    std::string hti = kPageStart;
    bool written = false, shown = false;
    for (const auto& requested : requestedElements) {
        CachedFISData* entry = getCachedFISData(requested.first);
        if (!entry || !entry->isAnyTranslatable()) continue;
        IChart* chart = host->getChart();
        IChartElement* element = chart ? chart->getChartElement(requested.first) : nullptr;
        if (written) hti += kSeparator;
        if (element) {
            hti += kHeadingStyle;
            hti += kTextOpen + element->getIndicatedLabel(true, host->getUnitConverter()) + "\n" + kTextClose;
            hti += kStyleClose;
            hti += kSeparator;
            shown = true;
        }
        const std::string reports = calcHTITranslation(entry, showMetar, showTaf, !decode);
        hti += reports.empty() ? std::string(kTextOpen) + "-" + kTextClose : reports;
        written = true;
    }
    if (!shown) hti += std::string(kTextOpen) + "No data found." + kTextClose;
    hti += std::string("\\ ") + kTextOpen + "\n" + kDisclaimer + kTextClose;
    hti += kStyleClose;
    debugPrint("resHti:\n%s\n", hti.c_str());
    setPage(hti);
    return hti;
}
