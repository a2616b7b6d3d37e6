#include "sensors/IEngineSensorIndication.h"

#include <cmath>
#include <cstdio>

#include "util/IniFile.h"
#include "util/DebugOutput.h"
#include "util/StringHelpers.h"
#include "util/timing.h"
#include "util/utf8.h"

const std::map<std::string, IEngineSensorIndication::Style> string2style = {
    {"round", IEngineSensorIndication::ROUND},
    {"horizontal", IEngineSensorIndication::HORIZONTAL},
    {"vertical", IEngineSensorIndication::VERTICAL},
    {"text", IEngineSensorIndication::TEXT},
};
const char* const limitType2String[IEngineSensorIndication::LIMIT_COUNT] = {"green", "firstYellow", "secondYellow",
                                                                             "firstRed", "secondRed"};
const wchar_t* const limitType2Name[IEngineSensorIndication::LIMIT_COUNT] = {L"Green", L"First Yellow",
                                                                             L"Second Yellow", L"First Red",
                                                                             L"Second Red"};

namespace {
IEngineSensorIndication::Clock currentClock = &getSecs;

std::wstring gridOptions() {
    std::wstring options;
    for (int i = 1; i <= 10; ++i) options += (i > 1 ? L"\\;" : L"") + std::to_wstring(i);
    return options;
}

std::wstring buildCommonDescriptor() {
    std::wstring code = L"enabled,Enabled,0,BOOLEAN;name,Name,,STRING;style,Style:,round\\;horizontal\\;vertical\\;text,ONE_OF;";
    const std::wstring grid = gridOptions();
    code += L"loc.UL.X,Grid Location Horizontal Start," + grid + L",ONE_OF;";
    code += L"loc.UL.Y,Grid Location Vertical Start," + grid + L",ONE_OF;";
    code += L"loc.LR.X,Grid Location Horizontal End," + grid + L",ONE_OF;";
    code += L"loc.LR.Y,Grid Location Vertical End," + grid + L",ONE_OF;";
    code += L"limits.minimum,Minimum Value:,0,DOUBLE;";
    for (int j = 0; j < IEngineSensorIndication::LIMIT_COUNT; ++j) {
        const std::wstring p = convertUtf8ToWString(limitType2String[j]);
        const std::wstring n = limitType2Name[j];
        code += p + L".start," + n + L" Arc Start:,,DOUBLE;";
        code += p + L".end," + n + L" Arc End:,,DOUBLE;";
        code += p + L".used,Enable " + n + L" Arc,0,BOOLEAN;";
    }
    code += L"limits.maximum,Maximum Value,,DOUBLE;";
    return code;
}

int readInt(IniFile* ini, const std::string& section, const std::string& key, const char* fallback) {
    return convertStringTo<int>(ini->get(section, key, fallback));
}

double readDouble(IniFile* ini, const std::string& section, const std::string& key, const char* fallback) {
    return convertStringTo<double>(ini->get(section, key, fallback));
}
}  // namespace

void IEngineSensorIndication::setClock(Clock clock) { currentClock = clock ? clock : &getSecs; }

IEngineSensorIndication::Clock IEngineSensorIndication::getClock() { return currentClock; }

std::wstring IEngineSensorIndication::breakCaption(std::wstring caption) {
    const size_t h = caption.size() / 2;
    if (caption.size() < 2) return caption;
    for (size_t d = 0; d < h; ++d) {
        if (caption[h - d] == L' ') {
            caption[h - d] = L'\n';
            break;
        }
        if (d > 0 && caption[h + d] == L' ') {
            caption[h + d] = L'\n';
            break;
        }
    }
    return caption;
}

void IEngineSensorIndication::loadFromIni(IniFile* ini, const std::string& section) {
    debugPrint("loadFromIni section: %s\n", section.c_str());
    enabled = readInt(ini, section, "enabled", "0") != 0;
    name = breakCaption(convertUtf8ToWString(ini->get(section, "name")));
    limits.minimum = readDouble(ini, section, "limits.minimum", "0");
    limits.maximum = readDouble(ini, section, "limits.maximum", "4");
    const auto known = string2style.find(ini->get(section, "style"));
    style = known == string2style.end() ? ROUND : known->second;
    gridLocation = irr::core::rect<int>(readInt(ini, section, "loc.UL.X", "1"), readInt(ini, section, "loc.UL.Y", "1"),
                                        readInt(ini, section, "loc.LR.X", "1"), readInt(ini, section, "loc.LR.Y", "1"));
    for (int j = 0; j < LIMIT_COUNT; ++j) {
        const std::string p = limitType2String[j];
        limits.arcs[j].start = readDouble(ini, section, p + ".start", "0");
        limits.arcs[j].end = readDouble(ini, section, p + ".end", "0");
        limits.arcs[j].used = readInt(ini, section, p + ".used", "0") != 0;
    }
}

const std::wstring& IEngineSensorIndication::commonIniEditorDefinition() {
    static const std::wstring guiCode = buildCommonDescriptor();
    return guiCode;
}

const std::wstring& IEngineSensorIndication::getIniEditorDefinition() const { return commonIniEditorDefinition(); }

double IEngineSensorIndication::getFilteredValue(const Engine_Data* data) {
    const double v = getValue(data);
    if (!std::isfinite(v)) return v;
    const double t = currentClock();
    if (!filterStarted) {
        filteredValue = v;
        lastFilterUpdate = t;
        filterStarted = true;
        return v;
    }
    const double elapsed = t - lastFilterUpdate;
    if (elapsed > kMinUpdateInterval) {
        const double b = std::exp(-kDecayRate * elapsed);
        filteredValue = v * (1.0 - b) + filteredValue * b;
        lastFilterUpdate = t;
    }
    return filteredValue;
}
