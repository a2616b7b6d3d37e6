#include "chart/store/SearchBoxHandler.h"

#include <irrlicht/IGUIButton.h>
#include <irrlicht/IGUIEditBox.h>
#include <irrlicht/IGUIEnvironment.h>
#include <irrlicht/IGUIFont.h>
#include <irrlicht/IGUISkin.h>
#include <irrlicht/IGUIListBox.h>
#include <irrlicht/IGUIStaticText.h>
#include <irrlicht/IEventReceiver.h>
#include <irrlicht/IrrlichtDevice.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "chart/store/ChartIndexBuilder.h"
#include "chart/store/ExtendedChart.h"
#include "util/StringHelpers.h"
#include "util/UnitConverter.h"
#include "util/mathUtils.h"
#include "util/utf8.h"

using namespace irr;

namespace {

const wchar_t* const kPrompt = L"Location identifier/name";
const wchar_t* const kRecent = L"---RECENT---";
const wchar_t* const kNearest = L"---NRST---";
constexpr s32 kSearchFieldId = -6;

bool hasSearchName(IChartElement* e) {
    const int type = e->getType();
    return (type == IChartElement::WAYPOINT || type == IChartElement::NDB || type == IChartElement::VOR ||
            type == IChartElement::AIRPORT) &&
           e->getTrieInsertionNameCount() > 0;
}

} // namespace

const units::UnitConverter* SearchBoxHandler::units() const {
    // Labels of some kinds show a quantity and need a converter.
    static const units::UnitConverter aviationUnits(true);
    const units::UnitConverter* converter = host.units ? host.units() : nullptr;
    return converter ? converter : &aviationUnits;
}

SearchBoxHandler::SearchBoxHandler(Host host) : host(std::move(host)) {}

void SearchBoxHandler::init(IChartElement* element, int id, gui::IGUIEditBox* editBox, gui::IGUIListBox* listBox,
                            gui::IGUIStaticText* infoText, gui::IGUICheckBox*, gui::IGUIButton* recentButton,
                            gui::IGUIButton* nearestButton, gui::IGUIButton* directButton,
                            gui::IGUIListBox* procedureList, gui::IGUIButton* intermediateButton,
                            bool keepSelection) {
    this->editBox = editBox;
    this->listBox = listBox;
    this->infoText = infoText;
    this->recentButton = recentButton;
    this->nearestButton = nearestButton;
    this->directButton = directButton;
    this->procedureList = procedureList;
    this->intermediateButton = intermediateButton;
    this->keepSelection = keepSelection;
    results.clear();
    offers.clear();
    if (listBox) listBox->clear();
    if (procedureList) procedureList->clear();
    if (infoText) infoText->setText(L"");

    if (!element && host.currentProcedureElement) {
        int procedureId = kNoElement;
        element = host.currentProcedureElement(procedureId);
        if (element) id = procedureId;
    }
    if (editBox) {
        const std::wstring text = element && element->getTrieInsertionNameCount() > 0
                                      ? convertUtf8ToWString(element->getTrieInsertionName(0))
                                      : std::wstring(kPrompt);
        editBox->setText(text.c_str());
        editBox->setID(kSearchFieldId);
        editBox->setEnabled(true);
        focusTargetBox(host.device, editBox);
    }
    refill();
    // The given element is the selected row when the search found it.
    const auto row = std::find(results.begin(), results.end(), id);
    if (element && listBox && row != results.end()) listBox->setSelected(static_cast<s32>(row - results.begin()));
    updateSelection();
}

void SearchBoxHandler::refill() {
    const std::wstring text = editBox ? std::wstring(editBox->getText()) : std::wstring();
    if (text == kRecent) {
        fill(recentIds());
    } else if (text == kNearest) {
        fill(nearestIds());
    } else {
        ExtendedChart* chart = host.chart ? host.chart() : nullptr;
        fill(chart ? chart->getMatchingChartElements(convertWStringToUtf8String(text), kMaxResults) : std::vector<int>());
    }
}

namespace {

// A row as it fits the list's width inside its frame and scroll bar, marked where it is cut.
std::wstring fitted(irr::IrrlichtDevice* device, irr::gui::IGUIListBox* list, const std::wstring& text) {
    irr::gui::IGUISkin* skin = device && device->getGUIEnvironment() ? device->getGUIEnvironment()->getSkin() : nullptr;
    irr::gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
    if (!font) return text;
    const int width = list->getAbsolutePosition().getWidth() - skin->getSize(irr::gui::EGDS_SCROLLBAR_SIZE) - 8;
    return shortenedToWidth(text, width, [font](const std::wstring& t) {
        return static_cast<int>(font->getDimension(t.c_str()).Width);
    });
}

}  // namespace

void SearchBoxHandler::fill(const std::vector<int>& ids) {
    const int previous = getSelectedChartElement();
    results.clear();
    if (!listBox) return;
    listBox->clear();
    ExtendedChart* chart = host.chart ? host.chart() : nullptr;
    const units::UnitConverter* converter = units();
    for (int id : ids) {
        IChartElement* e = chart ? chart->getChartElement(id) : nullptr;
        if (!e) continue;
        listBox->addItem(fitted(host.device, listBox, convertUtf8ToWString(e->getIndicatedLabel(true, converter))).c_str());
        results.push_back(id);
    }
    // A non-empty list always has a selected row: the one kept, else the first.
    const auto kept = std::find(results.begin(), results.end(), previous);
    if (keepSelection && kept != results.end())
        listBox->setSelected(static_cast<s32>(kept - results.begin()));
    else
        listBox->setSelected(results.empty() ? -1 : 0);
}

std::vector<int> SearchBoxHandler::recentIds() { return readRecent(); }

std::vector<int> SearchBoxHandler::nearestIds() {
    ChartPosition own;
    ExtendedChart* chart = host.chart ? host.chart() : nullptr;
    std::vector<int> found;
    if (!chart || !host.ownPosition || !host.ownPosition(own)) return found;
    for (int id : chart->findChartElementsInVicinity(own, kNearestRadiusNM, false, true)) {
        if (static_cast<int>(found.size()) >= kMaxResults) break;
        IChartElement* e = chart->getChartElement(id);
        if (e && hasSearchName(e)) found.push_back(id);
    }
    return found;
}

void SearchBoxHandler::updateSelection() {
    const int id = getSelectedChartElement();
    ExtendedChart* chart = host.chart ? host.chart() : nullptr;
    IChartElement* element = chart && id != kNoElement ? chart->getChartElement(id) : nullptr;
    if (infoText) {
        std::wstring text;
        ChartPosition own;
        if (element && host.ownPosition && host.ownPosition(own)) {
            const units::UnitConverter* converter = units();
            const double distance = converter->distanceFromMetres(calcDistance2(own, element->getPosition()));
            wchar_t line[96];
            std::swprintf(line, 96, L"%.1f %ls, %03.0f\u00B0", distance,
                          converter->getDefaultUnitLabel(units::DISTANCE).c_str(),
                          std::fmod(std::round(calcBearing2(own, element->getPosition())), 360.0));
            text = line;
        }
        infoText->setText(text.c_str());
    }
    offers.clear();
    if (procedureList) {
        procedureList->clear();
        if (host.offers) offers = host.offers(element, element ? id : 0);
        for (const std::wstring& o : offers) procedureList->addItem(fitted(host.device, procedureList, o).c_str());
        procedureList->setSelected(offers.empty() ? -1 : 0);
    }
}

int SearchBoxHandler::processEvent(const SEvent& event) {
    if (event.EventType != EET_GUI_EVENT) return 0;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    switch (event.GUIEvent.EventType) {
    case gui::EGET_EDITBOX_CHANGED:
        if (caller && caller == editBox) {
            refill();
            updateSelection();
        }
        break;
    case gui::EGET_LISTBOX_CHANGED:
    case gui::EGET_LISTBOX_SELECTED_AGAIN:
        if (caller && caller == listBox) updateSelection();
        break;
    case gui::EGET_BUTTON_CLICKED: {
        if (!caller) break;
        if (caller == recentButton || caller == nearestButton) {
            const bool recent = caller == recentButton;
            if (editBox) editBox->setText(recent ? kRecent : kNearest);
            fill(recent ? recentIds() : nearestIds());
            updateSelection();
            break;
        }
        const auto& add = caller == directButton ? host.addDirect
                          : caller == intermediateButton ? host.addIntermediate
                                                         : std::function<bool(IChartElement*, int)>();
        const int id = getSelectedChartElement();
        ExtendedChart* chart = host.chart ? host.chart() : nullptr;
        IChartElement* element = chart && id != kNoElement ? chart->getChartElement(id) : nullptr;
        if (add && element && add(element, id)) return 1;
        break;
    }
    default:
        break;
    }
    return 0;
}

int SearchBoxHandler::getSelectedChartElement() const {
    if (!listBox) return kNoElement;
    const s32 row = listBox->getSelected();
    if (row < 0 || static_cast<size_t>(row) >= results.size()) return kNoElement;
    return results[static_cast<size_t>(row)];
}

IndicatedProcedure* SearchBoxHandler::getSelectedProcedure() const {
    if (!procedureList || !host.offer) return nullptr;
    const s32 row = procedureList->getSelected();
    return row >= 0 && static_cast<size_t>(row) < offers.size() ? host.offer(row) : nullptr;
}

void SearchBoxHandler::renderPreview(const core::rect<s32>& rect) {
    if (!procedureList || !host.renderPreview) return;
    const s32 row = procedureList->getSelected();
    if (row >= 0 && static_cast<size_t>(row) < offers.size()) host.renderPreview(row, rect);
}

std::vector<int> SearchBoxHandler::readRecent() const {
    std::ifstream in(host.recentFile, std::ios::binary);
    std::vector<int> ids;
    unsigned char b[4];
    while (ids.size() < static_cast<size_t>(kMaxRecent) && in.read(reinterpret_cast<char*>(b), 4))
        ids.push_back(static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                           uint32_t(b[3]) << 24));
    return ids;
}

void SearchBoxHandler::finish() {
    const int id = getSelectedChartElement();
    ExtendedChart* chart = host.chart ? host.chart() : nullptr;
    if (id == kNoElement || !chart || !chart->getChartElement(id) || host.recentFile.empty()) return;
    std::vector<int> ids = readRecent();
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    ids.insert(ids.begin(), id);
    if (ids.size() > static_cast<size_t>(kMaxRecent)) ids.resize(kMaxRecent);
    std::string bytes;
    for (int v : ids)
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(static_cast<uint32_t>(v) >> shift);
    writeFileAtomically(host.recentFile, bytes);
}

void focusTargetBox(IrrlichtDevice* device, gui::IGUIElement* element) {
    if (!device || !element) return;
    device->getGUIEnvironment()->setFocus(element);
    // The engine's edit box selects its whole text on Ctrl+A.
    SEvent selectAll{};
    selectAll.EventType = EET_KEY_INPUT_EVENT;
    selectAll.KeyInput.Key = KEY_KEY_A;
    selectAll.KeyInput.Char = L'a';
    selectAll.KeyInput.Control = true;
    selectAll.KeyInput.PressedDown = true;
    element->OnEvent(selectAll);
}
