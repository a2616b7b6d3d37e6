#include "sensors/links/ASensorWithAutopilot.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <utility>

#include "sensors/GPS_Data.h"
#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/timing.h"

const std::array<const char*, ASensorWithAutopilot::SENTENCE_COUNT> ASensorWithAutopilot::autopilotPackageNames = {
    "GPRMC", "GPRMB", "GPXTE", "GPGGA", "GPAPB", "PGRMZ", "PGRMH"};
const std::array<double, ASensorWithAutopilot::SENTENCE_COUNT> ASensorWithAutopilot::defaultSendPeriods = {
    1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};

namespace {

// The settings are read as they always were: the number the text begins
// with, and 0 for text that does not begin with one. A period too large to
// be a number reads as 0 too, so no slot is ever stopped by "inf" or "nan".
long leadingInteger(const std::string& text) {
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : value;
}

double leadingNumber(const std::string& text) {
    const double value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

// As a standard stream writes a double: "1", "0.25".
template <class Stream>
Stream& classic(Stream& out) {
    out.imbue(std::locale::classic());
    return out;
}

std::string periodText(double period) {
    std::ostringstream out;
    classic(out) << period;
    return out.str();
}

std::wstring widened(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

// Whether the text is a sentence that carries data: neither empty nor the
// slot's void form.
bool isLive(int slot, const std::string& text) {
    const std::string& voidText = voidAutopilotSentence(slot);
    return !text.empty() && (voidText.empty() || text.compare(0, voidText.size(), voidText) != 0);
}

} // namespace

ASensorWithAutopilot::ASensorWithAutopilot(ISensorFactory* factory, std::string lineEnd, double sendPeriod,
                                           AutopilotEnvironment environment)
    : factory(factory), lineEnd(std::move(lineEnd)), sendPeriod(sendPeriod), environment(std::move(environment)) {
    sentenceSupported.fill(true);
    // This class's own reading: an override cannot run before the derived
    // sensor is built, so the first update runs the virtual one.
    ASensorWithAutopilot::readAutopilotConfig();
}

ASensorWithAutopilot::~ASensorWithAutopilot() = default;

double ASensorWithAutopilot::defaultPeriod(int slot) const {
    return sendPeriod > 0.0 ? sendPeriod : defaultSendPeriods[static_cast<size_t>(slot)];
}

void ASensorWithAutopilot::readAutopilotConfig() {
    IniFile none;
    SensorManager* sensors = environment.sources.sensors;
    const IniFile& file = sensors ? *sensors->getAutopilotConfig() : none;
    const std::string section = factory ? factory->getName() : std::string();
    for (int slot = 0; slot < SENTENCE_COUNT; ++slot) {
        const std::string name = autopilotPackageNames[static_cast<size_t>(slot)];
        AutopilotSentenceSetting& setting = sentenceSettings[static_cast<size_t>(slot)];
        setting.enabled = leadingInteger(file.get(section, name + ".enabled", "1")) != 0;
        setting.sendPeriod = leadingNumber(file.get(section, name + ".sendPeriod", periodText(defaultPeriod(slot))));
        setting.lastSent = 0.0;
    }
    useNonIntegerCourseValues() = leadingInteger(file.get(section, "useNonIntegerCourseValues", "1")) != 0;
}

std::wstring ASensorWithAutopilot::getSettingsGUICode() {
    std::wostringstream out;
    classic(out);
    for (int slot = 0; slot < SENTENCE_COUNT; ++slot) {
        const std::wstring name = widened(autopilotPackageNames[static_cast<size_t>(slot)]);
        out << name << L".enabled,Send " << name << L",1,BOOLEAN;";
        out << name << L".sendPeriod," << name << L" send period [s]:," << defaultPeriod(slot) << L",DOUBLE;";
    }
    out << L"useNonIntegerCourseValues,Use non integer course values,1,BOOLEAN;";
    return out.str();
}

void ASensorWithAutopilot::editAutopilotSettings(const std::function<void()>& onOk,
                                                 const std::function<void()>& onCancel) {
    SensorManager* sensors = environment.sources.sensors;
    ISensorManagerHost* host = sensors ? sensors->getHost() : nullptr;
    if (!host) return;
    const std::weak_ptr<char> alive = lifeToken;
    host->openSettingsForm(
        sensors->getAutopilotConfig(), factory ? factory->getName() : std::string(), getSettingsGUICode(),
        [this, alive, sensors, onOk] {
            // The settings take effect (every slot's timing starts again) before they are saved.
            if (!alive.expired()) readAutopilotConfig();
            sensors->writeAutopilotConfig();
            if (onOk) onOk();
        },
        onCancel);
}

bool ASensorWithAutopilot::isFixUsable() const {
    SensorManager* sensors = environment.sources.sensors;
    ISensor* gps = sensors ? sensors->getDefaultSensor(ISensorData::GPS) : nullptr;
    if (!gps || gps->getWarning(ISensorData::GPS) == WRONG) return false;
    const auto* fix = dynamic_cast<const GPS_Data*>(gps->getData(ISensorData::GPS));
    return fix && fix->positionAvailable && fix->altitudeAvailable;
}

void ASensorWithAutopilot::updateAutopilotPackages() {
    // Read here rather than in the constructor, where a derived sensor's
    // override would not run yet.
    if (!autopilotConfigRead) {
        autopilotConfigRead = true;
        readAutopilotConfig();
    }
    const double now = environment.secs ? environment.secs() : getSecs();
    const bool fixValid = isFixUsable();
    bool built = false;
    for (int slot = 0; slot < SENTENCE_COUNT; ++slot) {
        const size_t i = static_cast<size_t>(slot);
        AutopilotSentenceSetting& setting = sentenceSettings[i];
        if (!sentenceSupported[i] || !setting.enabled) continue;
        // A period of 0 or less builds on every call, also when the clock stands still.
        if (setting.sendPeriod > 0.0 && !(now > setting.lastSent + setting.sendPeriod)) continue;
        setting.lastSent = now;
        sentences[i] = createAutopilotPackage[i](environment.sources, lineEnd, fixValid);
        logBuilt(slot, now);
        built = true;
    }
    if (built) handleAutopilotPackages();
}

void ASensorWithAutopilot::logBuilt(int slot, double now) {
    if (!environment.log) return;
    const size_t i = static_cast<size_t>(slot);
    const bool live = isLive(slot, sentences[i]);
    LogState& state = logStates[i];
    if (state.logged && state.live == live && now - state.at < kLogInterval) return;
    state = LogState{true, live, now};
    std::string text = sentences[i];
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    environment.log(std::string("autopilot ") + autopilotPackageNames[i] + ": " +
                    (text.empty() ? std::string("none (no usable fix)") : text));
}
