#include "panels/menu/GeneralSetup.h"

#include "panels/Skin.h"
#include "util/IniFile.h"
#include "util/utf8.h"
#include "util/UnitConverter.h"

#include <sstream>

namespace {

// A choice must not end its field or the list early.
std::wstring escapedChoice(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\\' || c == L',' || c == L';') out += L'\\';
        out += c;
    }
    return out;
}

}  // namespace

std::vector<std::string> fontNamesOf(const IniFile& fontList) {
    std::vector<std::string> names;
    for (const auto& section : fontList.sections) {
        if (!section.first.empty()) names.push_back(section.first);
    }
    return names;
}

std::wstring generalSetupDescriptor(const std::vector<std::string>& fonts) {
    std::wstring fontChoices;
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (i > 0) fontChoices += L"\\;";
        fontChoices += escapedChoice(convertUtf8ToWString(fonts[i]));
    }
    std::wstringstream d;
    d << L"terrainDetailLevel,Terrain Detail Level: ,LOW\\;MEDIUM\\;HIGH,ONE_OF;"
      << L"blacklist,Irrelevant airspace blacklist: ,,STRING;"
      << L"font,Font: ," << fontChoices << L",ONE_OF;"
      << L"drawFPS,Draw Frames/Second,0,BOOLEAN;"
      << L"inputColor,Color of input devices,0\\,255\\,0\\,160,COLOR_RGBA;"
      << L"fontOffset,Font size (<0 smaller\\, >0 greater than default size): ,"
         L"-8\\;-7\\;-6\\;-5\\;-4\\;-3\\;-2\\;-1\\;0\\;1\\;2\\;3\\;4\\;5\\;6\\;7\\;8,ONE_OF;"
      << L"useColoredButtons,Use colored menu buttons,0,BOOLEAN;"
      << L"messagesDisabled,Disable general messages and warnings (not recommended),0,BOOLEAN;"
      << L"preLandingReminder,Pre Landing Reminder:,,STRING;"
      << L"trafficWarningAlitude,Altitude Difference for Traffic Warning [feet]:,10000,INT;"
      << L"enableTrafficWarnings,Enable Traffic Warnings,1,BOOLEAN;"
      << L"deriveVerticalSpeedFromPressure,Derive vertical speed from pressure sensor if available,0,BOOLEAN;"
      << L"screenMode,Screen Orientation (restart required if changed): ,Auto\\;Landscape\\;Portrait\\;Dynamic,ONE_OF;"
      << L"skinMode,Skin Mode / GUI Style: ," << Skin::getModeName(Skin::Dark) << L"\\;"
      << Skin::getModeName(Skin::Light) << L",ONE_OF;"
      << L"trackMode,Track/Bearing Reference: ,True North\\;Magnetic North,ONE_OF;"
      << units::UnitConverter::getIniEditorCfg();
    return d.str();
}

int screenModePreferenceOf(const std::string& screenMode) {
    if (screenMode == "Landscape") return 1;
    if (screenMode == "Portrait") return 2;
    if (screenMode == "Dynamic") return 3;
    return 0;
}
