#include "panels/instruments/GliderPanel.h"

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "chart/elements/AirportElement.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/InstrumentReadings.h"
#include "sensors/AOneValueData.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/mathUtils.h"
#include "util/units.h"
#include "util/utf8.h"

#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cmath>
#include <cstdlib>

using namespace irr;

namespace {
const wchar_t* const kGliderNoValue = L"n/A";
// A ground speed too low for a ratio: every cell treats it as undefined.
constexpr double kTooSlow = 10000.0;
const char* const kNauticalChoice = "NM|feet|feet/min";
const char* const kMetricChoice = "km|m|m/s";

// A one-value record of the default source, when it has one and supports the type.
bool reading(SensorManager* sensors, ISensorData::Type type, double& value) {
    ISensor* sensor = sensors ? sensors->getDefaultSensor(type) : nullptr;
    ISensorData* record = sensor ? sensor->getData(type) : nullptr;
    if (!record || !sensor->isDataTypeSupported(type)) return false;
    value = static_cast<AOneValueData*>(record)->value;
    return true;
}

std::wstring verticalSpeedText(double metresPerSecond, bool metric) {
    return metric ? roundToString<wchar_t>(metresPerSecond, 1) : roundToString<wchar_t>(metresPerSecond / kMetresPerSecondPerFootPerMinute, 0);
}

std::wstring ratioText(const wchar_t* prefix, double r) {
    if (r == kTooSlow || std::fabs(r) < 0.001) return std::wstring(prefix) + kGliderNoValue;
    return std::wstring(prefix) + (r >= 0 ? L"1 : " : L"-1 : ") +
           std::to_wstring(static_cast<long>(std::fabs(1.0 / r) + 0.5));
}

std::wstring speedText(const Aircraft* profile, int knots, bool metric) {
    if (!profile || knots <= 0) return kGliderNoValue;
    return std::to_wstring(metric ? std::lround(knots * kMetresPerNM / 1000.0) : knots);
}
}  // namespace

GliderPanel::GliderPanel(PanelEnvironment& environment, video::SColor color1, video::SColor color2, UNITS units,
                         int32_t span)
    : IPanel(environment), color1(color1), color2(color2), units(units), span(span) {}

double GliderPanel::updateAverage(Samples& samples, double value, uint32_t tick) {
    samples.remove_if([&](const Sample& s) { return TimeDiff(tick, s.tick) > span; });
    if (samples.empty() || TimeDiff(tick, samples.back().tick) > 999) samples.push_back({value, tick});
    double sum = 0.0;
    for (const Sample& s : samples) sum += s.value;
    return samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
}

std::wstring GliderPanel::calcAltAboveString(bool valid, UNITS units, double height) {
    if (!valid || height < -999000) return kGliderNoValue;
    int whole = static_cast<int>(height);
    if (units != METRIC) whole = static_cast<int>(whole / kMetresPerFoot);
    return convertToWString<int>(whole);
}

bool GliderPanel::changesOnScreen() {
    if (!drawnOnce) return true;
    return glidePanelChanges(verticalSpeeds, groundSpeeds, [this] { return update(); }, drawnTable, live,
                             environment.sensorManager(),
                             instruments::flownProcedure(environment.procedureManager()) != nullptr);
}

GliderPanel::Table GliderPanel::update() {
    const uint32_t tick = clock();
    const bool metric = units == METRIC;

    // The destination: the current leg's target.
    ProcedureManager* plan = environment.procedureManager();
    IProcedure* procedure = plan ? plan->getCurrentProcedure() : nullptr;
    const bool destination = procedure && procedure != plan->getNullProcedure();
    double length = 0.0, elevationFeet = 0.0;
    bool elevationKnown = false;
    std::wstring name = kGliderNoValue;
    if (destination) {
        length = procedure->getLength();
        if (procedure->getLocationType() == IProcedure::kChartElement) {
            if (IChartElement* target = plan->getCurrentProcedureTarget()) {
                name = convertUtf8ToWString(target->getTrieInsertionName(0));
                if (target->getType() == IChartElement::AIRPORT) {
                    const int32_t elevation = static_cast<AirportElement*>(target)->elevation;
                    // An unknown elevation is no elevation: arriving "above" it would be a made-up height.
                    elevationKnown = elevation != AirportElement::kUnknownElevation;
                    elevationFeet = elevation;
                }
            }
        } else {
            name = L"-";
        }
    }

    SensorManager* sensors = environment.sensorManager();
    double altitude = 0.0, groundSpeed = 0.0, verticalSpeed = 0.0;
    const bool altitudeValid = reading(sensors, ISensorData::ALTITUDE, altitude);
    const bool gsValid = reading(sensors, ISensorData::GROUND_SPEED, groundSpeed);
    const bool vsValid = reading(sensors, ISensorData::VERTICAL_SPEED, verticalSpeed);
    const bool ratiosValid = gsValid && vsValid;

    const double averageVs = vsValid ? updateAverage(verticalSpeeds, verticalSpeed, tick) : 0.0;
    const double averageGs = gsValid ? updateAverage(groundSpeeds, groundSpeed, tick) : 0.0;
    double current = 0.0, average = 0.0;
    if (ratiosValid) {
        current = groundSpeed < 5 ? kTooSlow : -verticalSpeed / (groundSpeed * 1852 / 3600);
        average = averageGs < 5 ? kTooSlow : -averageVs / (averageGs * 1852 / 3600);
    }

    AircraftManager* aircraft = environment.aircraftManager();
    const Aircraft* profile = aircraft ? aircraft->getAircraft(aircraft->getCurrentAircraftIndex()) : nullptr;
    const double best = profile && profile->inverseGlideRatio > 0 ? 1.0 / profile->inverseGlideRatio : -1.0;

    // A remaining length below 0 is not known yet: no arrival height from it.
    const bool valid = destination && length >= 0 && altitudeValid && elevationKnown && ratiosValid;

    Table t;
    t.cell[0][0] = L"VSpeed: " + (vsValid ? verticalSpeedText(verticalSpeed, metric) : kGliderNoValue);
    t.cell[0][2] = L"Av. VSpeed: " + verticalSpeedText(averageVs, metric);
    t.cell[1][0] = ratioText(L"current GR: ", current);
    t.cell[1][2] = ratioText(L"average GR: ", average);
    t.cell[2][0] = L"MinSinkSpeed: " + speedText(profile, profile ? profile->Vbe : 0, metric);
    t.cell[2][2] = L"BestGlideSpeed: " + speedText(profile, profile ? profile->Vbg : 0, metric);
    t.cell[3][0] = L"Altitude above destination " + name;
    const wchar_t* headers[] = {L"Factor:", L"current:", L"average:", L"best glide:"};
    for (int c = 0; c < kColumns; ++c) t.cell[4][c] = headers[c];
    const wchar_t* percents[] = {L"100%", L"75%", L"50%", L"25%"};
    const double scales[] = {1.0, 1.0 / 0.75, 2.0, 4.0};
    const double ratios[] = {current, average, best};
    for (int row = 0; row < 4; ++row) {
        t.cell[5 + row][0] = percents[row];
        for (int c = 0; c < 3; ++c) {
            const double r = ratios[c], g = r * scales[row];
            t.cell[5 + row][c + 1] =
                r == kTooSlow || g < 0.001
                    ? kGliderNoValue
                    : calcAltAboveString(valid, units, altitude - length * kMetresPerNM * g - elevationFeet * kMetresPerFoot);
        }
    }
    return t;
}

int GliderPanel::cellSpan(int row, int col) {
    if (row == 3) return col == 0 ? 4 : 0;
    if (row < 3) return col % 2 == 0 ? 2 : 0;
    return 1;
}

core::rect<s32> GliderPanel::cellRect(const core::rect<s32>& target, int row, int col, int span) {
    const s32 x0 = target.UpperLeftCorner.X, y0 = target.UpperLeftCorner.Y;
    const s32 w = target.getWidth(), h = target.getHeight();
    const s32 right = x0 + ((col + 1) * w) / kColumns;
    const s32 extra = span == 4 ? (3 * w) / kColumns : span == 2 ? w / kColumns : 0;
    return core::rect<s32>(x0 + (col * w) / kColumns, y0 + (row * h) / kRows, right + extra,
                           y0 + ((row + 1) * h) / kRows);
}

video::SColor GliderPanel::background(int row, int col) {
    return video::SColor(255, 0, static_cast<u32>(16 * row), static_cast<u32>((384 - 128 * col) / 3));
}

void GliderPanel::render(core::rect<s32> target) {
    const Table t = update();
    drawnTable = t;
    drawnOnce = true;
    video::IVideoDriver* driver = environment.getIrrlichtDevice()->getVideoDriver();
    gui::IGUISkin* skin = environment.getIrrlichtDevice()->getGUIEnvironment()->getSkin();
    gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            const int span = cellSpan(row, col);
            if (span == 0 || t.cell[row][col].empty()) continue;
            const core::rect<s32> cell = cellRect(target, row, col, span);
            const video::SColor fill = background(row, col);
            driver->draw2DRectangle(fill, cell);
            if (row == 3)
                driver->draw2DLine(cell.UpperLeftCorner, core::vector2d<s32>(cell.LowerRightCorner.X, cell.UpperLeftCorner.Y),
                                   video::SColor(255, 0, 0, 0));
            const video::SColor text(255, 255, 255 - fill.getGreen(), 255 - fill.getBlue());
            if (font) font->draw(t.cell[row][col].c_str(), cell, text, true, true, &cell);
        }
    live.setTypes(glideSources(instruments::flownProcedure(environment.procedureManager()) != nullptr));
    markUnlessLive(environment.getIrrlichtDevice(), environment.sensorManager(), live, target);
}

// ---- factory ----

void GliderPanelFactory::loadSetupFromIni(IniFile* config, std::string section) {
    color1 = instruments::readColorOption(config, section, "color1", false);
    color2 = instruments::readColorOption(config, section, "color2", false);
    const std::string choice = config->get(section, "units");
    if (choice == kNauticalChoice) units = GliderPanel::NAUTICAL;
    else if (choice == kMetricChoice) units = GliderPanel::METRIC;
    span = static_cast<int32_t>(std::strtol(config->get(section, "averageTimeSpan").c_str(), nullptr, 10));
}

bool GliderPanelFactory::setup(IniFile* config, std::string section) {
    return runSettingsDialog(config, section,
                             {{"color1", "Choose first color", "0,0,0", CommonIniEditor::COLOR_RGB},
                              {"color2", "Choose second color", "255,255,255", CommonIniEditor::COLOR_RGB},
                              {"units", "Units: ", std::string(kNauticalChoice) + ";" + kMetricChoice,
                               CommonIniEditor::ONE_OF},
                              {"averageTimeSpan", "Time span for average calculation (ms): ", "60000",
                               CommonIniEditor::INT}},
                             true);
}

IPanel* GliderPanelFactory::Create() {
    return created(new GliderPanel(panelEnvironment(), color1, color2, units, span));
}

void GliderPanelFactory::renderPreview(core::rect<s32> target) { renderStretchedPreview(target); }
