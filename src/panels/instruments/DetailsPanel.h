// The page about one chart element: a button with the element's label that
// opens a search window to choose another element, its COM and NAV
// frequencies, its sketch drawn by the element's renderer, its information
// text and its weather, "Maps" (the element's position in a map application)
// and "Help". Unless the pilot chose an element, the page follows the flight
// plan's destination: the first procedure, from the current one on, whose
// target is a chart element.
// Two variants: the page panel of a layout, and the modal details view that
// the panel shell shows full screen for an element of the map, with an "Ok"
// that ends the view and, where the element allows procedures, a button to
// the procedures dialog.
#pragma once

#include <memory>

#include "chart/elements/IChartElement.h"
#include "panels/IPanel.h"
#include "panels/instruments/InstrumentPanelFactory.h"

#include <functional>
#include <string>

class CHyperTextElement;
class DetailsPageHost;
namespace irr::gui {
class IGUIButton;
class IGUICheckBox;
class IGUIEditBox;
class IGUIFont;
class IGUIListBox;
class IGUIWindow;
}  // namespace irr::gui

class DetailsPanel : public IPanel {
public:
    static constexpr int kNoElement = -9999999;
    // The views' texts without a destination and without weather.
    static const char* const kNoDestinationHTI;
    static const char* const kNoWeatherHTI;
    // The no-weather text in the skin's text colour (kNoWeatherHTI without a skin).
    std::string noWeatherPage() const;
    // A translated report with its sentences in a blue that reads on the
    // text pane of the skin (dark or light): the report's own light blue
    // reads 3.5:1 on the dark pane and 1.7:1 on the light one.
    static std::string legibleWeatherPage(std::string translation, bool darkSkin);

    DetailsPanel(DetailsPageHost& host, bool modal);
    ~DetailsPanel() override;

    void OnPageChange() override { OnHideGUI(); }
    void render(irr::core::rect<irr::s32> target) override;
    // Every event passes on except a click on the element button.
    bool processEvent(irr::SEvent event) override;
    std::string getName() override { return "Details"; }
    // After a chart change the page follows the destination again.
    void OnChartChanged() override;
    // Chooses the element to show (the destination or the chosen one) and fills the widgets.
    void OnProcedureChanged() override;
    void OnHideGUI() override;
    void OnFISDataChanged(bool) override { weatherDirty = true; }

    // Shows the element at the index (the pointer serves the diagnostics
    // only) instead of the destination.
    void setChartElement(bool backPressed, IChartElement* element, int index);
    // False while the modal view is to stay open.
    bool getBackPressedState() const { return backPressedState; }
    // The page's widgets (not the selection window); the procedure button only where procedures exist.
    void setVisible(bool visible);
    void setSearchBoxEnabled(bool enabled);
    // Tells the pilot and opens the shown element's position in the map application.
    void gotoMaps();
    // The screen area that instruments drawn over the page take (empty: none): the description and
    // weather texts are laid out beside it, so none of their lines lies under an instrument.
    void setCoveredArea(const irr::core::rect<irr::s32>& area) { coveredArea = area; }
    // The largest part of `pane` above, below, left or right of `covered` (the pane itself where they
    // do not meet).
    static irr::core::rect<irr::s32> uncoveredPart(const irr::core::rect<irr::s32>& pane,
                                                   const irr::core::rect<irr::s32>& covered);

    // Adds an item per frequency name ("TWR: 118.100, 118.005", split after
    // the name and word-wrapped when wider than 9/10 of the list); returns the
    // tallest item's height (names alone do not count).
    static irr::s32 addFrequenciesToListbox(irr::gui::IGUIListBox* list, const FrequencyMap& frequencies,
                                            irr::gui::IGUIFont* font);
    // "118.100, 118.005".
    static std::wstring frequencyValues(const std::vector<Frequency>& values);
    // A group's header row: its words and a rule of hyphens, the rule shortened
    // where the list is too narrow for it (a row the list cuts runs under its edge).
    static std::wstring groupHeader(const std::wstring& words, irr::gui::IGUIListBox* list, irr::gui::IGUIFont* font);

    // Told when no map application could be started for "Maps".
    static constexpr const wchar_t* kNoMapApplicationText =
        L"No map application is set up on this device (xdg-open),\nso the position cannot be shown on a map.";
    // What the page opens; a test records them instead. openLocation answers
    // whether a map application could be started for the position.
    std::function<bool(const ChartPosition&)> openLocation;
    std::function<void(IChartElement* element, int index, bool keepSelection)> openProcedures;
    std::function<void(const std::string& page)> openHelp;

    bool isModal() const { return modal; }
    bool isFollowingDestination() const { return followDestination; }
    int getChosenIndex() const { return chosenIndex; }
    int getShownIndex() const { return shownIndex; }
    bool areProceduresPossible() const { return proceduresPossible; }
    // The modal "Ok" (null for the page variant); the back key presses it too.
    irr::gui::IGUIButton* getBackButton() const { return okButton; }
    // The index given by setChartElement.
    int getChartElementId() const { return chosenIndex; }
    irr::gui::IGUIButton* getElementButton() const { return elementButton; }
    irr::gui::IGUIButton* getMapsButton() const { return mapsButton; }
    irr::gui::IGUIButton* getHelpButton() const { return helpButton; }
    irr::gui::IGUIButton* getProcedureButton() const { return procedureButton; }
    irr::gui::IGUIListBox* getFrequencyList() const { return frequencyList; }
    // The height every row of the frequency list has (the engine's list does not tell).
    irr::s32 getFrequencyRowHeight() const { return frequencyRowHeight; }
    CHyperTextElement* getDescriptionView() const { return descriptionView; }
    CHyperTextElement* getWeatherView() const { return weatherView; }
    irr::gui::IGUIWindow* getSelectionWindow() const { return selectionWindow; }
    irr::gui::IGUICheckBox* getDestinationBox() const { return destinationBox; }
    irr::gui::IGUIEditBox* getSearchField() const { return searchField; }
    irr::gui::IGUIListBox* getResultList() const { return resultList; }
    irr::gui::IGUIButton* getRecentButton() const { return recentButton; }
    irr::gui::IGUIButton* getNearestButton() const { return nearestButton; }
    irr::gui::IGUIButton* getCancelButton() const { return cancelButton; }
    irr::gui::IGUIButton* getSelectButton() const { return selectButton; }
    // Where the last render asked the renderer to draw the sketch; empty without one.
    irr::core::rect<irr::s32> getSketchRect() const { return sketchRect; }

private:
    // The index of the element to show now.
    int targetIndex() const;
    IChartElement* lookUp(int index) const;
    void setCaption(IChartElement* element);
    void fillWeather();
    void showSearchWidgets(bool visible);
    void closeSelectionWindow();
    void selectionConfirmed();

    // What the page reads beyond its environment: the chart store, the search
    // box, the weather, the button sizes.
    DetailsPageHost& host;
    bool modal;
    irr::gui::IGUIButton* elementButton = nullptr;
    irr::gui::IGUIButton* mapsButton = nullptr;
    irr::gui::IGUIButton* procedureButton = nullptr;
    irr::gui::IGUIButton* helpButton = nullptr;
    irr::gui::IGUIListBox* frequencyList = nullptr;
    CHyperTextElement* descriptionView = nullptr;
    CHyperTextElement* weatherView = nullptr;
    irr::gui::IGUIButton* okButton = nullptr;
    irr::gui::IGUIWindow* selectionWindow = nullptr;
    irr::gui::IGUICheckBox* destinationBox = nullptr;
    irr::gui::IGUIEditBox* searchField = nullptr;
    irr::gui::IGUIListBox* resultList = nullptr;
    irr::gui::IGUIButton* recentButton = nullptr;
    irr::gui::IGUIButton* nearestButton = nullptr;
    irr::gui::IGUIButton* cancelButton = nullptr;
    irr::gui::IGUIButton* selectButton = nullptr;
    bool proceduresPossible = false;
    irr::s32 screenWidth = 0, screenHeight = 0;
    bool followDestination = true;
    int chosenIndex = kNoElement;
    int shownIndex = kNoElement;
    bool backPressedState = true;
    bool weatherDirty = false;
    irr::core::rect<irr::s32> sketchRect;
    irr::core::rect<irr::s32> coveredArea;
    irr::s32 frequencyRowHeight = 0;
};

class DetailsPanelFactory : public InstrumentPanelFactory {
public:
    explicit DetailsPanelFactory(std::unique_ptr<DetailsPageHost> host);
    ~DetailsPanelFactory() override;

    // The page has no settings: nothing read, nothing asked, nothing written.
    bool setup(IniFile*, std::string) override { return true; }
    IPanel* Create() override;
    // The preview stretched over the whole rectangle.
    void renderPreview(irr::core::rect<irr::s32> target) override { renderStretchedPreview(target); }

private:
    std::unique_ptr<DetailsPageHost> host;
};
