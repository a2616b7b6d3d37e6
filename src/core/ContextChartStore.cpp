// The application's chart store: the core hands the store the home, the
// storage folder of the chart packages, the context's element factories, the
// program log, the loading screen's steps and the settings form that edits
// the pilot's own elements, and lets a change of the chart data reach the
// panels.
#include "core/ContextAssembly.h"

#include "chart/store/ExtendedChart.h"
#include "chart/store/SearchBoxHandler.h"
#include "core/Context.h"
#include "core/IProgressCallback.h"
#include "core/Logger.h"
#include "core/SensorSettingsForm.h"
#include "gui/forms/CommonIniEditor.h"
#include "navigation/SearchBoxFlightPlan.h"
#include "panels/PanelManager.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "weather/FISDataManager.h"

namespace {

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Every key of the element's form as a text row, labelled by the key (the
// kinds' keys are plain words, so they never break the descriptor's fields).
bool editChartElementForm(Context* context, IniFile& form) {
    std::wstring descriptor;
    for (const auto& entry : form.getSection("")) {
        const std::wstring key = convertStringToWString(entry.first);
        descriptor += key + L"," + key + L",," + CommonIniEditor::valueTypeStr[CommonIniEditor::STRING] + L";";
    }
    return runSensorSettingsForm(context, &form, "", descriptor);
}

ChartStoreSetup chartStoreSetup(Context* context, IProgressCallback* progress, int elementCacheSize,
                                int textureCacheSize) {
    ChartStoreSetup setup;
    // "data/" and "customElements/" lie below the home, "ChartData/" in the data storage folder.
    const std::string dataFolder = withoutTrailingSlash(context->getPath("data/"));
    setup.home = dataFolder.substr(0, dataFolder.rfind('/'));
    setup.chartData = withoutTrailingSlash(context->getPath("ChartData/"));
    setup.images = withoutTrailingSlash(context->getPath("Images/"));
    setup.factories = context->chartKinds().factories();
    setup.log = [](const std::string& line) { writeLog(line + "\n", Logger::kToBoth, 0); };
    if (progress) setup.nextStep = [progress] { progress->nextStep(); };
    setup.chartChanged = [context] {
        if (context->fisDataManager()) context->fisDataManager()->OnChartChanged();
        if (context->panelManager()) context->panelManager()->notices().OnChartChanged();
    };
    setup.editForm = [context](IniFile& form) { return editChartElementForm(context, form); };
    setup.elementCacheSize = elementCacheSize;
    setup.textureCacheSize = textureCacheSize;
    return setup;
}

// The store and the flight plan are looked up when asked: the search box
// comes before both.
SearchBoxHandler::Host searchBoxHost(Context* context) {
    SearchBoxHandler::Host host;
    host.chart = [context]() -> ExtendedChart* { return context->chartStore(); };
    host.ownPosition = [context](ChartPosition& position) {
        return readOwnPosition(context->sensorManager(), position);
    };
    host.units = [context]() -> const units::UnitConverter* { return context->unitConverter(); };
    host.recentFile = context->getPath("data/recent");
    host.device = context->getIrrlichtDevice();
    connectFlightPlan(host, [context] { return context->procedureManager(); });
    return host;
}

} // namespace

bool readOwnPosition(SensorManager* sensors, ChartPosition& position) {
    ISensor* sensor = sensors ? sensors->getDefaultSensor(ISensorData::POSITION) : nullptr;
    if (!sensor || sensor->getWarning(ISensorData::POSITION) > ISensor::MAYBE_WRONG) return false;
    auto* record = dynamic_cast<Position_Data*>(sensor->getData(ISensorData::POSITION));
    if (!record) return false;
    position = {record->longitude, record->latitude};
    return true;
}

std::unique_ptr<ExtendedChart> createChartStore(Context* context, IProgressCallback* progress, int elementCacheSize,
                                                int textureCacheSize) {
    return std::make_unique<ExtendedChart>(chartStoreSetup(context, progress, elementCacheSize, textureCacheSize));
}

std::unique_ptr<SearchBoxHandler> createSearchBox(Context* context) {
    return std::make_unique<SearchBoxHandler>(searchBoxHost(context));
}
