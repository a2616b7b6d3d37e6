#include "weather/FISDataManager.h"

#include "chart/elements/IChartElement.h"
#include "gui/docs/CHyperTextElement.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/InputSystem.h"
#include "chart/store/IChart.h"
#include "sensors/UATUplink_Data.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/DebugOutput.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "weather/IFISDataSource.h"
#include "weather/IWeatherHost.h"
#include "weather/decoding/Dlac.h"
#include "weather/decoding/FISBProducts.h"
#include "weather/decoding/Metar.h"
#include "weather/decoding/ReportTranslation.h"
#include "weather/decoding/Taf.h"
#include "weather/decoding/UATFISBHeader.h"
#include "weather/decoding/UATUplinkHeader.h"

#include <IGUIButton.h>
#include <IGUICheckBox.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <climits>
#include <sstream>

using namespace irr;

namespace {

const char* const kPageStart = "\\R";
const char* const kHeadingStyle = "\\S2\\255\\255\\255\\1\\";
const char* const kTextOpen = "\\T\"";
const char* const kTextClose = "\"\\n";
const char* const kStyleClose = "\\n";
const char* const kSeparator = "\\";
const char* const kDisclaimer =
    "The displayed data depends on external sources. Mirdan Zedozudi does not gurantee completeness or reliability.";
// Decoded FIS-B text: a DLAC frame holds at most 511 bytes, four characters in three.
constexpr size_t kFISBTextCapacity = 1024;

} // namespace

const char* const FISDataManager::kIntroPage =
    "\\S0\\255\\255\\255\\1\\\\T\"The weather along your FlightPlan/Route or for designated airports can be viewed "
    "here.\"\\n\\n";
const char* const FISDataManager::kWaitingPage = "\\S0\\255\\255\\255\\1\\\\T\"Checking weather...\"\\n\\n";

FISDataManager::FISDataManager(std::unique_ptr<IWeatherHost> host, std::unique_ptr<IFISDataSource> source)
    : host(std::move(host)), source(std::move(source)), page(kIntroPage) {
    initScreenRelated();
}

FISDataManager::~FISDataManager() { removeDialog(); }

namespace {

template <class Element>
Element* elementOfType(GUI& layout, const char* id, gui::EGUI_ELEMENT_TYPE type) {
    gui::IGUIElement* element = layout.getElement(id);
    return element && element->getType() == type ? static_cast<Element*>(element) : nullptr;
}

} // namespace

void FISDataManager::initScreenRelated() {
    IrrlichtDevice* device = host->device();
    if (!device) return;
    gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    IniFile ini;
    const std::string file =
        host->getPath(host->isPortrait() ? "media/GUI/weather_portrait.gui" : "media/GUI/weather.gui");
    readIniWithAssetSupport(device->getFileSystem(), file, ini);
    const core::dimension2d<u32> screen = device->getVideoDriver()->getScreenSize();
    const s32 width = static_cast<s32>(screen.Width), height = static_cast<s32>(screen.Height);
    window = gui->addWindow(core::rect<s32>(0, 0, width, height), false, L"", nullptr, -1);
    // Held until the manager lets go: a GUI cleared under it leaves the pointer valid.
    window->grab();
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    // As high as the screen, its controls from the top to the bottom: the on-screen keyboard does not
    // lift it (its controls would leave the screen), it fits its controls above the keys itself.
    layout = std::make_unique<GUI>(gui, &ini, core::rect<s32>(10, 10, width - 20, height - 20), window, false);

    show = layout->getElement("show");
    searchFlightplanButton = elementOfType<gui::IGUIButton>(*layout, "searchFlightplan", gui::EGUIET_BUTTON);
    searchAirportsButton = elementOfType<gui::IGUIButton>(*layout, "searchAirports", gui::EGUIET_BUTTON);
    corrEdit = elementOfType<gui::IGUIEditBox>(*layout, "corrEdit", gui::EGUIET_EDIT_BOX);
    airportEdit = elementOfType<gui::IGUIEditBox>(*layout, "airportEdit", gui::EGUIET_EDIT_BOX);
    closeButton = elementOfType<gui::IGUIButton>(*layout, "close", gui::EGUIET_BUTTON);
    metarBox = elementOfType<gui::IGUICheckBox>(*layout, "metar", gui::EGUIET_CHECK_BOX);
    tafBox = elementOfType<gui::IGUICheckBox>(*layout, "taf", gui::EGUIET_CHECK_BOX);
    decodeBox = elementOfType<gui::IGUICheckBox>(*layout, "decode", gui::EGUIET_CHECK_BOX);
    if (!closeButton) {
        // A full-screen window without its close button would hold the screen: no dialog at all.
        host->writeLog("The weather dialog's layout " + file + " has no \"close\" button; no weather dialog");
        removeDialog();
        return;
    }
    if (show) show->setVisible(false);
    if (closeButton) closeButton->setID(host->buttonStyle("cancellation"));
    window->setVisible(false);
    window->setDraggable(false);

    htiRect = layout->getSpecialRectangle("htiRect");
    page = kIntroPage;
    const std::string folder = host->getPath("media/");
    pageView = new CHyperTextElement(device, htiRect, page.c_str(), static_cast<int>(page.size()), 0, 0,
                                     folder.c_str(), window, nullptr, -1);
    pageView->drop();
}

void FISDataManager::releaseFocus() {
    // Typing must not go on into a hidden or removed field.
    IrrlichtDevice* device = host->device();
    gui::IGUIEnvironment* gui = device ? device->getGUIEnvironment() : nullptr;
    gui::IGUIElement* focus = gui ? gui->getFocus() : nullptr;
    if (focus && (focus == window || window->isMyChild(focus))) gui->setFocus(nullptr);
}

void FISDataManager::removeDialog() {
    if (!window) return;
    releaseFocus();
    layoutPlaces.clear();
    keyboardArea = core::rect<s32>();
    layout.reset();
    window->remove();
    window->drop();
    window = nullptr;
    show = nullptr;
    searchFlightplanButton = searchAirportsButton = closeButton = nullptr;
    corrEdit = airportEdit = nullptr;
    metarBox = tafBox = decodeBox = nullptr;
    pageView = nullptr;
}

gui::IGUIElement* FISDataManager::getDialogElement(const std::string& id) const {
    return layout ? layout->getElement(id) : nullptr;
}

bool FISDataManager::isDialogOpen() const { return window && window->isVisible(); }

void FISDataManager::OnShowWeatherDialog() {
    if (!window) return;
    if (!isDialogOpen()) savedDialogFlag = host->isDialogFlag();
    host->setMenuVisible(false);
    window->setVisible(true);
    // Above the windows built after it (the menu's, the panels').
    if (window->getParent()) window->getParent()->bringToFront(window);
    if (IrrlichtDevice* device = host->device()) device->getGUIEnvironment()->setFocus(window);
    pageView->setFlexibleFont(host->panelFont());
    host->setDialogFlag(true);
}

void FISDataManager::closeDialog() {
    host->setMenuVisible(true);
    host->setDialogFlag(savedDialogFlag);
    releaseFocus();
    window->setVisible(false);
}

void FISDataManager::OnScreenChanged() {
    if (isDialogOpen()) {
        // The change ends the dialog: the panels get their flag back and the (rebuilt) bar shows.
        host->setDialogFlag(savedDialogFlag);
        host->setMenuVisible(true);
    }
    removeDialog();
    initScreenRelated();
}

void FISDataManager::OnFontDelete() {
    if (pageView) pageView->setFlexibleFont(nullptr);
}

void FISDataManager::keepDigits(gui::IGUIEditBox* box) {
    const std::wstring text = box->getText();
    std::wstring digits;
    for (const wchar_t c : text) {
        if (c >= L'0' && c <= L'9') digits += c;
    }
    if (digits != text) box->setText(digits.c_str());
}

bool FISDataManager::processEvent(const SEvent& event) {
    if (!window || event.EventType != EET_GUI_EVENT) return true;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (event.GUIEvent.EventType == gui::EGET_EDITBOX_CHANGED && caller && caller == corrEdit) {
        // The corridor is a whole number of nautical miles: no sign, no letters.
        keepDigits(corrEdit);
        return true;
    }
    if (event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED || !caller) return true;
    if (caller == closeButton) {
        closeDialog();
        return false;
    }
    if (caller == searchAirportsButton) {
        const std::string text = airportEdit ? convertWStringToUtf8String(airportEdit->getText()) : std::string();
        if (text.empty())
            host->showMessageBox(L"Error: No airport identifier provided.");
        else
            requestFISData(text);
        return false;
    }
    if (caller == searchFlightplanButton) {
        searchFlightplan();
        return false;
    }
    return true;
}

void FISDataManager::searchFlightplan() {
    if (receiving) {
        host->showMessageBox(L"Weather receiving already in progress. Please wait...");
        return;
    }
    double miles = 0.0;
    if (corrEdit) {
        std::wistringstream in(corrEdit->getText());
        if (!(in >> miles) || !(miles >= 0.0)) miles = 0.0;
    }
    double metres = miles * 1852.0;
    if (miles > kMaxCorridorNM) {
        if (corrEdit) corrEdit->setText(L"100");
        metres = kMaxCorridorNM * 1852.0;
    }
    const std::list<int> airports = host->findAirportsInCorridor(metres);
    if (airports.empty()) {
        host->showMessageBox(L"Error: No flightplan specified along airports.");
        return;
    }
    requestedElements.clear();
    IChart* chart = host->getChart();
    for (const int id : airports) {
        IChartElement* element = chart ? chart->getChartElement(id) : nullptr;
        if (!element || element->getTrieInsertionNameCount() < 1) continue;
        requestedElements.emplace_back(id, element->getTrieInsertionName(0));
    }
    handleRequestedIndices();
}

int getExactEleIdx(IChart* chart, const std::string& identifier) {
    if (!chart) return INT_MIN;
    const std::string name = stripSpaces(identifier);
    int found = INT_MIN;
    for (const int id : chart->getMatchingChartElements(name, 10)) {
        IChartElement* element = chart->getChartElement(id);
        if (!element || element->getTrieInsertionNameCount() < 1 || element->getTrieInsertionName(0) != name)
            continue;
        // An airport takes the weather before a navaid or waypoint of its name.
        if (element->getType() == IChartElement::AIRPORT) return id;
        if (found == INT_MIN) found = id;
    }
    return found;
}

const char* plainLanguageStyleOpening() { return kPlainLanguageStyleOpening; }

std::string calcHTITranslation(CachedFISData* data, bool metar, bool taf, bool rawOnly) {
    std::string text;
    if (!data) return text;
    const bool include[2] = {metar, taf};
    for (int kind = 0; kind < 2; ++kind) {
        IChartElementReport* report = data->reports[kind];
        if (!report || !report->isTranslatable() || !include[kind]) continue;
        if (!text.empty()) text += kSeparator;
        text += report->calcHTITranslation(rawOnly);
    }
    return text;
}

CachedFISData* FISDataManager::getCachedFISData(int chartIndex) {
    CachedFISData** entry = cache.lookup(chartIndex);
    return entry ? *entry : nullptr;
}

void FISDataManager::addReport(int chartIndex, const IChartElementReport* report, double time) {
    dataChanged = true;
    CachedFISData* entry = getCachedFISData(chartIndex);
    if (!entry) {
        entry = new CachedFISData(time);
        cache.addElement(chartIndex, entry);
    }
    newReportKind = !entry->replaceReport(report->newCopy(), time);
}

void FISDataManager::setPage(const std::string& hti) {
    page = hti;
    if (pageView) pageView->setHTI(page.c_str(), static_cast<int>(page.size()));
}

void FISDataManager::requestFISData(const std::string& text) {
    if (receiving) {
        host->showMessageBox(L"Weather receiving already in progress. Please wait...");
        return;
    }
    requestedElements.clear();
    const std::string upper = convertStringToUpper(text) + " ";
    std::string identifier;
    for (const char c : upper) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            identifier += c;
            continue;
        }
        if (identifier.empty()) continue;
        const int id = getExactEleIdx(host->getChart(), identifier);
        if (id != INT_MIN) requestedElements.emplace_back(id, identifier);
        identifier.clear();
    }
    handleRequestedIndices();
}

void FISDataManager::dropPlaceholders() {
    // Entries made for this request alone go, so the elements are asked again next time;
    // entries that held reports keep them.
    for (const auto& pending : pendingIds) {
        CachedFISData* entry = getCachedFISData(pending.second);
        if (entry && entry->empty()) cache.remove(pending.second);
    }
    pendingIds.clear();
}

void FISDataManager::handleRequestedIndices() {
    const double now = host->getSecs();
    pendingIds.clear();
    const int wanted = static_cast<int>(std::min<size_t>(requestedElements.size(), kMaxCapacity));
    if (wanted > cache.getCapacity()) cache.setCapacity(wanted);
    debugPrint("requestedIndices.size(): %zu\n", requestedElements.size());
    for (const auto& requested : requestedElements) {
        CachedFISData* entry = getCachedFISData(requested.first);
        if (entry && entry->isValid(now)) continue;
        if (!entry) cache.addElement(requested.first, new CachedFISData(now));
        // A stale entry keeps its reports until the reply replaces them: a failed request leaves them.
        pendingIds[convertStringToUpper(requested.second)] = requested.first;
    }
    if (!pendingIds.empty()) {
        host->showWaiting(L"Please wait...");
        if (source->requestFISData(pendingIds)) {
            receiving = true;
            setPage(kWaitingPage);
        } else {
            host->showMessageBox(convertUtf8ToWString(source->getLastErrorMessage()));
            dropPlaceholders();
            receiving = false;
        }
    } else {
        // Every element is fresh, or none was found (typed identifiers that name
        // no element are dropped): the page shows the reports or says nothing was found.
        calcHTI();
    }
}

namespace {

// The dialog's controls in the layout's order, which is the order they are read in.
const char* const kControls[] = {"tairports", "airportEdit", "searchAirports", "tcorridor", "corrEdit",
                                 "searchFlightplan", "metar", "taf", "decode", "close"};
constexpr s32 kKeyboardGap = 6;  // px between the fitted controls and around them

}  // namespace

void FISDataManager::fitAboveKeyboard() {
    core::rect<s32> area = isDialogOpen() ? host->keyboardFreeArea() : core::rect<s32>();
    if (area == keyboardArea) return;
    if (!layoutPlaces.empty() && pageView) pageView->setVisible(true);
    for (const auto& [element, place] : layoutPlaces) element->setRelativePosition(place);
    layoutPlaces.clear();
    keyboardArea = area;
    if (area.getArea() <= 0 || !layout) return;
    area -= window->getAbsolutePosition().UpperLeftCorner;

    // Rows of the layout (controls side by side share their top), flowed from the top down into
    // as many columns as the area's height asks, each row keeping its height and its controls'
    // order across; the controls narrow only when the columns would not fit side by side.
    std::vector<std::vector<gui::IGUIElement*>> rows;
    s32 spanLeft = INT_MAX, spanRight = INT_MIN;
    for (const char* id : kControls) {
        gui::IGUIElement* e = layout->getElement(id);
        if (!e || !e->isVisible()) continue;
        const core::rect<s32> r = e->getRelativePosition();
        if (rows.empty() || rows.back().front()->getRelativePosition().UpperLeftCorner.Y != r.UpperLeftCorner.Y)
            rows.emplace_back();
        rows.back().push_back(e);
        spanLeft = std::min(spanLeft, r.UpperLeftCorner.X);
        spanRight = std::max(spanRight, r.LowerRightCorner.X);
    }
    if (rows.empty()) return;
    const auto rowHeight = [](const std::vector<gui::IGUIElement*>& row) {
        s32 h = 0;
        for (gui::IGUIElement* e : row) h = std::max(h, e->getRelativePosition().getHeight());
        return h;
    };
    std::vector<int> column(rows.size(), 0);
    int columns = 1;
    s32 y = area.UpperLeftCorner.Y + kKeyboardGap;
    for (size_t i = 0; i < rows.size(); ++i) {
        const s32 h = rowHeight(rows[i]);
        if (y + h > area.LowerRightCorner.Y - kKeyboardGap && y > area.UpperLeftCorner.Y + kKeyboardGap) {
            ++columns;
            y = area.UpperLeftCorner.Y + kKeyboardGap;
        }
        column[i] = columns - 1;
        y += h + kKeyboardGap;
    }
    const s32 columnWidth = (area.getWidth() - kKeyboardGap * (columns + 1)) / columns;
    const f32 scale = std::min(1.0f, static_cast<f32>(columnWidth) / static_cast<f32>(std::max(1, spanRight - spanLeft)));
    int current = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (column[i] != current) {
            current = column[i];
            y = area.UpperLeftCorner.Y + kKeyboardGap;
        }
        const s32 left = area.UpperLeftCorner.X + kKeyboardGap + current * (columnWidth + kKeyboardGap);
        const s32 rowTop = rows[i].front()->getRelativePosition().UpperLeftCorner.Y;
        for (gui::IGUIElement* e : rows[i]) {
            const core::rect<s32> r = e->getRelativePosition();
            layoutPlaces.emplace_back(e, r);
            const s32 x = left + static_cast<s32>((r.UpperLeftCorner.X - spanLeft) * scale);
            const s32 top = y + r.UpperLeftCorner.Y - rowTop;
            e->setRelativePosition(core::rect<s32>(x, top, x + static_cast<s32>(r.getWidth() * scale), top + r.getHeight()));
        }
        y += rowHeight(rows[i]) + kKeyboardGap;
    }
    if (pageView) pageView->setVisible(false);
}

void FISDataManager::update() {
    fitAboveKeyboard();
    const double now = host->getSecs();
    const int status = source->update();
    if (status == IFISDataSource::FAILED) {
        const std::string message = source->getLastErrorMessage();
        host->writeLog("Weather request failed: " + message);
        host->showMessageBox(convertUtf8ToWString(message));
        dropPlaceholders();
        receiving = false;
        setPage(std::string(kPageStart) + kTextOpen + message + kTextClose + kStyleClose);
    } else if (status == IFISDataSource::READY) {
        // The reply is the answer for every pending element: what it lacks is no longer reported.
        for (const auto& pending : pendingIds) {
            if (CachedFISData* entry = getCachedFISData(pending.second)) {
                entry->deleteReports();
                entry->time = now;
            }
        }
        for (AMetarTafBase* report : source->getLastMetarTafs()) {
            const std::string identifier = convertStringToUpper(report->getIdentifier());
            const auto pending = pendingIds.find(identifier);
            if (pending != pendingIds.end())
                addReport(pending->second, report, now);
            else
                host->writeLog("Error: Unknown identifier in weather reply: " + report->getIdentifier());
        }
        source->clear();
        pendingIds.clear();
        calcHTI();
        receiving = false;
    }
    if (dataChanged && now - lastPanelNotice > kNoticeSeconds) {
        dataChanged = false;
        lastPanelNotice = now;
        host->OnFISDataChanged(newReportKind);
    }
}

void FISDataManager::OnSensorUpdate(SensorManager* manager) {
    ISensor* sensor = manager ? manager->getDefaultSensor(ISensorData::UAT_UPLINK) : nullptr;
    auto* uplinks = sensor ? dynamic_cast<UATUplink_Data*>(sensor->getData(ISensorData::UAT_UPLINK)) : nullptr;
    if (!uplinks) return;
    char text[kFISBTextCapacity];
    for (UATUplinkPackage& package : uplinks->packages) {
        if (package.length() <= kUATFirstFrameOffset || getUATIFrameLength(kUATFirstFrameOffset, &package) == 0)
            continue;
        for (uint32_t offset = kUATFirstFrameOffset; offset < package.length();
             offset = getNextUATIFrameOffset(offset, &package)) {
            UATFISBHeader header;
            if (getUATIFrameType(offset, &package) != 0 || !readUATFISBHeader(header, offset, &package)) continue;
            if (getFISBProductFormat(header.product_id) != FISB_TEXT_DLAC) continue;
            decodeDlac(text, sizeof text, header.data, header.length, dlacAlphabetClean);
            addTextFISData(text);
        }
    }
}

void FISDataManager::addTextFISData(const std::string& text) {
    debugPrint("addTextFISData: \"%s\"\n", text.c_str());
    std::list<std::string> words = parseSeparatedString(text, ' ');
    words.remove(std::string());
    if (words.size() < 2) return;
    const std::string& kind = words.front();
    if (kind != "METAR" && kind != "TAF") return;
    const int id = getExactEleIdx(host->getChart(), *std::next(words.begin()));
    if (id == INT_MIN) return;
    TokenLines lines(1);
    for (const std::string& word : words) {
        if (indicatesNewLine(word)) lines.emplace_back();
        lines.back().push_back(word);
    }
    if (lines.front().empty()) return;
    if (lines.back().empty()) lines.pop_back();
    std::unique_ptr<IChartElementReport> report;
    if (kind == "TAF")
        report = std::make_unique<Taf>(lines);
    else
        report = std::make_unique<Metar>(lines);
    addReport(id, report.get(), host->getSecs());
}

void FISDataManager::OnChartChanged() {
    cache.clear();
    source->clear();
    pendingIds.clear();
    // The ids of the last request may name other elements now.
    requestedElements.clear();
    setPage(kIntroPage);
}

void FISDataManager::calcHTI() {
    if (metarBox) showMetar = metarBox->isChecked();
    if (tafBox) showTaf = tafBox->isChecked();
    if (decodeBox) decode = decodeBox->isChecked();
    std::string hti = kPageStart;
    bool written = false, shown = false;
    for (const auto& requested : requestedElements) {
        CachedFISData* entry = getCachedFISData(requested.first);
        if (!entry || !entry->isAnyTranslatable()) continue;
        IChart* chart = host->getChart();
        IChartElement* element = chart ? chart->getChartElement(requested.first) : nullptr;
        if (written) hti += kSeparator;
        if (element) {
            hti += kHeadingStyle;
            hti += kTextOpen + element->getIndicatedLabel(true, host->getUnitConverter()) + "\n" + kTextClose;
            hti += kStyleClose;
            hti += kSeparator;
            shown = true;
        }
        const std::string reports = calcHTITranslation(entry, showMetar, showTaf, !decode);
        hti += reports.empty() ? std::string(kTextOpen) + "-" + kTextClose : reports;
        written = true;
    }
    if (!shown) hti += std::string(kTextOpen) + "No data found." + kTextClose;
    hti += std::string("\\ ") + kTextOpen + "\n" + kDisclaimer + kTextClose;
    hti += kStyleClose;
    debugPrint("resHti:\n%s\n", hti.c_str());
    setPage(hti);
}
