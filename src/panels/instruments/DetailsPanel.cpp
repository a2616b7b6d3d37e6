#include "panels/instruments/DetailsPanel.h"

#include "chart/render/IChartElementRenderer.h"
#include "chart/store/ExtendedChart.h"
#include "chart/store/SearchBoxHandler.h"
#include "core/DesktopOpener.h"
#include "core/EventReceiver.h"
#include "gui/docs/CHyperTextElement.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/font.h"
#include "gui/widgets/CMBox.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/DetailsPageHost.h"
#include "panels/Skin.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/UnitConverter.h"
#include "util/utf8.h"
#include "weather/FISDataManager.h"

#include <IGUIButton.h>
#include <IGUICheckBox.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUIListBox.h>
#include <IGUISkin.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cstring>
#include <iostream>

using namespace irr;

const char* const DetailsPanel::kNoDestinationHTI =
    "\\S0\\0\\0\\0\\1\\\\T\"No destination selected. Additional information about your current procedure's "
    "destination can be viewed here.\"\\n\\n";
const char* const DetailsPanel::kNoWeatherHTI = "\\S0\\0\\0\\0\\1\\\\T\"No weather available.\"\\n\\n";

namespace {
const wchar_t* const kNoElementCaption = L"Select ChartElement";
const core::rect<s32> kUnplaced(0, 0, 10, 10);
// The list box's sunken frame above and below its rows, with a pixel of air.
constexpr s32 kListFrame = 6;

s32 buttonStyle(PanelEnvironment& environment, const char* name) {
    return environment.skin() ? environment.skin()->getButtonStyle(std::string(name)) : -1;
}

gui::IGUIFont* skinFont(gui::IGUIEnvironment* gui) { return gui->getSkin() ? gui->getSkin()->getFont() : nullptr; }

void setHTI(CHyperTextElement* view, const std::string& text) {
    if (view) view->setHTI(text.c_str(), static_cast<int>(text.size()));
}

// The pilot's units; aviation units before the context has any.
const units::UnitConverter* labelUnits(PanelEnvironment& environment) {
    static const units::UnitConverter aviationUnits(true);
    return environment.unitConverter() ? environment.unitConverter() : &aviationUnits;
}

std::wstring threeDigits(int value) {
    return (value < 10 ? L"00" : value < 100 ? L"0" : L"") + std::to_wstring(value);
}
}  // namespace

DetailsPanel::DetailsPanel(DetailsPageHost& host, bool modal)
    : IPanel(host.panelEnvironment()), host(host), modal(modal) {
    IrrlichtDevice* device = environment.getIrrlichtDevice();
    gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    const core::dimension2d<u32> screen = device->getVideoDriver()->getScreenSize();
    screenWidth = static_cast<s32>(screen.Width);
    screenHeight = static_cast<s32>(screen.Height);
    const s32 B_h = host.buttonHeight();
    const s32 L = host.wideButtonWidth();

    elementButton = gui->addButton(kUnplaced, nullptr, -1, kNoElementCaption);
    mapsButton = gui->addButton(kUnplaced, nullptr, -1, L"Maps");
    helpButton = gui->addButton(kUnplaced, nullptr, -1, L"Help");
    frequencyList = gui->addListBox(kUnplaced, nullptr, -1, false);
    frequencyList->setItemHeight(frequencyRowHeight = B_h);
    if (modal) {
        procedureButton = gui->addButton(kUnplaced, nullptr, buttonStyle(environment, "procNormal"), L"");
        okButton = gui->addButton(kUnplaced, nullptr, buttonStyle(environment, "confirmation"), L"Ok");
    }
    // The procedure button runs the flight plan's procedures dialog for the
    // shown element; it returns when the pilot has closed it.
    openProcedures = [this](IChartElement* element, int index, bool keepSelection) {
        if (ProcedureManager* plan = environment.procedureManager()) plan->newProcedure(element, index, keepSelection);
    };

    const s32 ww = L + 20, wh = 8 * B_h + 40;
    selectionWindow = gui->addWindow(core::rect<s32>(screenWidth / 2 - ww / 2, screenHeight / 2 - wh / 2,
                                                     screenWidth / 2 + ww / 2, screenHeight / 2 + wh / 2),
                                     false, nullptr, nullptr, -1);
    selectionWindow->setDraggable(false);
    selectionWindow->getCloseButton()->setVisible(false);
    selectionWindow->setDrawTitlebar(false);
    destinationBox = gui->addCheckBox(true, core::rect<s32>(10, 10, L + 10, B_h + 10), selectionWindow, -1,
                                      L"current destination");
    searchField = gui->addEditBox(L"", core::rect<s32>(10, B_h + 15, L + 10, 2 * B_h + 15), true, selectionWindow, -6);
    resultList = gui->addListBox(core::rect<s32>(10, 2 * B_h + 20, L + 10, 6 * B_h + 20), selectionWindow, -1, true);
    resultList->setItemHeight(B_h);
    recentButton = gui->addButton(core::rect<s32>(10, 6 * B_h + 25, L / 2 + 5, 7 * B_h + 25), selectionWindow, -1,
                                  L"Recent");
    nearestButton = gui->addButton(core::rect<s32>(L / 2 + 15, 6 * B_h + 25, L + 10, 7 * B_h + 25), selectionWindow,
                                   -1, L"Nrst");
    cancelButton = gui->addButton(core::rect<s32>(10, 7 * B_h + 30, L / 2 + 5, 8 * B_h + 30), selectionWindow,
                                  buttonStyle(environment, "cancellation"), L"Cancel");
    selectButton = gui->addButton(core::rect<s32>(L / 2 + 15, 7 * B_h + 30, L + 10, 8 * B_h + 30), selectionWindow,
                                  buttonStyle(environment, "confirmation"), L"Ok");

    selectionWindow->setVisible(false);
    showSearchWidgets(false);
    setVisible(false);

    openLocation = [](const ChartPosition& position) { return openURL(locationURL(position)); };
    openHelp = [this](const std::string& page) { environment.showManualPageAndWait(page); };

    OnProcedureChanged();
    backPressedState = true;
    weatherDirty = false;
    proceduresPossible = false;
}

DetailsPanel::~DetailsPanel() {
    for (gui::IGUIElement* e : std::initializer_list<gui::IGUIElement*>{
             elementButton, procedureButton, helpButton, mapsButton, frequencyList, descriptionView, weatherView,
             okButton, destinationBox, searchField, resultList, recentButton, nearestButton, cancelButton,
             selectButton, selectionWindow})
        if (e) e->remove();
}

IChartElement* DetailsPanel::lookUp(int index) const {
    ExtendedChart* chart = host.chartStore();
    return chart && index != kNoElement ? chart->getChartElement(index) : nullptr;
}

int DetailsPanel::targetIndex() const {
    ProcedureManager* plan = environment.procedureManager();
    if (!plan) return followDestination ? kNoElement : chosenIndex;
    ProcedureManager::Plan& procedures = plan->getProcedures();
    for (auto it = plan->getProcedureIterator(); it != procedures.end(); ++it)
        if ((*it)->getLocationType() == IProcedure::kChartElement)
            return followDestination ? (*it)->getLocationChartIndex() : chosenIndex;
    if (!followDestination) return chosenIndex;
    IProcedure* current = plan->getCurrentProcedure();
    return current->getLocationType() == IProcedure::kChartElement ? current->getLocationChartIndex() : kNoElement;
}

void DetailsPanel::OnChartChanged() {
    followDestination = true;
    chosenIndex = shownIndex = kNoElement;
    OnProcedureChanged();
}

void DetailsPanel::setCaption(IChartElement* element) {
    const std::string label = replaceString(element->getIndicatedLabel(true, labelUnits(environment)), std::string("\n"),
                                            std::string(" "));
    gui::IGUIFont* font = skinFont(environment.getIrrlichtDevice()->getGUIEnvironment());
    const u32 width = static_cast<u32>(std::max(1, elementButton->getRelativePosition().getWidth()));
    const std::wstring wrapped = makeWordWrappedText(convertUtf8ToWString(label), width, font, false, true);
    elementButton->setText(wrapped.substr(0, wrapped.find(L'\n')).c_str());
}

void DetailsPanel::OnProcedureChanged() {
    weatherDirty = true;
    const int d = targetIndex();
    if (d == shownIndex) return;
    shownIndex = d;
    IChartElement* element = lookUp(d);
    frequencyList->clear();
    if (!element) {
        elementButton->setText(kNoElementCaption);
        setHTI(descriptionView, kNoDestinationHTI);
        // Nothing shown, so nothing to build a procedure for.
        proceduresPossible = false;
        return;
    }
    setCaption(element);

    gui::IGUIFont* font = skinFont(environment.getIrrlichtDevice()->getGUIEnvironment());
    s32 height = host.buttonHeight();
    const struct {
        const wchar_t* words;
        FrequencyMap frequencies;
    } groups[] = {{L"COM FREQUENCIES", element->getComFrequencies()},
                  {L"NAV FREQUENCIES", element->getNavFrequencies()}};
    for (const auto& group : groups) {
        if (group.frequencies.empty()) continue;
        frequencyList->addItem(groupHeader(group.words, frequencyList, font).c_str());
        height = std::max(height, addFrequenciesToListbox(frequencyList, group.frequencies, font));
    }
    frequencyList->setItemHeight(frequencyRowHeight = height);

    setHTI(descriptionView, element->createHTI(labelUnits(environment)));
    if (modal) {
        ProcedureManager* plan = environment.procedureManager();
        proceduresPossible = plan && plan->areProceduresPossible(element);
    }
}

std::wstring DetailsPanel::frequencyValues(const std::vector<Frequency>& values) {
    std::wstring text;
    for (const Frequency& f : values)
        text += (text.empty() ? L"" : L", ") + std::to_wstring(f.mhz) + L"." + threeDigits(f.khz);
    return text;
}

namespace {
// The rows' room: 9/10 of the list, its scroll bar and margins left out.
s32 rowRoom(gui::IGUIListBox* list) { return (list->getAbsolutePosition().getWidth() * 9) / 10; }
}  // namespace

std::wstring DetailsPanel::groupHeader(const std::wstring& words, gui::IGUIListBox* list, gui::IGUIFont* font) {
    constexpr size_t kRule = 64;
    const s32 limit = rowRoom(list);
    std::wstring header = words + L" " + std::wstring(kRule, L'-');
    while (font && header.size() > words.size() && static_cast<s32>(font->getDimension(header.c_str()).Width) > limit)
        header.pop_back();
    return header;
}

s32 DetailsPanel::addFrequenciesToListbox(gui::IGUIListBox* list, const FrequencyMap& frequencies,
                                          gui::IGUIFont* font) {
    const s32 limit = rowRoom(list);
    s32 tallest = 0;
    for (const auto& [utf8Name, values] : frequencies) {
        const std::wstring name = convertUtf8ToWString(utf8Name);
        // TACAN channels carry a value of zeros: the name alone.
        if (values.empty() || (values.size() == 1 && values[0].mhz == 0 && values[0].khz == 0)) {
            list->addItem(name.c_str());
            continue;
        }
        std::wstring text = name + L": " + frequencyValues(values);
        if (font && static_cast<s32>(font->getDimension(text.c_str()).Width) > limit)
            text = makeWordWrappedText(name + L":\n" + frequencyValues(values), static_cast<u32>(std::max(1, limit)),
                                       font, false, true);
        list->addItem(text.c_str());
        if (font) tallest = std::max(tallest, static_cast<s32>(font->getDimension(text.c_str()).Height));
    }
    return tallest;
}

void DetailsPanel::setChartElement(bool backPressed, IChartElement* element, int index) {
    if (element) {
        std::cout << element->createDescriptionString() << std::endl;
        element->print();
    }
    followDestination = false;
    backPressedState = backPressed;
    chosenIndex = index;
    OnProcedureChanged();
}

void DetailsPanel::setVisible(bool v) {
    for (gui::IGUIElement* e : std::initializer_list<gui::IGUIElement*>{
             elementButton, helpButton, mapsButton, frequencyList, descriptionView, weatherView, okButton})
        if (e) e->setVisible(v);
    if (procedureButton) procedureButton->setVisible(v && proceduresPossible);
}

void DetailsPanel::showSearchWidgets(bool visible) {
    for (gui::IGUIElement* e :
         std::initializer_list<gui::IGUIElement*>{searchField, resultList, recentButton, nearestButton})
        e->setVisible(visible);
}

void DetailsPanel::setSearchBoxEnabled(bool enabled) { showSearchWidgets(enabled); }

void DetailsPanel::OnHideGUI() {
    setVisible(false);
    closeSelectionWindow();
}

void DetailsPanel::closeSelectionWindow() {
    selectionWindow->setVisible(false);
    // A hidden search field would keep the keys (and the on-screen keyboard) to itself.
    gui::IGUIEnvironment* gui = environment.getIrrlichtDevice()->getGUIEnvironment();
    if (gui->getFocus() && selectionWindow->isMyChild(gui->getFocus())) gui->removeFocus(gui->getFocus());
}

void DetailsPanel::gotoMaps() {
    MessageOverlay* overlay = environment.messageOverlay();
    if (overlay) overlay->setMessage(this, std::wstring(L"Going to maps..."), 1, 5000);
    IChartElement* element = lookUp(shownIndex);
    if (!element || !openLocation || openLocation(element->getPosition())) return;
    // Without a program that opens web maps nothing would follow the message: the pilot is told why.
    if (overlay) overlay->setMessage(this, std::wstring(kNoMapApplicationText), 2, 8000);
}

std::string DetailsPanel::noWeatherPage() const {
    // In the skin's text colour: a fixed black was unreadable on the dark skin.
    gui::IGUISkin* skin = environment.getIrrlichtDevice() ? environment.getIrrlichtDevice()->getGUIEnvironment()->getSkin() : nullptr;
    if (!skin) return kNoWeatherHTI;
    const video::SColor c = skin->getColor(gui::EGDC_BUTTON_TEXT);
    return "\\S0\\" + std::to_string(c.getRed()) + "\\" + std::to_string(c.getGreen()) + "\\" +
           std::to_string(c.getBlue()) + "\\1\\\\T\"No weather available.\"\\n\\n";
}

void DetailsPanel::fillWeather() {
    weatherDirty = false;
    FISDataManager* weather = host.fisDataManager();
    CachedFISData* cached = weather && shownIndex != kNoElement ? weather->getCachedFISData(shownIndex) : nullptr;
    const std::string translation = cached ? calcHTITranslation(cached, true, true, false) : std::string();
    const bool dark = !environment.skin() || environment.skin()->getMode() == Skin::Dark;
    setHTI(weatherView, translation.empty() ? noWeatherPage() : "\\R" + legibleWeatherPage(translation, dark) + "\\n");
}

std::string DetailsPanel::legibleWeatherPage(std::string translation, bool darkSkin) {
    // 4.8:1 on the dark pane (84, 92, 120), 7.1:1 on the light one (245, 245, 255).
    const std::string legible = darkSkin ? "\\ \\S0\\190\\225\\255\\0\\" : "\\ \\S0\\0\\80\\170\\0\\";
    const std::string given = plainLanguageStyleOpening();
    for (size_t at = translation.find(given); at != std::string::npos; at = translation.find(given, at + legible.size()))
        translation.replace(at, given.size(), legible);
    return translation;
}

void DetailsPanel::render(core::rect<s32> target) {
    IrrlichtDevice* device = environment.getIrrlichtDevice();
    const s32 x0 = target.UpperLeftCorner.X, y0 = target.UpperLeftCorner.Y;
    const s32 W = target.getWidth(), H = target.getHeight();
    const s32 B_w = host.buttonWidth(), B_h = host.buttonHeight();
    const s32 L = host.wideButtonWidth();
    if (environment.skin()) device->getVideoDriver()->draw2DRectangle(environment.skin()->getBackgroundColor(), target);

    elementButton->setRelativePosition(core::rect<s32>(x0 + 5, y0 + 5, x0 + W - 2 * B_w - 20, y0 + B_h + 5));
    mapsButton->setRelativePosition(core::rect<s32>(x0 + W - 2 * B_w - 15, y0 + 5, x0 + W - B_w - 10, y0 + B_h + 5));
    helpButton->setRelativePosition(core::rect<s32>(x0 + W - B_w - 5, y0 + 5, x0 + W - 5, y0 + B_h + 5));
    // A short list of frequencies ends below its last row, and the description
    // below it takes the room: with the list at half the height, an airport's
    // description ran past its pane's bottom ("IATA Code: INN" cut in
    // landscape) under an empty half of the list.
    const s32 listTop = y0 + B_h + 10;
    const s32 rows = static_cast<s32>(frequencyList->getItemCount());
    const s32 listBottom = std::min(y0 + B_h + 5 + H / 2, listTop + rows * frequencyRowHeight + kListFrame);
    frequencyList->setRelativePosition(core::rect<s32>(x0, listTop, x0 + W / 2, listBottom));
    const s32 descriptionTop = rows > 0 ? listBottom + 5 : listTop;

    const s32 bottom = modal ? y0 + H - B_h - 10 : y0 + H - 5;
    const core::rect<s32> descriptionPane =
        uncoveredPart(core::rect<s32>(x0, descriptionTop, x0 + W / 2, bottom), coveredArea);
    const core::rect<s32> lowerRight(x0 + W / 2, y0 + H / 2 + B_h + 10, x0 + W, bottom);
    core::rect<s32> weatherPane = uncoveredPart(lowerRight, coveredArea);
    // Beside instruments drawn over the lower right the weather keeps a strip
    // (208 px at 1280 x 720) in which a report runs far past the pane's
    // bottom. The report then takes the right half above the instruments and
    // the sketch the strip.
    core::rect<s32> sketchStrip;
    if (weatherPane.getWidth() < lowerRight.getWidth() / 2) {
        const core::rect<s32> aboveInstruments =
            uncoveredPart(core::rect<s32>(x0 + W / 2, y0 + B_h + 10, x0 + W, bottom), coveredArea);
        if (aboveInstruments.getArea() > weatherPane.getArea()) {
            sketchStrip = weatherPane;
            weatherPane = aboveInstruments;
            sketchStrip.UpperLeftCorner.Y = std::max(sketchStrip.UpperLeftCorner.Y, weatherPane.LowerRightCorner.Y);
        }
    }
    // The views keep the box they were made with: made again when the target or the instruments moved.
    if (descriptionView && (descriptionView->getRelativePosition() != descriptionPane ||
                            weatherView->getRelativePosition() != weatherPane)) {
        descriptionView->remove();
        weatherView->remove();
        descriptionView = weatherView = nullptr;
    }
    if (!descriptionView) {
        gui::IGUIEnvironment* gui = device->getGUIEnvironment();
        const std::string folder = environment.getPath("media/");
        auto view = [&](const core::rect<s32>& r, const char* text) {
            auto* v = new CHyperTextElement(device, r, text, static_cast<int>(std::strlen(text)), 0, 0, folder.c_str(),
                                            gui->getRootGUIElement(), nullptr, -1);
            v->drop();  // the GUI root holds it
            v->setFlexibleFont(environment.panelFont());
            return v;
        };
        descriptionView = view(descriptionPane, kNoDestinationHTI);
        weatherView = view(weatherPane, kNoWeatherHTI);
        shownIndex = kNoElement;
        OnProcedureChanged();
        weatherDirty = true; // the no-weather text in the skin's colour
    }
    if (weatherDirty) fillWeather();

    if (modal) {
        okButton->setRelativePosition(core::rect<s32>(x0 + W / 2 - L / 2, y0 + H - B_h - 5, x0 + W / 2 + L / 2, y0 + H - 5));
        if (proceduresPossible) {
            procedureButton->setRelativePosition(helpButton->getRelativePosition());
            helpButton->setRelativePosition(core::rect<s32>(x0, y0 + H - B_h - 5, x0 + B_w + 10, y0 + H - 5));
        }
    }
    setVisible(true);
    frequencyList->setVisible(frequencyList->getItemCount() > 0);

    IChartElement* element = lookUp(shownIndex);
    mapsButton->setVisible(element != nullptr);
    sketchRect = core::rect<s32>();
    if (!element) return;
    const int type = element->getType();
    IChartElementRenderer* renderer =
        type >= 0 && type < host.chartElementTypeCount() ? environment.getChartElementRenderer()[type] : nullptr;
    if (!renderer) return;
    sketchRect = sketchStrip.getArea() > 0 ? sketchStrip
                                           : core::rect<s32>(frequencyList->isVisible() ? x0 + W / 2 : x0, y0 + B_h + 10,
                                                             x0 + W, y0 + B_h + 5 + H / 2);
    renderer->renderSketch(element, sketchRect);
}

core::rect<s32> DetailsPanel::uncoveredPart(const core::rect<s32>& pane, const core::rect<s32>& covered) {
    if (!covered.isRectCollided(pane)) return pane;
    const core::rect<s32> parts[] = {
        {pane.UpperLeftCorner.X, pane.UpperLeftCorner.Y, pane.LowerRightCorner.X, covered.UpperLeftCorner.Y},
        {pane.UpperLeftCorner.X, covered.LowerRightCorner.Y, pane.LowerRightCorner.X, pane.LowerRightCorner.Y},
        {pane.UpperLeftCorner.X, pane.UpperLeftCorner.Y, covered.UpperLeftCorner.X, pane.LowerRightCorner.Y},
        {covered.LowerRightCorner.X, pane.UpperLeftCorner.Y, pane.LowerRightCorner.X, pane.LowerRightCorner.Y}};
    core::rect<s32> best(pane.UpperLeftCorner, pane.UpperLeftCorner);
    for (const core::rect<s32>& part : parts)
        if (part.isValid() && part.getArea() > best.getArea()) best = part;
    return best;
}

void DetailsPanel::selectionConfirmed() {
    SearchBoxHandler* search = host.searchBox();
    const int selected = search ? search->getSelectedChartElement() : kNoElement;
    // An unresolved selection keeps the earlier choice, so no later refresh empties the page.
    const bool resolved = lookUp(selected) != nullptr;
    if (resolved) chosenIndex = selected;
    if (resolved || followDestination) {
        OnProcedureChanged();
        closeSelectionWindow();
        if (search) search->finish();
        return;
    }
    new CMBox(environment.getIrrlichtDevice(), L"Error: No ChartElement selected.", 0.75f, 0.75f, L"OK", nullptr, -1,
              -1, true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
}

bool DetailsPanel::processEvent(SEvent event) {
    // The back key ends the modal view as its "Ok" does.
    if (modal && event.EventType == EET_KEY_INPUT_EVENT && event.KeyInput.Key == kKeyBrowserBack &&
        !event.KeyInput.PressedDown) {
        backPressedState = true;
        return true;
    }
    if (event.EventType != EET_GUI_EVENT) return true;
    SearchBoxHandler* search = host.searchBox();
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    const gui::EGUI_EVENT_TYPE kind = event.GUIEvent.EventType;
    if (kind == gui::EGET_BUTTON_CLICKED) {
        if (caller == elementButton) {
            selectionWindow->setVisible(true);
            if (EventReceiver* events = environment.eventReceiver()) events->setBackButton(cancelButton);
            if (search)
                search->init(lookUp(shownIndex), shownIndex, searchField, resultList, nullptr, nullptr, recentButton,
                             nearestButton, nullptr, nullptr, nullptr, true);
            showSearchWidgets(!followDestination);
            destinationBox->setChecked(followDestination);
            return false;
        }
        if (caller == helpButton) {
            if (openHelp) openHelp("Details.hti");
        } else if (caller == mapsButton) {
            gotoMaps();
        } else if (caller == selectButton) {
            selectionConfirmed();
        } else if (caller == cancelButton) {
            closeSelectionWindow();
        } else if (okButton && caller == okButton) {
            backPressedState = true;
        } else if (procedureButton && caller == procedureButton) {
            backPressedState = true;
            if (openProcedures) openProcedures(lookUp(chosenIndex), chosenIndex, true);
        }
    } else if (kind == gui::EGET_CHECKBOX_CHANGED && caller == destinationBox) {
        followDestination = destinationBox->isChecked();
        showSearchWidgets(!followDestination);
    }
    if (search) search->processEvent(event);
    return true;
}

// ---- factory ----

DetailsPanelFactory::DetailsPanelFactory(std::unique_ptr<DetailsPageHost> host)
    : InstrumentPanelFactory(host->panelEnvironment(), "media/detailsPreview.png", "Details"), host(std::move(host)) {}

DetailsPanelFactory::~DetailsPanelFactory() = default;

IPanel* DetailsPanelFactory::Create() { return created(new DetailsPanel(*host, false)); }
