// Construction, the registry, layout loading and unloading, the screen set-up,
// the panel font and the manual window.
#include "panels/PanelManager.h"

#include "core/ConfigReader.h"
#include "core/EventReceiver.h"
#include "core/Logger.h"
#include "gui/docs/CHyperTextElement.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/FlexibleFontManager.h"
#include "panels/IPanelFactory.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelEnvironment.h"
#include "panels/PanelShellHost.h"
#include "panels/menu/Menu.h"
#include "weather/FISDataManager.h"
#include "panels/menu/MenuHost.h"
#include "panels/Skin.h"
#include "panels/StdProgressCallback.h"
#include "util/CheckedIniReader.h"
#include "util/IniFile.h"
#include "util/DebugOutput.h"
#include "util/StringHelpers.h"
#include "util/timing.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>

using namespace irr;

namespace {

// The layout editors leave edges such as 1.001 from rounding; more than this
// is no fraction of the screen.
constexpr double kMaxEdgeFraction = 1.01;
// Far more pages than the menu can offer; the page count is one more.
constexpr int kMaxPage = 999;
// The settings form offers -8 to 8; each step scales the font by 1.1.
constexpr int kMaxFontOffset = 8;
// Marks a "FactoryIndex" that the reader refused (and already reported).
constexpr int kUnreadableIndex = INT_MIN;
// How long the pilot is told that panels were left out.
constexpr int kLeftOutMessageMillis = 60000;

void logLine(const std::string& text) { writeLog(text + "\n", Logger::kToBoth, 0); }

const std::vector<core::rect<s32>> kNoOverlaps;

}  // namespace

PanelManager::PanelManager(PanelShellHost& host, MessageOverlay& overlay)
    : device(host.panelEnvironment().getIrrlichtDevice()),
      guiEnvironment(device->getGUIEnvironment()),
      driver(device->getVideoDriver()),
      host(host),
      overlay(overlay),
      manual(device, [&host] { return host.panelEnvironment().eventReceiver(); }),
      instrumentOverlays(guiEnvironment, [this] { return manual.isVisible(); }),
      detailsView(host.detailsPage(), instrumentOverlays,
                  {[this] { hideAllPanelGUI(); }, [this] { return menu.get(); },
                   [this](const SEvent& event) { routeEvent(event, false); }, [this] { RenderAfterGUI(); }}),
      panelNotices(
          panels, [this](IPanel* panel) { return pageOf[panel] == currentPage; },
          [this] { return detailsView.getPage(); }),
      standardLoadingCallback(std::make_unique<StdProgressCallback>(device)) {
    panelNotices.setMenuSource([this] { return menu.get(); });
    initScreenRelated();
}

PanelManager::~PanelManager() {
    unload();
    manual.remove();
    for (IPanelFactory* factory : factories) delete factory;
    factories.clear();
}

// Before the first menu is built the rows are computed as the menu computes them.
int PanelManager::getPanelBandTop() const {
    if (menu) return menu->bandTop;
    return host.panelEnvironment().isPortrait() ? host.buttonHeight() : 0;
}

int PanelManager::getPanelBandBottom() const { return menu ? menu->menuTop : screenHeight - host.buttonHeight(); }

int PanelManager::getPanelPage(IPanel* panel) const {
    const auto it = pageOf.find(panel);
    return it == pageOf.end() ? -1 : it->second;
}

int PanelManager::getPanelSectionNumber(IPanel* panel) const {
    const auto it = sectionOf.find(panel);
    return it == sectionOf.end() ? -1 : it->second;
}

const std::vector<core::rect<s32>>& PanelManager::getOverlapList(IPanel* panel) const {
    const auto it = overlapLists.find(panel);
    return it == overlapLists.end() ? kNoOverlaps : it->second;
}

void PanelManager::loadPanelSettingsFromIni(IniFile* config, IProgressCallback* progress, bool startUp, bool fonts) {
    layoutLoaded = true;
    ++pageGeneration;
    viewState.interestingPoint.reset();
    fullScreenPanel = nullptr;
    topPassLimitReported = false;
    if (!progress) progress = standardLoadingCallback.get();

    if (host.panelEnvironment().skin()) host.panelEnvironment().skin()->setMode(config->get("", "skinMode", "Dark"));
    if (manual.text() && guiEnvironment->getSkin()) {
        manual.text()->setStyleTextColor(guiEnvironment->getSkin()->getColor(gui::EGDC_BUTTON_TEXT));
    }

    viewState.blacklist.clear();
    if (config->isAvailable("", "blacklist")) viewState.blacklist.addList(config->get("", "blacklist"));

    const CheckedIniReader reader = mainConfigReader(*config);
    overlay.setDisabled(reader.readFlag("", "messagesDisabled", false));
    overlay.setSuppressed(false);
    drawFPS = reader.readFlag("", "drawFPS", false);
    const std::string& detail = config->get("", "terrainDetailLevel");
    viewState.terrainDetailLevel = detail == "MEDIUM" ? 1 : detail == "HIGH" ? 2 : 0;
    const std::vector<int> sectionNumbers = reader.readSections("PanelCount", "P", 0).numbers;

    if (fonts) loadFontSettingsFromIni(config);
    progress->nextStep();
    host.openChartStore(progress);
    progress->nextStep();
    detailsView.create();
    menu.reset();
    menu = std::make_unique<Menu>(host.panelEnvironment(), host.menuHost(), reader.readFlag("", "useColoredButtons", false));

    const core::dimension2d<u32> screen = driver->getScreenSize();
    screenRect = core::rect<s32>(0, 0, static_cast<s32>(screen.Width), static_cast<s32>(screen.Height));

    const int bandTop = getPanelBandTop();
    const double bandHeight = static_cast<double>(getPanelBandBottom() - bandTop);
    const double width = static_cast<double>(screenWidth);
    // An edge is a fraction of the band; the slack above 1 must not leave the screen.
    auto edge = [&reader](const std::string& section, const char* key, double length, double offset) {
        const double fraction = reader.readDouble(section, key, 0.0, kMaxEdgeFraction, 0.0);
        return static_cast<s32>(std::min(fraction, 1.0) * length + offset);
    };
    // Panels run housekeeping between their loading steps; no frame is shown
    // until the layout is loaded, so there is nothing to pace.
    host.holdFramePacing();
    pageCount = 1;
    std::map<int, int> onPage;
    int leftOut = 0;
    for (const int i : sectionNumbers) {
        const std::string section = "P" + convertToString(i);
        const bool portrait = reader.readFlag(section, "Portrait", false);
        const int page = reader.readInt(section, "Page", 0, kMaxPage, 0);
        if (page >= pageCount) pageCount = page + 1;
        if (portrait != host.panelEnvironment().isPortrait()) continue;

        // A missing index is the first kind; an unreadable one leaves the panel out.
        const int kind = config->isAvailable(section, "FactoryIndex")
                             ? reader.readInt(section, "FactoryIndex", INT_MIN, INT_MAX, kUnreadableIndex)
                             : 0;
        if (kind == kUnreadableIndex) continue;
        if (kind < 0 || kind >= static_cast<int>(factories.size())) {
            logLine("Panel section " + section + ": FactoryIndex " + std::to_string(kind) +
                    " is no registered panel kind; the panel is left out");
            continue;
        }
        int& pagePanels = onPage[page];
        if (static_cast<int>(panels.size()) >= kMaxPanels || pagePanels >= kMaxPanelsPerPage) {
            ++leftOut;
            continue;
        }
        IPanelFactory* factory = factories[kind];
        factory->loadSetupFromIni(config, section);
        IPanel* panel = factory->Create();
        if (!panel) {
            logLine("Panel section " + section + ": the kind " + factory->getName() + " made no panel");
            continue;
        }
        positionOf[panel] = static_cast<int>(panels.size());
        panels.push_back(panel);
        rectangles.emplace_back(edge(section, "ViewPortSX", width, 0.0),
                                edge(section, "ViewPortSY", bandHeight, bandTop),
                                edge(section, "ViewPortTX", width, 0.0),
                                edge(section, "ViewPortTY", bandHeight, bandTop));
        pageOf[panel] = page;
        sectionOf[panel] = i;
        ++pagePanels;
    }
    host.releaseFramePacing();
    tellLeftOutPanels(leftOut);
    buildOverlapLists();
    instrumentOverlays.create(host.panelEnvironment());
    progress->nextStep();
    device->run();
    // Remembered preferences apply at once; otherwise the pilot is asked.
    host.menuHost().startPreferenceDialog(true, !startUp);
}

void PanelManager::tellLeftOutPanels(int leftOut) {
    static char owner;
    if (leftOut <= 0) {
        overlay.removeMessage(&owner);
        return;
    }
    const std::string text = "The screen layout in data/config.ini has " + std::to_string(leftOut) +
                             " panels more than Quarven shows (" + std::to_string(kMaxPanelsPerPage) +
                             " on a page and " + std::to_string(kMaxPanels) + " in all): they are left out.";
    logLine(text);
    overlay.setMessage(&owner, text, 2, kLeftOutMessageMillis);
}

void PanelManager::buildOverlapLists() {
    overlapLists.clear();
    for (size_t k = 0; k < panels.size(); ++k) {
        std::vector<core::rect<s32>>& list = overlapLists[panels[k]];
        const core::rect<s32>& own = rectangles[k];
        for (size_t j = k + 1; j < panels.size(); ++j) {
            if (pageOf[panels[j]] != pageOf[panels[k]]) continue;
            const core::rect<s32>& other = rectangles[j];
            // Rectangles that only touch do not overlap.
            if (other.LowerRightCorner.Y > own.UpperLeftCorner.Y && other.UpperLeftCorner.Y < own.LowerRightCorner.Y &&
                other.LowerRightCorner.X > own.UpperLeftCorner.X && other.UpperLeftCorner.X < own.LowerRightCorner.X) {
                list.push_back(other);
            }
        }
        std::stable_sort(list.begin(), list.end(), [](const core::rect<s32>& a, const core::rect<s32>& b) {
            return a.UpperLeftCorner.X < b.UpperLeftCorner.X;
        });
    }
}

void PanelManager::setMenu(std::unique_ptr<Menu> panel) { menu = std::move(panel); }

void PanelManager::unload() {
    fullScreenPanel = nullptr;
    detailsView.destroy();
    device->run();
    for (IPanel* panel : panels) delete panel;
    panels.clear();
    // The last frame's draw list names the deleted panels: a modal loop that
    // replaced the layout still draws the overlays after its GUI from it.
    panelQueue.clear();
    drawnTexts.clear();
    pageOf.clear();
    menu.reset();
    currentPage = 0;
    ++pageGeneration;
    rectangles.clear();
    overlapLists.clear();
    positionOf.clear();
    sectionOf.clear();
    device->run();
    instrumentOverlays.destroy();
    device->run();
}

void PanelManager::getYOverlapFreeBoundaries(int& top, int& bottom, IPanel* panel, int x) {
    const auto position = positionOf.find(panel);
    if (position == positionOf.end()) return;
    const core::rect<s32>& own = rectangles[position->second];
    top = own.UpperLeftCorner.Y;
    bottom = own.LowerRightCorner.Y;
    int m = bottom;
    int n = top;
    for (const core::rect<s32>& r : getOverlapList(panel)) {
        if (r.UpperLeftCorner.X > x || x > r.LowerRightCorner.X) continue;
        m = std::min(m, r.UpperLeftCorner.Y);
        n = std::max(n, r.LowerRightCorner.Y);
    }
    if (m < n) {
        // Keep the larger free part: below or above the cover.
        if (std::abs(own.LowerRightCorner.Y - n) >= std::abs(m - own.UpperLeftCorner.Y)) {
            top = n;
        } else {
            bottom = m;
        }
    }
}

void PanelManager::initScreenRelated() {
    const core::dimension2d<u32> screen = driver->getScreenSize();
    screenWidth = static_cast<int>(screen.Width);
    screenHeight = static_cast<int>(screen.Height);
    const int W = screenWidth;
    const int H = screenHeight;
    const int b = host.buttonHeight();
    fullScreenRect = core::rect<s32>(0, 0, W, H - b);
    setUpOverlayScreen();

    manual.build(W, H, host.buttonWidth(), b, host.panelEnvironment().getPath("media/doc"));
    if (screenSetUpHook) screenSetUpHook();

    lastPointer = core::vector2d<s32>(-1, -1);
    pointerOverGUI = false;
    instrumentOverlays.setUpScreen(W, H, b);
    detailsView.setUpScreen(W, H);
    fullScreenPanel = nullptr;
    viewState.interestingPoint.reset();
}

void PanelManager::setUpOverlayScreen() {
    MessageOverlay::Screen screen;
    screen.width = screenWidth;
    screen.height = screenHeight;
    screen.buttonHeight = host.buttonHeight();
    screen.portrait = host.panelEnvironment().isPortrait();
    screen.bandBottom = getPanelBandBottom();
    overlay.setScreen(screen);
}

void PanelManager::OnScreenChanged(IniFile* config) {
    host.panelEnvironment().grabResizeLock();
    const int page = currentPage;
    const bool wasLoaded = layoutLoaded;
    if (wasLoaded) unload();
    manual.remove();
    initScreenRelated();
    if (wasLoaded) {
        loadPanelSettingsFromIni(config, nullptr, false, true);
    } else {
        loadFontSettingsFromIni(config);
    }
    if (page >= 0 && page < pageCount) currentPage = page;
    ++pageGeneration;
    host.panelEnvironment().dropResizeLock();
}

void PanelManager::loadFontSettingsFromIni(IniFile* config) {
    const int offset = mainConfigReader(*config).readInt("", "fontOffset", -kMaxFontOffset, kMaxFontOffset, 0);
    FlexibleFont* font = nullptr;
    font = host.loadFont(config->get("", "font"));
    if (!font) {
        // Without a font the GUI would draw no text at all: keep the previous one.
        logLine("The panel font \"" + config->get("", "font") + "\" cannot be loaded; the previous font stays");
        device->run();
        return;
    }
    if (panelFont && panelFont != font) {
        // The weather page draws with the panel font: it lets go before the font goes.
        if (FISDataManager* weather = host.weather()) weather->OnFontDelete();
        host.removeFont(panelFont);
    }
    panelFont = font;
    const core::dimension2d<u32> box(static_cast<u32>(std::max(0, host.buttonWidth())),
                                     static_cast<u32>(std::max(0, host.buttonHeight())));
    const f32 scale = font->calculateOptimalScale(L"O_O_O_O_", box, -1) * static_cast<f32>(std::pow(1.1, offset));
    font->setDefaultScale(core::vector2d<f32>(scale, scale));
    if (gui::IGUISkin* skin = guiEnvironment->getSkin()) skin->setFont(font);
    if (manual.text()) manual.text()->setFlexibleFont(font);
    device->run();
}
