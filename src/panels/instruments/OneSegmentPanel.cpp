#include "panels/instruments/OneSegmentPanel.h"
#include "panels/instruments/InstrumentColours.h"

#include "core/Logger.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/FlexibleFont.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/ButtonTexture.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/GaugeGeometry.h"
#include "panels/instruments/InstrumentReadings.h"
#include "panels/instruments/TerrainElevation.h"
#include "sensors/AOneValueData.h"
#include "sensors/GPS_Data.h"
#include "sensors/Pressure_Data.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/UnitConverter.h"
#include "util/airData.h"
#include "util/utf8.h"

#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IrrlichtDevice.h>

#include <cmath>
#include <optional>

using namespace irr;

namespace {
using instrument_colours::kWhite;
const wchar_t* const kNoValue = L"n/A";

const char* const kWords[] = {"HEADING",         "BEARING",          "ETE",
                              "ETA",             "DISTANCE",         "NEXTWPT",
                              "GROUNDSPEED",     "ALTITUDE",         "UTC",
                              "DATE",            "POSITION",         "SATCOUNT",
                              "PRESSURE_INSIDE", "PRESSURE_OUTSIDE", "TEMPERATURE_INSIDE",
                              "TEMPERATURE_OUTSIDE", "PRESSURE_ALTITUDE", "ALTITUDE_AGL"};
const wchar_t* const kPreviewCaptions[] = {L"Heading:", L"Bearing:",  L"ETE:",    L"ETA:",      L"Dist:",
                                           L"NextWPT:", L"GS: (Kts)", L"Alt: (MSL)", L"UTC:",   L"Date:",
                                           L"Pos:",     L"#Sats",     L"P [hPa]", L"P [hPa]",   L"Temp",
                                           L"Temp",     L"P.Alt",     L"Alt: (AGL)"};

ButtonTexture* sharedFrame = nullptr;
int frameUsers = 0;

// Whole units, halves away from zero.
std::wstring whole(double value) { return std::to_wstring(std::lround(value)); }

std::wstring twoDigits(long v) { return (v < 10 ? L"0" : L"") + std::to_wstring(v); }

template <class Record>
Record* defaultRecord(SensorManager* sensors, ISensorData::Type type) {
    ISensor* sensor = sensors ? sensors->getDefaultSensor(type) : nullptr;
    return sensor ? dynamic_cast<Record*>(sensor->getData(type)) : nullptr;
}

// Without a converter the segments show feet, nautical miles, knots, millibar and Celsius, unlabelled.
const units::UnitConverter& unlabelledUnits() {
    static const units::UnitConverter fallback = [] {
        units::UnitConverter c(true);
        c.defaultUnits[units::PRESSURE] = units::MILLIBAR;
        c.defaultUnits[units::TEMPERATURE] = units::CELSIUS;
        return c;
    }();
    return fallback;
}

struct Units {
    const units::UnitConverter* converter;
    const units::UnitConverter& chosen() const { return converter ? *converter : unlabelledUnits(); }
    double altitude(double metres) const { return chosen().altitudeFromMetres(metres); }
    std::wstring label(units::Quantity q) const { return converter ? converter->getDefaultUnitLabel(q) : L""; }
};

// The pressure record the pressure altitude and the altimeter fallback read:
// the outside pressure first, as the sensor manager chooses it.
ISensorData::Type pressureSource(SensorManager* sensors) {
    Pressure_Data* chosen = sensors ? sensors->getMostSuitablePressureData() : nullptr;
    return chosen && chosen == defaultRecord<Pressure_Data>(sensors, ISensorData::PRESSURE_INSIDE)
               ? ISensorData::PRESSURE_INSIDE
               : ISensorData::PRESSURE_OUTSIDE;
}

// The record the shown altitude comes from: the pressure when the altimeter
// fallback reduces it, the altitude record otherwise.
ISensorData::Type altitudeSource(SensorManager* sensors) {
    const bool fallback = sensors && sensors->getMostSuitablePressureData() && sensors->getForceAltimeterFallback() &&
                          !sensors->getForceGNSSAltitude();
    return fallback ? pressureSource(sensors) : ISensorData::ALTITUDE;
}

IProcedure* currentProcedure(PanelEnvironment& environment) {
    return instruments::flownProcedure(environment.procedureManager());
}

OneSegmentPanel::Texts pressure(const Units& u, Pressure_Data* record, const wchar_t* where) {
    OneSegmentPanel::Texts t{std::wstring(L"P") + where + L" [" + u.label(units::PRESSURE) + L"]", kNoValue};
    if (!record || !(record->value > 1e-8)) return t;
    const units::UnitConverter& chosen = u.chosen();
    const bool inches = chosen.defaultUnits[units::PRESSURE] == units::INCHES_OF_MERCURY;
    t.value = roundToString<wchar_t>(chosen.pressureFromHectopascals(record->value), inches ? 2 : 0);
    return t;
}

OneSegmentPanel::Texts temperature(const Units& u, AOneValueData* record, const wchar_t* caption) {
    OneSegmentPanel::Texts t{std::wstring(caption) + L" [" + u.label(units::TEMPERATURE) + L"]", kNoValue};
    if (!record || record->value < -273.15) return t;
    t.value = whole(u.chosen().temperatureFromCelsius(record->value));
    return t;
}
}  // namespace

// ---- the shared frame ----

ButtonTexture* OneSegmentPanel::acquireFrame(PanelEnvironment& environment) {
    if (!sharedFrame) {
        video::IVideoDriver* driver = environment.getIrrlichtDevice()->getVideoDriver();
        sharedFrame = new ButtonTexture(driver, environment.getDrawer(), environment.getPath("media/onesegment.png"),
                                        0.4f, 0.1f);
        // Drawn every frame at the fields' few sizes and colours.
        sharedFrame->setPicturesKept(true);
    }
    ++frameUsers;
    return sharedFrame;
}

void OneSegmentPanel::releaseFrame() {
    if (frameUsers > 0 && --frameUsers == 0) {
        delete sharedFrame;
        sharedFrame = nullptr;
    }
}

ButtonTexture* OneSegmentPanel::frame() { return sharedFrame; }

OneSegmentPanel::OneSegmentPanel(PanelEnvironment& environment, video::SColor color, SegmentType type)
    : IPanel(environment), color(color), type(type) {
    acquireFrame(environment);
}

OneSegmentPanel::~OneSegmentPanel() { releaseFrame(); }

// ---- texts ----

const char* OneSegmentPanel::typeWord(SegmentType t) { return t >= 0 && t < SEGMENT_TYPE_COUNT ? kWords[t] : ""; }

bool OneSegmentPanel::typeFromWord(const std::string& word, SegmentType& t) {
    if (word == "PRESSURE_ALTITUDE_INSIDE") {
        t = PRESSURE_ALTITUDE;
        return true;
    }
    for (int i = 0; i < SEGMENT_TYPE_COUNT; ++i)
        if (word == kWords[i]) {
            t = static_cast<SegmentType>(i);
            return true;
        }
    return false;
}

std::wstring OneSegmentPanel::previewCaption(SegmentType t) {
    return t >= 0 && t < SEGMENT_TYPE_COUNT ? kPreviewCaptions[t] : L"";
}

std::wstring OneSegmentPanel::clockText(long h, long m, long s) {
    return twoDigits(h) + L":" + twoDigits(m) + L":" + twoDigits(s);
}

video::SColor OneSegmentPanel::captionColor(video::SColor c) {
    return video::SColor(255, 255 - c.getRed(), 255 - c.getGreen(), 255 - c.getBlue());
}

OneSegmentPanel::Texts OneSegmentPanel::texts(PanelEnvironment& environment, SegmentType type) {
    SensorManager* sensors = environment.sensorManager();
    const Units u{environment.unitConverter()};
    IProcedure* procedure = currentProcedure(environment);
    const bool portrait = environment.isPortrait();
    Texts t{L"", kNoValue};
    switch (type) {
        case HEADING:
            t.caption = L"Track";
            if (const std::optional<double> track = sensors ? sensors->getDesiredTrack() : std::nullopt)
                t.value = whole(*track) + L"\u00b0";
            break;
        case BEARING: {
            t.caption = L"Bearing";
            const double bearing = procedure ? procedure->getDesiredBearing(sensors) : -1.0;
            if (bearing > -0.5) t.value = std::to_wstring(static_cast<long>(bearing + 0.5)) + L"\u00b0";
            break;
        }
        case ETE: {
            t.caption = L"ETE";
            const long ete = procedure ? procedure->getETE() : -1;
            if (ete >= 0) t.value = clockText(ete / 3600, ete % 3600 / 60, ete % 60);
            break;
        }
        case ETA: {
            t.caption = L"ETA";
            const long ete = procedure ? procedure->getETE() : -1;
            if (ete < 0 || !sensors) break;
            int h = 0, m = 0, s = 0;
            sensors->getUTCTime(h, m, s);
            const long total = h * 3600L + m * 60L + s + ete;
            t.value = clockText(total / 3600 % 24, total % 3600 / 60, total % 60);
            break;
        }
        case DISTANCE: {
            t.caption = L"Dist";
            const double length = procedure ? procedure->getLength() : -1.0;
            if (length > -1e-8) t.value = whole(u.chosen().distanceFromNauticalMiles(length));
            break;
        }
        case NEXTWPT: {
            t.caption = L"Next";
            std::string label;
            ProcedureManager* plan = environment.procedureManager();
            if (plan && plan->getCurrentProcedureTargetLabel(label)) t.value = convertUtf8ToWString(label);
            else t.value = L"-";
            break;
        }
        case GROUNDSPEED:
            t.caption = L"GS:";
            if (auto* gs = defaultRecord<AOneValueData>(sensors, ISensorData::GROUND_SPEED))
                t.value = whole(u.chosen().speedFromKnots(gs->value));
            break;
        case ALTITUDE:
            t.caption = portrait ? L"MSL:" : L"Alt MSL:";
            t.value = whole(u.altitude(instruments::displayAltitude(sensors)));
            break;
        case UTC: {
            t.caption = L"UTC";
            int h = 0, m = 0, s = 0;
            if (sensors) sensors->getUTCTime(h, m, s);
            t.value = clockText(h, m, s);
            break;
        }
        case DATE: {
            t.caption = L"Date";
            auto* fix = defaultRecord<GPS_Data>(sensors, ISensorData::GPS);
            if (fix && fix->dateAvailable)
                t.value = twoDigits(fix->month) + L"/" + twoDigits(fix->day) + L"/" + std::to_wstring(fix->year);
            break;
        }
        case POSITION: {
            t.caption = L"Pos";
            auto* fix = defaultRecord<GPS_Data>(sensors, ISensorData::GPS);
            if (fix && fix->positionAvailable) t.value = fix->calcLatitudeString() + L"\n" + fix->calcLongitudeString();
            break;
        }
        case SATCOUNT: {
            t.caption = L"#Sats";
            if (auto* fix = defaultRecord<GPS_Data>(sensors, ISensorData::GPS))
                t.value = fix->satellites < 0 ? L"-" : std::to_wstring(fix->satellites);
            break;
        }
        case PRESSURE_INSIDE:
            return pressure(u, defaultRecord<Pressure_Data>(sensors, ISensorData::PRESSURE_INSIDE), L"in");
        case PRESSURE_OUTSIDE:
            return pressure(u, defaultRecord<Pressure_Data>(sensors, ISensorData::PRESSURE_OUTSIDE), L"out");
        case TEMPERATURE_INSIDE:
            return temperature(u, defaultRecord<AOneValueData>(sensors, ISensorData::TEMPERATURE_INSIDE), L"IAT");
        case TEMPERATURE_OUTSIDE:
            return temperature(u, defaultRecord<AOneValueData>(sensors, ISensorData::TEMPERATURE_OUTSIDE), L"OAT");
        case PRESSURE_ALTITUDE: {
            t.caption = L"P.Alt";
            Pressure_Data* p = sensors ? sensors->getMostSuitablePressureData() : nullptr;
            if (p && p->value > 1e-8)
                t.value = whole(u.altitude(calcAltitudeFromPressure(p->value, kStandardPressure)));
            break;
        }
        case ALTITUDE_AGL: {
            t.caption = portrait ? L"AGL:" : L"Alt AGL:";
            double elevation = 0.0;
            auto* altitude = defaultRecord<AOneValueData>(sensors, ISensorData::ALTITUDE);
            if (altitude && terrainElevation(environment, elevation))
                t.value = std::to_wstring(std::lround(u.altitude(altitude->value - elevation) / 10.0) * 10);
            break;
        }
        default:
            break;
    }
    return t;
}

std::vector<ISensorData::Type> OneSegmentPanel::sources(SegmentType type, bool hasPlan, SensorManager* sensors) {
    switch (type) {
        case HEADING: return {ISensorData::HEADING};
        case BEARING:
        case ETE:
        case ETA:
        case DISTANCE: return guidanceSources(hasPlan);
        case GROUNDSPEED: return {ISensorData::GROUND_SPEED};
        case DATE:
        case POSITION:
        case SATCOUNT: return {ISensorData::GPS};
        case PRESSURE_INSIDE: return {ISensorData::PRESSURE_INSIDE};
        case PRESSURE_OUTSIDE: return {ISensorData::PRESSURE_OUTSIDE};
        case TEMPERATURE_INSIDE: return {ISensorData::TEMPERATURE_INSIDE};
        case TEMPERATURE_OUTSIDE: return {ISensorData::TEMPERATURE_OUTSIDE};
        case ALTITUDE: return {altitudeSource(sensors)};
        case PRESSURE_ALTITUDE: return {pressureSource(sensors)};
        case ALTITUDE_AGL: return {ISensorData::ALTITUDE};
        default: return {};
    }
}

// ---- drawing ----

void OneSegmentPanel::render(core::rect<s32> target) {
    ButtonTexture* frameTexture = frame();
    if (!frameTexture) {
        writeLog("OneSegmentPanel::render error.\n", 3, 0);
        return;
    }
    frameTexture->drawButton(target, nullptr, &color, false);
    const Texts shown = texts(environment, type);
    drawnTexts = shown;
    drawnOnce = true;
    FlexibleFont* font = environment.panelFont();
    if (font) {
        const core::vector2d<f32> savedScale = font->getDefaultScale();
        const s32 middle = target.UpperLeftCorner.Y + target.getHeight() / 2;
        auto fitted = [&](const std::wstring& text, const core::rect<s32>& box, video::SColor colour) {
            const core::dimension2d<u32> size(static_cast<u32>(box.getWidth()), static_cast<u32>(box.getHeight()));
            const f32 scale = font->calculateOptimalScale(text.c_str(), size);
            font->setDefaultScale(core::vector2d<f32>(scale, scale));
            font->draw(text.c_str(), box, colour, true, true, &target);
        };
        fitted(shown.caption, core::rect<s32>(target.UpperLeftCorner.X, target.UpperLeftCorner.Y,
                                              target.LowerRightCorner.X, middle),
               captionColor(color));
        fitted(shown.value, core::rect<s32>(target.UpperLeftCorner.X, middle, target.LowerRightCorner.X,
                                            target.LowerRightCorner.Y),
               kWhite);
        font->setDefaultScale(savedScale);
    }
    live.setTypes(sources(type, currentProcedure(environment) != nullptr, environment.sensorManager()));
    markUnlessLive(environment.getIrrlichtDevice(), environment.sensorManager(), live, target);
    environment.getDrawer()->setColor(kWhite);
}

bool OneSegmentPanel::changesOnScreen() {
    if (!drawnOnce) return true;
    const Texts now = texts(environment, type);
    if (now.caption != drawnTexts.caption || now.value != drawnTexts.value) return true;
    const std::vector<ISensorData::Type> types =
        sources(type, currentProcedure(environment) != nullptr, environment.sensorManager());
    return live.wouldChange(environment.sensorManager(), &types);
}

// ---- factory ----

void OneSegmentPanelFactory::loadSetupFromIni(IniFile* config, std::string section) {
    color = instruments::readColorOption(config, section, "Color", false);
    OneSegmentPanel::typeFromWord(config->get(section, "Type"), type);
}

bool OneSegmentPanelFactory::setup(IniFile* config, std::string section) {
    std::string choices;
    for (const char* word : {"HEADING", "BEARING", "ETE", "ETA", "DISTANCE", "NEXTWPT", "GROUNDSPEED", "ALTITUDE",
                             "ALTITUDE_AGL", "UTC", "DATE", "POSITION", "SATCOUNT", "PRESSURE_INSIDE",
                             "PRESSURE_OUTSIDE", "TEMPERATURE_INSIDE", "TEMPERATURE_OUTSIDE", "PRESSURE_ALTITUDE"})
        choices += (choices.empty() ? "" : ";") + std::string(word);
    const bool accepted = runSettingsDialog(config, section,
                                            {{"Color", "Select Color", "0,0,128", CommonIniEditor::COLOR_RGB},
                                             {"Type", "Type: ", choices, CommonIniEditor::ONE_OF}},
                                            true);
    config->set(section, "SensorCount", "0");
    return accepted;
}

IPanel* OneSegmentPanelFactory::Create() { return created(new OneSegmentPanel(panelEnvironment(), color, type)); }

void OneSegmentPanelFactory::renderPreview(core::rect<s32> target) {
    Drawer2D* drawer = panelEnvironment().getDrawer();
    drawer->setColor(color);
    drawOverRectangle(drawer, preview, target);
    gui::IGUISkin* skin = panelEnvironment().getIrrlichtDevice()->getGUIEnvironment()->getSkin();
    if (gui::IGUIFont* font = skin ? skin->getFont() : nullptr) {
        const s32 middle = target.UpperLeftCorner.Y + target.getHeight() / 2;
        font->draw(OneSegmentPanel::previewCaption(type).c_str(),
                   core::rect<s32>(target.UpperLeftCorner.X, target.UpperLeftCorner.Y, target.LowerRightCorner.X,
                                   middle),
                   OneSegmentPanel::captionColor(color), true, true, &target);
        font->draw(kNoValue, core::rect<s32>(target.UpperLeftCorner.X, middle, target.LowerRightCorner.X,
                                             target.LowerRightCorner.Y),
                   kWhite, true, true, &target);
    }
    drawer->setColor(kWhite);
}
