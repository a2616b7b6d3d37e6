// The weather data manager: the latest METAR and TAF per chart element, kept
// 300 seconds in a least-recently-used cache, fed by web requests (through its
// source, polled once per frame in update) and by FIS-B text of UAT uplinks
// (OnSensorUpdate). It tells the panels of new weather at most once every 10
// seconds and composes the weather page, which its full-screen weather dialog
// shows (built for the screen when the host has one, rebuilt after every
// screen change). Main thread only.
#pragma once

#include "sensors/ISensorDataReceiver.h"
#include "util/LRUCache.h"
#include "weather/CachedFISData.h"

#include <irrTypes.h>
#include <IEventReceiver.h>
#include <rect.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <utility>

class CHyperTextElement;
class GUI;
class IChart;
class IFISDataSource;
class IWeatherHost;
namespace irr::gui {
class IGUIButton;
class IGUICheckBox;
class IGUIEditBox;
class IGUIElement;
class IGUIWindow;
}

class FISDataManager : public ISensorDataReceiver {
public:
    static constexpr int kInitialCapacity = 1000;
    static constexpr int kMaxCapacity = 2000;
    static constexpr double kNoticeSeconds = 10.0;
    static const char* const kIntroPage;
    static const char* const kWaitingPage;
    // The corridor field's largest width, nautical miles.
    static constexpr double kMaxCorridorNM = 100.0;

    FISDataManager(std::unique_ptr<IWeatherHost> host, std::unique_ptr<IFISDataSource> source);
    ~FISDataManager() override;

    void OnSensorUpdate(SensorManager* manager) override;
    // Builds the weather dialog for the host's screen, hidden, with the intro page.
    void initScreenRelated();
    // The screen size or orientation changed: a new, hidden dialog with the
    // intro page; an open dialog ends and gives the dialog flag back.
    void OnScreenChanged();
    // Opens the weather dialog (the menu's weather icon): the menu bar hides,
    // the page keeps what it showed.
    void OnShowWeatherDialog();
    // The dialog's buttons and its corridor field; false when the event was consumed.
    bool processEvent(const irr::SEvent& event);
    // The panel fonts are about to be unloaded: the page lets go of its font.
    void OnFontDelete();

    // The cached weather of the chart element whatever its age, or null; a use of the entry.
    CachedFISData* getCachedFISData(int chartIndex);
    // Stores a copy of the report under the element; the caller keeps the report.
    void addReport(int chartIndex, const IChartElementReport* report, double time);
    // The per-frame poll of the web source and the panels' notice.
    void update();
    // A request for the identifiers in a typed text.
    void requestFISData(const std::string& text);
    // Starts the web request for the requested elements that are not fresh.
    void handleRequestedIndices();
    // Files one FIS-B text ("METAR ..." or "TAF ...").
    void addTextFISData(const std::string& text);
    // The chart store changed: element ids may have moved, so all weather goes.
    void OnChartChanged();
    // Composes and shows the weather page of the requested elements.
    void calcHTI();

    // The page last shown (intro, waiting or weather page).
    const std::string& getPage() const { return page; }
    bool isReceiving() const { return receiving; }
    const std::list<std::pair<int, std::string>>& getRequestedElements() const { return requestedElements; }
    const std::map<std::string, int>& getPendingIds() const { return pendingIds; }
    LRUCache<int, CachedFISData*>& getCache() { return cache; }
    // The page's switches: METARs, TAFs, plain-language translation; the
    // dialog's check boxes set them whenever the page is composed.
    bool showMetar = true, showTaf = true, decode = true;

    // The dialog, for tests and the test driver; null without a screen.
    irr::gui::IGUIWindow* getDialogWindow() const { return window; }
    irr::gui::IGUIElement* getDialogElement(const std::string& id) const;
    CHyperTextElement* getPageView() const { return pageView; }
    bool isDialogOpen() const;

private:
    void setPage(const std::string& hti);
    void dropPlaceholders();
    void removeDialog();
    void releaseFocus();
    void closeDialog();
    void searchFlightplan();
    // While the on-screen keyboard shows, the dialog's controls stand in the area it leaves free, its
    // page hidden; they go back to the layout's places once it has gone.
    void fitAboveKeyboard();
    static void keepDigits(irr::gui::IGUIEditBox* box);

    std::unique_ptr<IWeatherHost> host;
    // The dialog: its layout object, window and elements (owned by the window).
    std::unique_ptr<GUI> layout;
    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIElement* show = nullptr;
    irr::gui::IGUIButton* searchFlightplanButton = nullptr;
    irr::gui::IGUIButton* searchAirportsButton = nullptr;
    irr::gui::IGUIEditBox* corrEdit = nullptr;
    irr::gui::IGUIEditBox* airportEdit = nullptr;
    irr::gui::IGUIButton* closeButton = nullptr;
    irr::gui::IGUICheckBox* metarBox = nullptr;
    irr::gui::IGUICheckBox* tafBox = nullptr;
    irr::gui::IGUICheckBox* decodeBox = nullptr;
    irr::core::rect<irr::s32> htiRect;
    CHyperTextElement* pageView = nullptr;
    // The area the controls were fitted into (empty: the layout's places) and the places they left.
    irr::core::rect<irr::s32> keyboardArea;
    std::vector<std::pair<irr::gui::IGUIElement*, irr::core::rect<irr::s32>>> layoutPlaces;
    // The dialog flag as it was when the dialog opened, given back when it ends.
    bool savedDialogFlag = false;

    LRUCache<int, CachedFISData*> cache{kInitialCapacity};
    std::unique_ptr<IFISDataSource> source;
    std::map<std::string, int> pendingIds;
    std::list<std::pair<int, std::string>> requestedElements;
    std::string page;
    bool receiving = false;
    bool dataChanged = false;
    bool newReportKind = false;
    double lastPanelNotice = -10.0;
};

// The HTI text of the element's METAR and TAF (with rawOnly their raw texts),
// separated by one backslash; empty when data is null or nothing qualifies.
std::string calcHTITranslation(CachedFISData* data, bool metar, bool taf, bool rawOnly);
// The style opening of the plain-language sentences in that text, as it stands there.
const char* plainLanguageStyleOpening();

// The chart element whose first search name is the identifier (blanks
// stripped), among the store's first 10 matches; an airport before other kinds
// of the same name. INT32_MIN when there is none.
int getExactEleIdx(IChart* chart, const std::string& identifier);
