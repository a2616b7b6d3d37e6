#include "aircraft/LogbookElement.h"

#include <IGUIButton.h>
#include <IGUIComboBox.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <sstream>

#include "aircraft/IAircraftHost.h"
#include "aircraft/LogbookManager.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/AggregatableGUIElementAdapter.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/EditBoxDialog.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/ICommonAppContext.h"
#include "util/IniFile.h"
#include "util/Regex.h"
#include "util/StringHelpers.h"
#include "util/utf8.h"

using namespace irr;

const float LogbookElement::fieldSpaces[11] = {0.087f, 0.087f, 0.087f, 0.1f, 0.1f, 0.1f,
                                               0.1f,   0.08f,  0.08f,  0.08f, 0.1f};

namespace {

const core::rect<s32> kNoRect(0, 0, 0, 0);
const wchar_t* const kSettingsDescriptor =
    L"startSpeed,Autolog minimum start speed [knots]: ,30,DOUBLE;"
    L"stopSpeed,Autolog maximum stop speed [knots]: ,18,DOUBLE;"
    L"startAltitudeAGL,Autolog minimum start altitude [feet\\, AGL]: ,150,INT;"
    L"stopAltitudeAGL,Autolog maximum stop altitude [feet\\, AGL]: ,125,INT;";

IrrlichtDevice* deviceOf(IAircraftHost& host) { return host.getAppContext()->getIrrlichtDevice(); }

core::rect<s32> screenOf(IAircraftHost& host) {
    const core::dimension2d<u32> size = deviceOf(host)->getVideoDriver()->getScreenSize();
    return core::rect<s32>(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height));
}

// A cell: one blank before each line and one after the text.
std::wstring cellText(const std::string& field) {
    return L" " + replaceString<std::wstring>(convertUtf8ToWString(field), L"\n", L"\n ") + L" ";
}

std::wstring titleOf(int column) {
    return replaceString<std::wstring>(LogbookManager::labels[column], L"\n", L" ");
}

}  // namespace

LogbookElement::LogbookElement(IAircraftHost& hostIn, LogbookManager& managerIn)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, deviceOf(hostIn)->getGUIEnvironment(),
                       deviceOf(hostIn)->getGUIEnvironment()->getRootGUIElement(), -1, screenOf(hostIn)),
      host(hostIn), manager(managerIn), layoutFile(std::make_unique<IniFile>()) {
    IrrlichtDevice* device = deviceOf(host);
    screenSize = device->getVideoDriver()->getScreenSize();
    const core::rect<s32> screen = screenOf(host);
    window = Environment->addWindow(screen, false, nullptr, this, -1);
    window->setDrawTitlebar(false);
    window->getCloseButton()->setVisible(false);
    window->setDraggable(false);
    window->setNotClipped(true);
    const char* name = host.isPortrait() ? "media/GUI/logbook_portrait.gui" : "media/GUI/logbook.gui";
    readIniWithAssetSupport(device->getFileSystem(), host.getPath(name), *layoutFile);
    layout = std::make_unique<GUI>(Environment, layoutFile.get(),
                                   core::rect<s32>(10, 10, screen.getWidth() - 10, screen.getHeight() - 10), window,
                                   false);
    mode = static_cast<gui::IGUIComboBox*>(layout->getElement("cmode"));
    if (mode) {
        mode->addItem(L"Auto");
        mode->addItem(L"Manual");
        mode->setSelected(manager.getLogMode() == LogbookManager::MANUAL ? 1 : 0);
    }
    startStop = layout->getElement("bstart");
    updateStartStopButton();
    if (gui::IGUIElement* close = layout->getElement("bclose")) close->setID(host.getButtonStyle("cancellation"));
    content = layout->getSpecialRectangle("scontent");
    recalculateGUI();
    if (const int skipped = manager.takeSkippedAtStart())
        message(std::to_wstring(skipped) + L" records of the logbook file could not be read and were skipped. The "
                                           L"damaged file is kept beside the logbook (\".bak\").");
    wasModal = host.isModalDialog();
    host.setModalDialog(true);
    drop();  // the root holds the element
}

LogbookElement::~LogbookElement() = default;

gui::IGUIElement* LogbookElement::getButton(const std::string& id) const { return layout->getElement(id); }

void LogbookElement::close() {
    if (closed) return;
    closed = true;
    // A settings form still open goes first: it gives back the dialog flag it
    // found, which is this window's, and only then this window gives back its own.
    std::vector<gui::IGUIElement*> others;
    for (gui::IGUIElement* child : Children)
        if (child != window) others.push_back(child);
    for (gui::IGUIElement* child : others) child->remove();
    host.setModalDialog(wasModal);
    remove();
}

void LogbookElement::updateStartStopButton() {
    if (!startStop) return;
    startStop->setVisible(manager.getLogMode() == LogbookManager::MANUAL);
    startStop->setText(manager.isLogging() ? L"Stop" : L"Start");
}

void LogbookElement::recalculateGUI() {
    float sideways = 0.0f;
    if (table) {
        sideways = table->getScrollPosition();
        table->remove();
    }
    rows.clear();
    sums.clear();
    // New widgets hold their creation reference until their container takes them.
    const auto adopt = [](AggregateGUIElement* parent, IAggregatableGUIElement* child) {
        parent->addSubElement(child);
        child->drop();
    };
    const video::SColor textColor = Environment->getSkin()->getColor(gui::EGDC_BUTTON_TEXT);
    auto text = [&](const std::wstring& t, float space) {
        return new BeautifulGUIText(t.c_str(), textColor, 0.0f, nullptr, false, true, Environment, space, -1, 1.0f,
                                    nullptr, nullptr, kNoRect);
    };
    auto row = [&](float space, bool activable, int style) {
        return new AggregateGUIElement(Environment, space, 1.0f, space, 1.0f, false, true, false, {}, {}, activable,
                                       style, nullptr, nullptr, kNoRect);
    };
    table = new AggregateGUIElement(Environment, 1.0f, 1.0f, 1.0f, 1.0f, false, true, true, {}, {}, false, 2, nullptr,
                                    window, content);
    table->drop();  // the window holds it
    auto* stack = new AggregateGUIElement(Environment, 2.8f, 1.0f, 2.8f, 1.0f, false, false, false, {}, {}, false, 4,
                                          nullptr, nullptr, kNoRect);
    adopt(table, stack);
    AggregateGUIElement* header = row(0.1f, false, 4);
    adopt(header, new EmptyGUIElement(Environment, 0.03f, 1.0f, 0.03f, 1.0f, false, false, -1, nullptr,
                                              nullptr, kNoRect));
    for (int c = 0; c < LogbookManager::kColumns; ++c) adopt(header, text(LogbookManager::labels[c], fieldSpaces[c]));
    adopt(stack, header);
    entryList = new AggregateGUIElement(Environment, 0.8f, 1.0f, 0.8f, 1.0f, false, false, true, {}, {}, false, 4,
                                        nullptr, nullptr, kNoRect);
    entryList->setMultiSelectable(false);
    adopt(stack, entryList);

    std::string timeSum;
    long long landings = 0;
    int n = 0;
    for (const auto& item : manager.getEntries()) {
        AggregateGUIElement* line = row(0.125f, true, n % 2 == 0 ? 6 : 7);  // row numbers from 1: odd first
        adopt(line, text(L" #" + std::to_wstring(n + 1), 0.03f));
        GUILine kept;
        kept.key = item.first;
        for (int c = 0; c < LogbookManager::kColumns; ++c) {
            BeautifulGUIText* cell = text(cellText(item.second[c]), fieldSpaces[c]);
            const int r = n;
            cell->setLongTapCallback([this, r, c](IAggregatableGUIElement*) { editField(r, c); }, 1.0);
            adopt(line, cell);
            kept.cells[c] = cell;
        }
        adopt(entryList, line);
        rows.push_back(kept);
        timeSum = logbook::addTimeFields(timeSum, item.second[LogbookManager::TOTAL_TIME]);
        std::istringstream in(item.second[LogbookManager::LANDINGS]);
        long long count = 0;
        if (in >> count) landings += count;
        ++n;
    }
    AggregateGUIElement* bottom = row(0.1f, false, 4);
    AggregatableGUIElementAdapter* help = addAggregatableButton(Environment, L"Help", 0.03f, -1);
    AggregatableGUIElementAdapter* settings = addAggregatableButton(Environment, L"Settings", 0.087f, -1);
    helpButton = getFirstGUIElementChild(help);
    settingsButton = getFirstGUIElementChild(settings);
    adopt(bottom, help);
    adopt(bottom, settings);
    adopt(bottom, text(L" Long tap on fields to edit. Scroll to view all fields.", 0.474f));
    adopt(bottom, text(L" Sums:", 0.1f));
    const std::wstring sumTexts[4] = {convertUtf8ToWString(timeSum),
                                      convertUtf8ToWString(logbook::convertTimeToDecimalHours(timeSum)),
                                      n ? std::to_wstring(landings) : std::wstring(), std::wstring()};
    const float sumSpaces[4] = {0.08f, 0.08f, 0.08f, 0.1f};
    for (int i = 0; i < 4; ++i) {
        BeautifulGUIText* sum = text(sumTexts[i], sumSpaces[i]);
        adopt(bottom, sum);
        sums.push_back(sum);
    }
    adopt(stack, bottom);
    entryList->setScrollPosition(1.0f, true);
    table->setScrollPosition(sideways, true);
}

int LogbookElement::selectedRow() { return entryList ? entryList->getSingleSelected(nullptr) : -1; }

void LogbookElement::message(const std::wstring& text) { host.showMessageBox(text, 0.75f, 0.75f); }

void LogbookElement::confirm(const std::wstring& text, std::function<void()> onYes) {
    const float size = 0.9f;
    pendingBox = new CMBox(deviceOf(host), text, size, size, L"Yes", L"No", -1, -1, true, gui::EGUIA_UPPERLEFT,
                           gui::EGUIA_UPPERLEFT);
    pendingBox->setPositiveCallback([this, onYes] {
        pendingBox = nullptr;
        onYes();
    });
    pendingBox->setNegativeCallback([this] { pendingBox = nullptr; });
}

void LogbookElement::editField(int row, int column) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    const auto it = manager.getEntries().find(rows[row].key);
    if (it == manager.getEntries().end()) return;
    const std::wstring prompt =
        L"Please enter the " + titleOf(column) + L" for logbook entry #" + std::to_wstring(row + 1);
    const std::wstring value = convertUtf8ToWString(it->second[column]);
    editDialog = new EditBoxDialog(
        [this, row, column](EditBoxDialog*, const wchar_t* text, bool ok) {
            editDialog = nullptr;
            if (ok) applyEdit(row, column, convertWStringToUtf8String(text ? text : L""));
        },
        deviceOf(host), prompt.c_str(), L"OK", L"Cancel", value.c_str(), true, false, L'*', nullptr);
    const int type = LogbookManager::types[column];
    gui::IGUIEditBox* box = editDialog->getEditBox();
    if (type == 0) box->setID(-3);
    if (type == 1) {
        editDialog->enableMultLineEditing(2.0f);
        box->setID(-5);
    }
    if (type == 4) box->setID(-1);
    if (type == 5) box->setID(-2);
}

bool LogbookElement::applyEdit(int row, int column, const std::string& utf8) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return false;
    const int type = LogbookManager::types[column];
    if (type >= 2 && !regexMatches(utf8, compileRegex(LogbookManager::pattern[type]))) {
        message(std::wstring(L"Error: Value does not match the required format:\n") + LogbookManager::dauPattern[type]);
        return false;
    }
    std::string key = rows[row].key;
    const bool rekeys = column == LogbookManager::DATE || column == LogbookManager::DEPARTURE_TIME ||
                        column == LogbookManager::ARRIVAL_TIME || column == LogbookManager::LANDINGS;
    if (!manager.setField(key, column, utf8)) {
        message(L"Error: An entry with this date and departure time exists already.");
        return false;
    }
    if (rekeys) {
        recalculateGUI();
    } else {
        rows[row].cells[column]->setText(cellText(utf8).c_str());
    }
    manager.save();
    return true;
}

void LogbookElement::merge(int upper, int lower) {
    if (upper < 0 || lower >= static_cast<int>(rows.size())) return;
    if (manager.merge(rows[upper].key, rows[lower].key)) {
        manager.save();
        recalculateGUI();
        return;
    }
    message(L"Error while merging #" + std::to_wstring(upper + 1) + L" with #" + std::to_wstring(lower + 1) +
            L".\nThe following fields must be equal for a successful merge:\n" + titleOf(0) + L", " + titleOf(1) +
            L" and " + titleOf(2));
}

void LogbookElement::chooseCsv(bool save) {
    auto chosen = [this, save](const std::string& picked) {
        std::string path = picked;
        if (save) {
            const size_t dot = path.rfind('.');
            const size_t slash = path.rfind('/');
            const bool hasCsv = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                                path.substr(dot + 1) == "csv";
            if (!hasCsv) path += ".csv";
            const bool ok = manager.exportCSVToFile(path);
            message((ok ? L"Successfully saved to:\n\n" : L"Error while writing to:\n\n") + convertUtf8ToWString(path));
            return;
        }
        if (!manager.importCSVFromFile(path, true)) {
            message(L"Error opening:\n\n" + convertUtf8ToWString(path));
            return;
        }
        if (manager.getSkippedRecords() > 0)
            message(L"Imported; " + std::to_wstring(manager.getSkippedRecords()) +
                    L" records could not be read and were skipped.");
        manager.save();
        recalculateGUI();
        updateStartStopButton();
    };
    host.chooseFileMatching(save, "Logs/logbook.csv", ".*\\.csv", chosen);
}

bool LogbookElement::OnEvent(const SEvent& event) {
    if (closed) return false;
    if (event.EventType == EET_GUI_EVENT) {
        gui::IGUIElement* caller = event.GUIEvent.Caller;
        if (event.GUIEvent.EventType == gui::EGET_COMBO_BOX_CHANGED && caller && caller == mode) {
            const int chosen = mode->getSelected();
            if (chosen == 0 || chosen == 1) manager.setLogMode(chosen);
            updateStartStopButton();
        } else if (event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED && caller) {
            const int row = selectedRow();
            const int count = static_cast<int>(rows.size());
            if (caller == getButton("bclose")) {
                close();
                return true;
            } else if (caller == getButton("badd")) {
                manager.stopLogging(true);
                manager.startLogging(false);
                manager.stopLogging(false);
                recalculateGUI();
                updateStartStopButton();
            } else if (caller == startStop) {
                if (manager.isLogging())
                    manager.stopLogging(true);
                else
                    manager.startLogging(true);
                updateStartStopButton();
                recalculateGUI();
            } else if (caller == getButton("bdelete")) {
                selected = row;
                if (row < 0) {
                    message(L"No entry selected.");
                } else {
                    confirm(L"Do you really want to delete the selected entry #" + std::to_wstring(row + 1) +
                                L"?\nThis can not be undone.",
                            [this] {
                                if (selected >= 0 && selected < static_cast<int>(rows.size()))
                                    manager.removeEntry(rows[selected].key);
                                manager.save();
                                recalculateGUI();
                                updateStartStopButton();
                            });
                }
            } else if (caller == getButton("bmergeup") || caller == getButton("bmergedown")) {
                const bool up = caller == getButton("bmergeup");
                selected = row;
                if (row < 0) {
                    message(L"No entry selected.");
                } else if (up && row == 0) {
                    message(L"No entry above the selected.");
                } else if (!up && row == count - 1) {
                    message(L"No entry below the selected.");
                } else {
                    const int other = up ? row : row + 2;
                    confirm(L"Do you really want to merge entry #" + std::to_wstring(row + 1) + L" with entry #" +
                                std::to_wstring(other) + L"?\nThis can not be undone.",
                            [this, up] {
                                if (up) merge(selected - 1, selected);
                                else merge(selected, selected + 1);
                                updateStartStopButton();
                            });
                }
            } else if (caller == getButton("bdeleteall")) {
                confirm(L"Do you really want to delete the whole logbook?\nThis can not be undone. Perhaps create a "
                        L"backup first?",
                        [this] {
                            manager.removeAllEntries();
                            manager.save();
                            recalculateGUI();
                            updateStartStopButton();
                        });
            } else if (caller == helpButton) {
                host.showHelpPage("Logbook.hti");
            } else if (caller == settingsButton) {
                host.openSettingsForm(manager.getCfg(), "AutoLog", kSettingsDescriptor, this,
                                      [this] {
                                          manager.reloadCfgSettings();
                                          manager.saveCfg();
                                      },
                                      [] {});
            } else if (caller == getButton("bexport")) {
                chooseCsv(true);
            } else if (caller == getButton("bimport")) {
                chooseCsv(false);
            }
        }
    }
    if (closing) {
        close();
        return true;
    }
    return IGUIElement::OnEvent(event);
}

void LogbookElement::OnPostRender(u32 timeMs) {
    IGUIElement::OnPostRender(timeMs);
    // A cell wider than its column (a long place name in portrait) is drawn smaller, whole, from the next frame.
    if (auto* font = dynamic_cast<FlexibleFont*>(Environment->getSkin()->getFont())) {
        for (GUILine& line : rows) {
            for (BeautifulGUIText* cell : line.cells) {
                const s32 room = cell ? cell->getAbsolutePosition().getWidth() : 0;
                if (room <= 0) continue;
                const core::vector2d<f32> scale = font->getDefaultScale() * cell->getScale();
                const u32 need = font->getDimensionWithTabs(cell->getText(), font->getDefaultTabSize(), scale).Width;
                if (need > static_cast<u32>(room)) cell->setScale(cell->getScale() * static_cast<f32>(room) / need);
            }
        }
    }
    if (deviceOf(host)->getVideoDriver()->getScreenSize() != screenSize) closing = true;
}
