#include "aircraft/AircraftPhrases.h"

#include "gui/widgets/ConstantLanguagePhrases.h"

const ILanguagePhrases& aircraftDefaultPhrases() {
    static const ConstantLanguagePhrases table{
        {L"Aircraft::CHECKLIST_NAME", L"Checklist Name: "},
        {L"Aircraft::CHECKLIST_TITLE", L"Checklist (each line corresponds to a checklist item):"},
        {L"OK", L"OK"},
        {L"HELP", L"Help"},
        {L"CANCEL", L"Cancel"},
        {L"Aircraft::NAME", L"Aircraft name:"},
        {L"Aircraft::VSO", L"Vso (stall speed in landing config\\, lower end of white arc) [knots]:"},
        {L"Aircraft::VS", L"Vs (normal stall speed\\, lower end of green arc) [knots]:"},
        {L"Aircraft::VFE", L"Vfe (max. flap extended speed\\, upper end of white arc) [knots]:"},
        {L"Aircraft::VNO", L"Vno (max. structural cruising speed\\, lower end of yellow arc) [knots]:"},
        {L"Aircraft::VNE", L"Vne (never exceed speed\\, red line) [knots]:"},
        {L"Aircraft::VSSE", L"Vsse (safe single engine speed\\, -1 if n/A\\, blue line) [knots]:"},
        {L"Aircraft::VBE", L"Vbe (minimum sink speed) [knots]:"},
        {L"Aircraft::VBG", L"Vbg (best glide speed) [knots]:"},
        {L"Aircraft::INV_GLIDE_RATIO", L"Inverse Glide Ratio (= 1/GlideRatio):"},
        {L"Aircraft::ICAO_ADDRESS", L"24-Bit ICAO Adress (decimal\\, useful to filter traffic):"},
        {L"Aircraft::CALL_SIGN", L"Call Sign / Name (useful to filter traffic):"},
    };
    return table;
}

const ILanguagePhrases& aircraftManagerDefaultPhrases() {
    static const ConstantLanguagePhrases table{
        {L"AircraftManager::CURRENT", L"Current Aircraft: "},
        {L"AircraftManager::CONFIRM_DELETE", L"Do you really want to delete the selected aircraft?"},
        {L"AircraftManager::ERROR_DELETE", L"Error: You can not delete the last available aircraft."},
        {L"OK", L"OK"},
        {L"HELP", L"Help"},
        {L"CANCEL", L"Cancel"},
        {L"DELETE", L"Delete"},
        {L"EDIT", L"Edit"},
        {L"NEW", L"New"},
        {L"NO", L"No"},
        {L"YES", L"Yes"},
        {L"PLEASE_WAIT", L"Please wait..."},
        {L"AircraftManager::ENGINESENSORS", L"Configure Engine Sensors"},
    };
    return table;
}

namespace {
std::wstring lookUp(const ILanguagePhrases* language, const ILanguagePhrases& table, const wchar_t* key) {
    const std::wstring k(key);
    return language ? language->getPhrase(k, &table) : table.getPhrase(k, nullptr);
}
}  // namespace

std::wstring aircraftPhrase(const ILanguagePhrases* language, const wchar_t* key) {
    return lookUp(language, aircraftDefaultPhrases(), key);
}

std::wstring aircraftManagerPhrase(const ILanguagePhrases* language, const wchar_t* key) {
    return lookUp(language, aircraftManagerDefaultPhrases(), key);
}
