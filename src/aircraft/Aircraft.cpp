#include "aircraft/Aircraft.h"

#include <irrlicht.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "aircraft/AircraftPhrases.h"
#include "aircraft/IAircraftHost.h"
#include "gui/forms/CommonIniEditor.h"
#include "gui/widgets/DialogLoop.h"
#include "gui/widgets/ICommonAppContext.h"
#include "sensors/AnalogSensorIndication.h"
#include "sensors/CounterSensorIndication.h"
#include "sensors/ThermocoupleSensorIndication.h"
#include "util/IniFile.h"
#include "util/timing.h"
#include "util/utf8.h"

using namespace irr;

namespace {
// Set once at program start; every new link takes the next value.
int64_t uid = getEpochSecs();

// Overlay messages stay off while the data form is open and come back as they
// were on every way out of its loop, a screen change included.
class MessageAcceptanceOff {
public:
    explicit MessageAcceptanceOff(IDialogLoopHost& host) : host(host), was(host.isAcceptMessagesEnabled()) {
        host.setAcceptMessagesEnabled(false);
    }
    ~MessageAcceptanceOff() { host.setAcceptMessagesEnabled(was); }

private:
    IDialogLoopHost& host;
    bool was;
};

// Screen changes wait while an editor is open.
class ResizeLock {
public:
    explicit ResizeLock(IDialogLoopHost& host) : host(host) { host.grabResizeLock(); }
    ~ResizeLock() { host.dropResizeLock(); }

private:
    IDialogLoopHost& host;
};

bool hasSectionUnder(const IniFile& file, const std::string& link) {
    const std::string prefix = link + ".";
    auto it = file.sections.lower_bound(prefix);
    return it != file.sections.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

std::wstring numberField(long long value) { return std::to_wstring(value); }
}  // namespace

// Built from data/standardEngineSensorConfig.ini.
extern const char standardEngineSensorConfigText[];
const char* const standardEngineSensorConfigINI = standardEngineSensorConfigText;

std::string joinCheckListItems(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) text += '|';
        for (char c : items[i]) {
            if (c == '|' || c == '\\') text += '\\';
            text += c;
        }
    }
    return text;
}

std::vector<std::string> splitCheckListItems(const std::string& text) {
    std::vector<std::string> items(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '|' || text[i + 1] == '\\')) {
            items.back() += text[++i];
        } else if (c == '|') {
            items.emplace_back();
        } else {
            items.back() += c;
        }
    }
    return items;
}

std::wstring escapeDescriptorField(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'\\' || c == L',' || c == L';') out += L'\\';
        out += c;
    }
    return out;
}

int readLeadingInt(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(start, &end, 10);
    if (end == start) return 0;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

double readLeadingDouble(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value;
    return in.fail() && !in.eof() ? 0.0 : value;
}

std::string formatGeneral6(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(6);
    out << value;
    return out.str();
}

Aircraft::Aircraft(IAircraftHost* host) : engineSensorLink(makeNewLink()), host(host) {
    initIndications();
    initGUI();
}

Aircraft::Aircraft(IniFile* file, const std::string& section, IAircraftHost* host)
    : name(), Vso(0), Vs(0), Vfe(0), Vno(0), Vne(0), Vsse(0), Vbe(0), Vbg(0), inverseGlideRatio(0.0), icaoAddress(0),
      host(host) {
    initIndications();
    readFromIni(file, section);
    initGUI();
}

Aircraft::~Aircraft() { removeGUI(); }

std::string Aircraft::makeNewLink(const IniFile* file) {
    std::string link = std::to_string(++uid);
    while (file && hasSectionUnder(*file, link)) link = std::to_string(++uid);
    return link;
}

void Aircraft::initIndications() {
    indications.reserve(kIndicationCount);
    for (uint8_t k = 0; k < 12; ++k) indications.emplace_back(new AnalogSensorIndication(k));
    for (uint8_t k = 0; k < 4; ++k) indications.emplace_back(new ThermocoupleSensorIndication(k));
    for (uint8_t k = 0; k < 2; ++k) indications.emplace_back(new CounterSensorIndication(k));
}

std::string Aircraft::getSectionForEngineSensorIndication(unsigned int k) const {
    if (k >= indications.size()) return std::string();
    return engineSensorLink + "." + indications[k]->getIniName();
}

void Aircraft::readFromIni(IniFile* file, const std::string& section) {
    const IniFile::Section& keys = file->getSection(section);
    static const std::string none;
    auto text = [&keys](const std::string& key) -> const std::string& {
        auto it = keys.find(key);
        return it == keys.end() ? none : it->second;
    };
    name = text("Name");
    Vso = readLeadingInt(text("Vso"));
    Vs = readLeadingInt(text("Vs"));
    Vfe = readLeadingInt(text("Vfe"));
    Vno = readLeadingInt(text("Vno"));
    Vne = readLeadingInt(text("Vne"));
    Vsse = readLeadingInt(text("Vsse"));
    Vbe = readLeadingInt(text("Vbe"));
    Vbg = readLeadingInt(text("Vbg"));
    inverseGlideRatio = readLeadingDouble(text("inverseGlideRatio"));
    icaoAddress = readLeadingInt(text("icaoAddress"));
    callsign = text("callsign");

    // Each checklist takes at least its count key's place in the section, so
    // a count beyond the keys present is hand-made or damaged: the section's
    // size bounds what is allocated.
    const int stored = readLeadingInt(text("ListCount"));
    const int count = std::max(0, std::min<int>(stored, static_cast<int>(keys.size())));
    checkLists.assign(count, CheckList());
    for (int j = 0; j < count; ++j) {
        const std::string key = "L" + std::to_string(j);
        checkLists[j].name = text(key + ".Name");
        checkLists[j].items = splitCheckListItems(text(key));
    }

    engineSensorLink = text("engineSensorLink");
    if (engineSensorLink.empty()) {
        engineSensorLink = makeNewLink(file);
        IniFile defaults;
        defaults.setFromString(standardEngineSensorConfigINI);
        for (const auto& entry : defaults.sections) {
            if (entry.first.empty()) continue;  // the unnamed section holds nothing
            file->setSection(engineSensorLink + "." + entry.first, entry.second);
        }
    }
    for (unsigned int k = 0; k < indications.size(); ++k)
        indications[k]->loadFromIni(file, getSectionForEngineSensorIndication(k));
}

void Aircraft::writeToIni(IniFile* file, const std::string& section) const {
    file->set(section, "Name", name);
    file->set(section, "Vso", std::to_string(Vso));
    file->set(section, "Vs", std::to_string(Vs));
    file->set(section, "Vfe", std::to_string(Vfe));
    file->set(section, "Vno", std::to_string(Vno));
    file->set(section, "Vne", std::to_string(Vne));
    file->set(section, "Vsse", std::to_string(Vsse));
    file->set(section, "Vbe", std::to_string(Vbe));
    file->set(section, "Vbg", std::to_string(Vbg));
    file->set(section, "inverseGlideRatio", formatGeneral6(inverseGlideRatio));
    file->set(section, "icaoAddress", std::to_string(icaoAddress));
    file->set(section, "callsign", callsign);
    file->set(section, "ListCount", std::to_string(checkLists.size()));
    for (size_t j = 0; j < checkLists.size(); ++j) {
        const std::string key = "L" + std::to_string(j);
        file->set(section, key + ".Name", checkLists[j].name);
        file->set(section, key, joinCheckListItems(checkLists[j].items));
    }
    file->set(section, "engineSensorLink", engineSensorLink);
}

CheckList* Aircraft::getCheckList(int index) {
    return index >= 0 && index < getCheckListCount() ? &checkLists[index] : nullptr;
}

int Aircraft::createCheckList() {
    checkLists.emplace_back();
    return getCheckListCount() - 1;
}

void Aircraft::removeCheckList(int index) {
    if (index >= 0 && index < getCheckListCount()) checkLists.erase(checkLists.begin() + index);
}

std::wstring Aircraft::getEditDescriptor() const {
    const ILanguagePhrases* phrases = host ? host->getPhrases() : nullptr;
    std::wstring d;
    auto record = [&](const wchar_t* key, const wchar_t* phrase, const std::wstring& value, const wchar_t* type) {
        d += key;
        d += L',';
        d += aircraftPhrase(phrases, phrase);
        d += L',';
        d += value;
        d += L',';
        d += type;
        d += L';';
    };
    record(L"Name", L"Aircraft::NAME", escapeDescriptorField(convertUtf8ToWString(name)), L"STRING");
    record(L"Vso", L"Aircraft::VSO", numberField(Vso), L"INT");
    record(L"Vs", L"Aircraft::VS", numberField(Vs), L"INT");
    record(L"Vfe", L"Aircraft::VFE", numberField(Vfe), L"INT");
    record(L"Vno", L"Aircraft::VNO", numberField(Vno), L"INT");
    record(L"Vne", L"Aircraft::VNE", numberField(Vne), L"INT");
    record(L"Vsse", L"Aircraft::VSSE", numberField(Vsse), L"INT");
    record(L"Vbe", L"Aircraft::VBE", numberField(Vbe), L"INT");
    record(L"Vbg", L"Aircraft::VBG", numberField(Vbg), L"INT");
    record(L"inverseGlideRatio", L"Aircraft::INV_GLIDE_RATIO", convertUtf8ToWString(formatGeneral6(inverseGlideRatio)),
           L"DOUBLE");
    record(L"icaoAddress", L"Aircraft::ICAO_ADDRESS", numberField(icaoAddress), L"INT");
    record(L"callsign", L"Aircraft::CALL_SIGN", escapeDescriptorField(convertUtf8ToWString(callsign)), L"STRING");
    return d;
}

bool Aircraft::edit(IniFile* file, const std::string& section) {
    if (!host) return false;
    ResizeLock lock(*host);
    std::unique_ptr<CommonIniEditor> form = host->createSettingsForm(section, getEditDescriptor(), "AircraftData.hti");
    if (!form) return false;
    form->edit(file);
    bool result = false;
    {
        MessageAcceptanceOff quiet(*host);
        DialogLoopPass pass;
        pass.onEvent = [&form](const SEvent& event) { form->processEvent(event); };
        pass.overGUI = [&form] { form->render(); };
        while (form->isVisible()) {
            const DialogLoopResult r = runDialogLoopPass(*host, pass);
            if (r != kDialogNothing) break;  // the device stopped or the screen changes: as Cancel
        }
        if (form->isVisible()) form->cancelEdit();
        host->setBackButton(nullptr);
        result = form->lastSuccess();
        form.reset();
    }
    if (result) readFromIni(file, section);
    return result;
}

void Aircraft::initGUI() {
    ICommonAppContext* app = host ? host->getAppContext() : nullptr;
    IrrlichtDevice* device = app ? app->getIrrlichtDevice() : nullptr;
    if (!device) return;
    gui::IGUIEnvironment* env = device->getGUIEnvironment();
    const ILanguagePhrases* phrases = host->getPhrases();
    const core::dimension2du screen = device->getVideoDriver()->getScreenSize();
    const int W = static_cast<int>(screen.Width);
    const int H = static_cast<int>(screen.Height);
    const int bh = app->getRecommendedButtonHeight();
    screenWidth = W;
    screenHeight = H;
    const int B = static_cast<int>(std::lround(H - 5 * std::min(1.5 * bh, H / 10.0)));
    windowRect = core::rect<s32>(0, 0, W, H);
    window = env->addWindow(windowRect, false, L"", nullptr, -1);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    nameLabel = env->addStaticText(aircraftPhrase(phrases, L"Aircraft::CHECKLIST_NAME").c_str(),
                                   core::rect<s32>(10, 10, W / 3, bh + 10), false, false, window, -1, false);
    nameLabel->setTextAlignment(gui::EGUIA_LOWERRIGHT, gui::EGUIA_CENTER);
    nameBox = env->addEditBox(L"", core::rect<s32>(W / 3, 10, W - 10, bh + 10), true, window, -3);
    titleLabel = env->addStaticText(aircraftPhrase(phrases, L"Aircraft::CHECKLIST_TITLE").c_str(),
                                    core::rect<s32>(10, bh + 15, W - 10, 2 * bh + 15), false, false, window, -1, false);
    titleLabel->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    itemsBox = env->addEditBox(L"", core::rect<s32>(10, 2 * bh + 20, W - 10, B - 5), true, window, -5);
    itemsBox->setMultiLine(true);
    itemsBox->setTextAlignment(gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
    cancelButton = env->addButton(core::rect<s32>(W / 7, H - 10 - bh, 2 * W / 7, H - 10), window, -1,
                                  aircraftPhrase(phrases, L"CANCEL").c_str());
    helpButton = env->addButton(core::rect<s32>(3 * W / 7, H - 10 - bh, 4 * W / 7, H - 10), window, -1,
                                aircraftPhrase(phrases, L"HELP").c_str());
    okButton = env->addButton(core::rect<s32>(5 * W / 7, H - 10 - bh, 6 * W / 7, H - 10), window, -1,
                              aircraftPhrase(phrases, L"OK").c_str());
    window->setVisible(false);
}

void Aircraft::removeGUI() {
    if (window) window->remove();
    window = nullptr;
    nameLabel = titleLabel = nullptr;
    nameBox = itemsBox = nullptr;
    cancelButton = helpButton = okButton = nullptr;
}

void Aircraft::OnLanguageChanged() {
    removeGUI();
    initGUI();
}

void Aircraft::OnScreenChanged() { OnLanguageChanged(); }

void Aircraft::storeCheckList(CheckList& list) const {
    list.name = convertWStringToUtf8String(nameBox->getText());
    const std::string text = convertWStringToUtf8String(itemsBox->getText());
    list.items.clear();
    std::string item;
    for (char c : text) {
        if (c == '\n') {
            if (!item.empty()) list.items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.empty()) list.items.push_back(item);
}

bool Aircraft::editCheckList(int index) {
    if (!host || !window) return false;
    ResizeLock lock(*host);
    CheckList* list = getCheckList(index);
    if (!list) return false;
    nameBox->setText(convertUtf8ToWString(list->name).c_str());
    std::wstring items;
    for (const std::string& item : list->items) items += convertUtf8ToWString(item) + L"\n";
    itemsBox->setText(items.c_str());
    window->setVisible(true);
    host->getAppContext()->getIrrlichtDevice()->getGUIEnvironment()->setFocus(window);

    enum { kOpen, kEnd, kOk } state = kOpen;
    DialogLoopPass pass;
    pass.onEvent = [&](const SEvent& event) {
        if (state != kOpen || event.EventType != EET_GUI_EVENT ||
            event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED)
            return;
        if (event.GUIEvent.Caller == cancelButton) {
            state = kEnd;
        } else if (event.GUIEvent.Caller == helpButton) {
            host->showHelpPage("Checklists.hti");
            state = kEnd;  // the editor closes as with Cancel once the manual returns
        } else if (event.GUIEvent.Caller == okButton) {
            storeCheckList(*list);
            state = kOk;
        }
    };
    while (state == kOpen) {
        window->setRelativePosition(windowRect);  // it cannot be moved
        const DialogLoopResult r = runDialogLoopPass(*host, pass);
        if (r != kDialogNothing) break;
    }
    if (window) window->setVisible(false);
    return state == kOk;
}
