// The cockpit page of the home's "data/config.ini" (full start-up) run frame
// after frame as the program runs it, for real taps on its panels.
//
//   quarven-test-driver --full --home DIR [--size W H] Cockpit [LON LAT [PAGE]]
//
// Shows the layout's page PAGE (default 0; the program itself starts on 0).
// Says at the start "window <X11 id>" and "panel <x1> <y1> <x2> <y2> <name>"
// for each panel of the shown page, and "layout panel <page> <x1> <y1> <x2>
// <y2> <name>" for each panel of the layout's pages in this orientation. Then, from a GUI element drawn in every
// frame (so also inside the modal loops of the map's options form and the
// details view), whenever it changes: "map press long|none" (a press on the
// map held long enough for its release to open the long-tap menu, which a
// test awaits before it lets go), "map buttons shown|hidden" with
// "button <text> <x> <y>" for each of the map's buttons while shown, "lock
// pressed 0|1", "map span <degrees of latitude>", "compass marker <degrees>",
// "box open|closed" (a message box such as the warning lamp's sensor list),
// "message <text>|none" (the overlay's box, its lines joined by " | "),
// "menu open <entries>|closed" (the map's long-tap menu) with a line "menu
// entry <text> <x> <y>" for each of its entries whenever they move and "menu
// settled" once they have stood still for two frames, "map point <x> <y>" where the map shows LON LAT ("map steady"
// once that place has stood for five frames), and while the map's
// options form is open "form row <y>" (where its first row lies) and
// "form button <text> <x> <y>" for its buttons, "form settled" once the form has stood for two frames,
// "form closed" when it closes.
// The details view: "details open <caption>" with "details button|ok <text>
// <x> <y>", or "details closed", and "details weather <text>" with the
// weather pane's text whenever it changes (lines joined by " | "); its selection window "selection open|closed"
// with "selection field|ok <text> <x> <y>" (again whenever they move, and "selection settled" once they have
// stood for two frames) and a line "selection row <text>
// <x> <y>" per result, then "selection search <text>" whenever the search text changes, and
// TextEntryReporter's lines of the search box ("ready selection"). The glide information field: "glide button <text> <x>
// <y>", "glide dialog open" with "glide edit|ok <text> <x> <y>", or "glide
// dialog closed". "field ALTITUDE_AGL <text>" with the value text of the
// page's height above ground field ("n/A" while the height is unknown).
// The map's milliseconds come from a PacedClock, stepped by that element.
// The page's vertical profile and the plan's planned altitude as SideViewReport says them.
// And what ProceduresReport says of the procedures dialog and the plan, and
// ProcedureSetupsReport of the holding and intercept set-ups ("holding
// open|closed", "intercept open|closed"), with TextEntryReporter's lines of
// the intercept's boxes ("text eradial <text>", "ready eradial") and of the
// on-screen keyboard; "plan last <name>" whenever the name of the plan's last
// procedure changes. The layout's checklist panel: "checklist shown" with
// "checklist item <index> <x> <y>" for the middle of each line of its item
// list while its page shows, else "checklist hidden". The menu: "page <n>", "bar
// shown" with "bar menu|next|calibration <x> <y>", "setup open|closed" with "setup
// altimeter|weather|gear <x> <y>", "setup list open|closed" with "setup entry
// <text> <x> <y>" per entry whenever they move, "altimeter <value>|closed" with its buttons;
// a message box's "box text <text>" and "box button <text> <x> <y>" after "box
// open"; "cancel button" with "cancel at <x> <y>" while a Cancel button shows
// (a settings form, a calibration screen), else "cancel button none";
// the weather dialog "weather open|closed" with "weather airports|request|close
// <x> <y>" while open (again whenever one moves), and "weather page <HTI text>" (line ends as " | ")
// whenever its page changes while it is open. The window of the pilot's own
// chart elements and the element form as CustomElementsReport says them.
#include "CustomElementsReport.h"
#include "DriverScenes.h"
#include "PackagesReport.h"
#include "PacedClock.h"
#include "ProcedureSetupsReport.h"
#include "ProceduresReport.h"
#include "SideViewReport.h"
#include "SteadyFrames.h"
#include "TextEntryReporter.h"

#include "core/Context.h"
#include "gui/docs/CHyperTextElement.h"
#include "gui/widgets/CMBox.h"
#include "map2d/LongTapMenu.h"
#include "map2d/Map2D.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelManager.h"
#include "panels/instruments/CheckListPanel.h"
#include "panels/instruments/Compass.h"
#include "panels/instruments/DetailsPanel.h"
#include "panels/instruments/GlideInfoPanel.h"
#include "panels/instruments/OneSegmentPanel.h"
#include "panels/menu/Menu.h"
#include "gui/widgets/GUI.h"
#include "util/ChartPosition.h"
#include "util/utf8.h"
#include "weather/FISDataManager.h"

#include <irrlicht.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

using namespace irr;

namespace {

// The first visible element of the tree (depth first) that the test accepts.
gui::IGUIElement* findVisible(gui::IGUIElement* e, const std::function<bool(gui::IGUIElement*)>& test) {
    if (!e->isVisible()) return nullptr;
    if (test(e)) return e;
    for (gui::IGUIElement* child : e->getChildren())
        if (gui::IGUIElement* found = findVisible(child, test)) return found;
    return nullptr;
}

// An element may hold no text at all (a checklist's empty rows): that reads as an empty text.
std::string textOf(gui::IGUIElement* e) {
    const wchar_t* text = e->getText();
    return text ? convertWStringToUtf8String(text) : std::string();
}

void sayAt(const char* what, gui::IGUIElement* e) {
    const core::position2di c = e->getAbsolutePosition().getCenter();
    driverSay("%s %s %d %d", what, textOf(e).c_str(), c.X, c.Y);
}

// Tells what the taps changed; takes no space and no events.
class CockpitReporter : public gui::IGUIElement {
public:
    CockpitReporter(gui::IGUIEnvironment* env, Map2D* map, Compass* compass)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, core::rect<s32>(-10, -10, -9, -9)),
          map(map), compass(compass) {}

    bool isPointInside(const core::position2d<s32>&) const override { return false; }

    void draw() override {
        PacedClock::step();
        gui::IGUIElement* root = Environment->getRootGUIElement();
        if (shell) sayMenu();
        packages.update(Environment, rowHeight, input);
        procedures.update(plan, rowHeight);
        profile.update(sideView, plan);
        if (plan) {
            holdingSetup.update(dynamic_cast<HoldingProcedureFactory*>(plan->findProcedureFactorybyType(IProcedure::HOLDING)),
                                nullptr);
            auto* intercept = dynamic_cast<InterceptProcedureFactory*>(plan->findProcedureFactorybyType(IProcedure::INTERCEPT));
            interceptSetup.update(nullptr, intercept);
            if (intercept && intercept->getWindow() && intercept->getWindow()->isVisible())
                for (const char* id : InterceptProcedureFactory::kIds)
                    if (gui::IGUIElement* e = intercept->getElement(id); e && e->getType() == gui::EGUIET_EDIT_BOX)
                        textEntry.box(Environment, input, id, e);
            say(lastProcedure, "plan last " + (plan->getProcedures().empty() ? std::string("-")
                                                                              : plan->getProcedures().back()->getName()));
        }
        // The keyboard hides in the frame that puts a lifted window back: once it is said, the set-ups'
        // elements are where they were said.
        textEntry.keyboard(input);
        if (map) {
            say(mapPress, map->isLongTapHeld() ? "map press long" : "map press none");
            say(mapButtons, map->getButton(Map2D::ZOOM_IN)->isVisible() ? "map buttons shown" : "map buttons hidden",
                [&] {
                    if (!map->getButton(Map2D::ZOOM_IN)->isVisible()) return;
                    for (int i = 0; i < Map2D::BUTTON_COUNT; ++i)
                        sayAt("button", map->getButton(static_cast<Map2D::Button>(i)));
                });
            say(lock, std::string("lock pressed ") + (map->getButton(Map2D::LOCK)->isPressed() ? "1" : "0"));
            say(span, "map span " + std::to_string(map->getView().getLatitudeSpan()));
            LongTapMenu* menu = map->getLongTapMenu();
            say(longTap, menu && menu->isOpen() ? "menu open " + std::to_string(menu->getButtons().size())
                                                : std::string("menu closed"));
            // Where the entries lie, once more whenever the list lays itself out anew.
            std::string entries;
            if (menu && menu->isOpen())
                for (gui::IGUIButton* button : menu->getButtons()) entries += entryLine(button) + "\n";
            if (entries != menuSteady.shown() && !entries.empty())
                driverSay("%s", entries.substr(0, entries.size() - 1).c_str());
            // Once the entries have stood still for two frames the list has laid itself out: they stay there.
            if (menuSteady.settles(entries)) driverSay("menu settled");
            if (watched) {
                const core::vector2d<int> at = map->calcScreenCoordinates(watched->longitude, watched->latitude, false);
                say(point, "map point " + std::to_string(mapRect.UpperLeftCorner.X + at.X) + " " +
                               std::to_string(mapRect.UpperLeftCorner.Y + at.Y));
                // The map moves while it takes the aircraft's position in: a press is aimed once it stands.
                if (pointSteady.settles(point)) driverSay("map steady");
            }
        }
        if (compass) say(marker, "compass marker " + std::to_string(compass->getMarkerValue()));
        if (details) sayDetails();
        if (glide) {
            say(glideButton, "glide button " + textOf(glide->getRatioButton()), [&] {
                const core::position2di c = glide->getRatioButton()->getAbsolutePosition().getCenter();
                driverSay("glide at %d %d", c.X, c.Y);
            });
            const bool open = glide->getDialog()->isVisible();
            if (open) textEntry.box(Environment, input, "glideedit", glide->getEditBox());
            say(glideDialog, open ? "glide dialog open" : "glide dialog closed", [&] {
                if (!open) return;
                sayAt("glide edit", glide->getEditBox());
                sayAt("glide ok", glide->getOkButton());
            });
        }
        if (environment) {
            const std::wstring agl = OneSegmentPanel::texts(*environment, OneSegmentPanel::ALTITUDE_AGL).value;
            say(aglField, "field ALTITUDE_AGL " + convertWStringToUtf8String(agl));
        }
        gui::IGUIElement* const openBox =
            findVisible(root, [](gui::IGUIElement* e) { return dynamic_cast<CMBox*>(e) != nullptr; });
        const bool box = openBox != nullptr;
        // A box that takes the place of another in the same frame (the rating prompt's next question) is told
        // as newly open: its text tells them apart.
        const std::string boxText = box ? textOf(static_cast<CMBox*>(openBox)->getTextElement()) : std::string();
        if (boxText != messageBoxText) messageBox.clear();
        messageBoxText = boxText;
        say(messageBox, box ? "box open" : "box closed", [&] {
            auto* shown = dynamic_cast<CMBox*>(
                findVisible(root, [](gui::IGUIElement* e) { return dynamic_cast<CMBox*>(e) != nullptr; }));
            if (!shown) return;
            // A box wraps its text and long captions: one line each, joined by " | ".
            const auto oneLine = [](std::string text) {
                for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
                    text.replace(at, 1, " | ");
                return text;
            };
            driverSay("box text %s", oneLine(textOf(shown->getTextElement())).c_str());
            for (gui::IGUIButton* button : {shown->getPositiveButton(), shown->getNegativeButton()}) {
                if (!button) continue;
                const core::position2di c = button->getAbsolutePosition().getCenter();
                driverSay("box button %s %d %d", oneLine(textOf(button)).c_str(), c.X, c.Y);
            }
        });
        if (messages) {
            std::string text = convertWStringToUtf8String(messages->getMessageBoxText());
            while (!text.empty() && text.front() == '\n') text.erase(0, 1);
            while (!text.empty() && text.back() == '\n') text.pop_back();
            for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, " | ");
            say(message, messages->isMessageBoxShown() ? "message " + text : std::string("message none"));
        }
        // The options form: its first row's label, and its buttons.
        gui::IGUIElement* row = findVisible(root, [](gui::IGUIElement* e) { return textOf(e) == "Chart Elements"; });
        if (!row) {
            if (!formRow.empty()) driverSay("form closed");
            formRow = "";
            formSteady.settles("");
            return;
        }
        gui::IGUIElement* form = row;
        while (form && form->getType() != gui::EGUIET_WINDOW) form = form->getParent();
        say(formRow, "form row " + std::to_string(row->getAbsolutePosition().UpperLeftCorner.Y), [&] {
            if (form)
                for (gui::IGUIElement* child : form->getChildren())
                    if (child->getType() == gui::EGUIET_BUTTON) sayAt("form button", child);
        });
        // The form lays itself out over its first frames: "form settled" once its window and rows stand.
        std::string layout = formRow;
        if (form) {
            const core::rect<s32> r = form->getAbsolutePosition();
            layout += " " + std::to_string(r.UpperLeftCorner.X) + " " + std::to_string(r.UpperLeftCorner.Y) + " " +
                      std::to_string(r.LowerRightCorner.X) + " " + std::to_string(r.LowerRightCorner.Y);
        }
        if (formSteady.settles(layout)) driverSay("form settled");
    }

private:
    // The page shown, the bar's buttons, and the setup and altimeter windows
    // with their buttons: "<what> <x> <y>" for the places to tap.
    void sayMenu() {
        const auto place = [](const char* what, gui::IGUIElement* e) {
            if (!e) return;
            const core::position2di c = e->getAbsolutePosition().getCenter();
            driverSay("%s %d %d", what, c.X, c.Y);
        };
        say(pageLine, "page " + std::to_string(shell->getCurrentPage()));
        // The layout's checklist panel while its page shows, with the middle of each line of its item list.
        gui::IGUIListBox* items = checklist && shell->getPanelPage(checklist) == shell->getCurrentPage()
                                      ? checklist->getItemBox()
                                      : nullptr;
        const bool listed = items && items->isVisible() && items->getItemCount() > 0;
        std::string itemPlaces = "checklist hidden";
        if (listed) {
            const core::rect<s32> box = items->getAbsolutePosition();
            itemPlaces = "checklist shown";
            for (u32 i = 0; i < items->getItemCount(); ++i)
                itemPlaces += "\nchecklist item " + std::to_string(i) + " " +
                              std::to_string(box.UpperLeftCorner.X + box.getWidth() / 2) + " " +
                              std::to_string(box.UpperLeftCorner.Y + int(i) * rowHeight +
                                             rowHeight / 2);
        }
        say(checklistLine, itemPlaces);
        Menu* bar = shell->getMenu();
        if (!bar) return;
        say(barLine, "bar shown", [&] {
            place("bar menu", bar->barButton(Menu::kMenu));
            place("bar next", bar->barButton(Menu::kNextPage));
            place("bar calibration", bar->barButton(Menu::kCalibration));
        });
        customElements.update(Environment, bar, input, rowHeight);
        const bool setupOpen = bar->setupWindow()->isVisible();
        say(setupLine, setupOpen ? "setup open" : "setup closed", [&] {
            if (!setupOpen) return;
            place("setup altimeter", bar->setupIcon("bqnh"));
            place("setup weather", bar->setupIcon("bweather"));
            place("setup gear", bar->setupIcon("bsetup"));
            place("setup updates", bar->setupIcon("bupdatechart"));
        });
        // The setup list's entries, again whenever the list lays itself out anew.
        say(setupListLine, bar->setupListWindow() ? "setup list open" : "setup list closed");
        std::string entries;
        for (gui::IGUIButton* entry : bar->setupListButtons()) {
            const core::position2di c = entry->getAbsolutePosition().getCenter();
            entries += "setup entry " + textOf(entry) + " " + std::to_string(c.X) + " " + std::to_string(c.Y) + "\n";
        }
        if (entries != setupEntries && !entries.empty()) driverSay("%s", entries.substr(0, entries.size() - 1).c_str());
        setupEntries = entries;
        // A form's or screen's Cancel button (the general settings, the calibration screens).
        gui::IGUIElement* cancel = findVisible(Environment->getRootGUIElement(), [](gui::IGUIElement* e) {
            return e->getType() == gui::EGUIET_BUTTON && textOf(e) == "Cancel";
        });
        // A Cancel button that takes the place of another (the rating prompt's feedback box after its
        // request) is told again where it now is.
        std::string cancelAt;
        if (cancel) {
            const core::position2di c = cancel->getAbsolutePosition().getCenter();
            cancelAt = std::to_string(c.X) + " " + std::to_string(c.Y);
        }
        if (cancelAt != cancelPlace) cancelLine.clear();
        cancelPlace = cancelAt;
        say(cancelLine, cancel ? "cancel button" : "cancel button none", [&] {
            if (cancel) place("cancel at", cancel);
        });
        if (weather) sayWeather(place);
        const bool altimeterOpen = bar->altimeterWindow()->isVisible();
        GUI* layout = bar->altimeterLayout();
        say(altimeterLine,
            altimeterOpen && layout ? "altimeter " + textOf(layout->getElement("tfallbackValue")) : "altimeter closed",
            [&] {
                if (!altimeterOpen || !layout) return;
                place("altimeter more", layout->getElement("bmore"));
                place("altimeter ok", layout->getElement("bok"));
            });
    }

    template <class Place>
    void sayWeather(const Place& place) {
        const bool open = weather->isDialogOpen();
        say(weatherLine, open ? "weather open" : "weather closed", [&] { weatherPlaces.clear(); });
        if (!open) return;
        // Again whenever they move: the dialog stands lifted while the on-screen keyboard shows.
        for (const auto& [what, id] : {std::pair{"weather airports", "airportEdit"},
                                       std::pair{"weather request", "searchAirports"}, std::pair{"weather close", "close"}}) {
            gui::IGUIElement* e = weather->getDialogElement(id);
            if (!e || weatherPlaces[what] == e->getAbsolutePosition().getCenter()) continue;
            weatherPlaces[what] = e->getAbsolutePosition().getCenter();
            place(what, e);
        }
        std::string page = weather->getPage();
        for (size_t at = page.find('\n'); at != std::string::npos; at = page.find('\n', at)) page.replace(at, 1, " | ");
        say(weatherPage, "weather page " + page);
    }

    void sayDetails() {
        const bool open = !details->getBackPressedState();
        say(detailsState, open ? "details open " + textOf(details->getElementButton()) : std::string("details closed"),
            [&] {
                if (!open) return;
                sayAt("details button", details->getElementButton());
                sayAt("details ok", details->getBackButton());
            });
        CHyperTextElement* weather = open ? details->getWeatherView() : nullptr;
        if (weather) say(weatherText, "details weather " + plainTextOf(weather->toHTML("")));
        else weatherText.clear();
        const bool selecting = details->getSelectionWindow()->isVisible();
        std::string rows;
        gui::IGUIListBox* list = details->getResultList();
        if (selecting && list->isVisible()) {
            const core::rect<s32> r = list->getAbsolutePosition();
            for (u32 i = 0; i < list->getItemCount(); ++i) {
                const std::string text = convertWStringToUtf8String(list->getListItem(i));
                rows += "selection row " + text.substr(0, text.find('\n')) + " " +
                        std::to_string(r.UpperLeftCorner.X + r.getWidth() / 2) + " " +
                        std::to_string(r.UpperLeftCorner.Y + int(i) * rowHeight + rowHeight / 2) + "\n";
            }
        }
        say(selection, selecting ? "selection open" : "selection closed");
        // Where its box and "Ok" lie, again whenever they move: the window stands lifted while the on-screen
        // keyboard shows.
        std::string places;
        if (selecting)
            for (gui::IGUIElement* e : std::initializer_list<gui::IGUIElement*>{details->getSearchField(),
                                                                               details->getSelectButton()}) {
                const core::position2di c = e->getAbsolutePosition().getCenter();
                places += std::to_string(c.X) + " " + std::to_string(c.Y) + " ";
            }
        if (places != selectionPlaces && selecting) {
            sayAt("selection field", details->getSearchField());
            sayAt("selection ok", details->getSelectButton());
        }
        selectionPlaces = places;
        // The window lifts above the keyboard, that its opening brings up, in the frame after it shows: a tap
        // is aimed at its places once they have stood.
        if (selectionSteady.settles(selecting ? places : std::string())) driverSay("selection settled");
        if (rows != resultRows && !rows.empty()) driverSay("%s", rows.substr(0, rows.size() - 1).c_str());
        resultRows = rows;
        // The search text after the rows it found: once it is said, the rows said last are its own.
        if (selecting) say(searchText, "selection search " + textOf(details->getSearchField()));
        else searchText.clear();
        // "ready selection" once the search box takes keys.
        textEntry.box(Environment, input, "selection", details->getSearchField());
    }

    // Says the line when it differs from the last one said for that thing, then the extra lines.
    // The text of a page's HTML, tags left out, its lines joined by " | ".
    static std::string plainTextOf(const std::string& html) {
        std::string text, line;
        bool inTag = false;
        for (const char c : html + "\n") {
            if (c == '<' || c == '>') inTag = c == '<';
            else if (c == '\n' && !inTag) {
                if (line.find_first_not_of(' ') != std::string::npos) text += (text.empty() ? "" : " | ") + line;
                line.clear();
            } else if (!inTag) line += c;
        }
        return text;
    }

    static void say(std::string& last, const std::string& line, const std::function<void()>& more = [] {}) {
        if (line == last) return;
        last = line;
        driverSay("%s", line.c_str());
        more();
    }

    // "menu entry <text> <x> <y>", the lines of the text joined by " | ".
    static std::string entryLine(gui::IGUIElement* e) {
        std::string text = textOf(e);
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, " | ");
        const core::position2di c = e->getAbsolutePosition().getCenter();
        return "menu entry " + text + " " + std::to_string(c.X) + " " + std::to_string(c.Y);
    }

    Map2D* map;
    Compass* compass;
    SteadyFrames menuSteady, formSteady, pointSteady{5}, selectionSteady;
    std::string mapPress, mapButtons, lock, span, longTap, marker, messageBox, formRow, point, message;
    std::string messageBoxText, cancelPlace;
    std::string detailsState, weatherText, selection, resultRows, searchText, glideButton, glideDialog, aglField;
    std::string checklistLine;
    std::string pageLine, barLine, setupLine, altimeterLine, weatherLine, weatherPage;
    std::map<std::string, core::position2di> weatherPlaces;
    std::string setupListLine, setupEntries, cancelLine, selectionPlaces;

public:
    // The shell whose page and menu are said; null: neither.
    PanelManager* shell = nullptr;
    DetailsPanel* details = nullptr;
    GlideInfoPanel* glide = nullptr;
    CheckListPanel* checklist = nullptr;
    int rowHeight = 1;
    MessageOverlay* messages = nullptr;
    // What the page's value fields read their values from.
    PanelEnvironment* environment = nullptr;
    // The chart position whose place on the screen is said ("map point <x> <y>"), and the map's rectangle.
    std::optional<ChartPosition> watched;
    core::rect<s32> mapRect;
    // The flight plan whose procedures dialog is reported; rowHeight above is its offer rows' height too.
    ProcedureManager* plan = nullptr;
    // The on-screen input, whose keyboard and tap marking TextEntryReporter tells.
    const InputSystem* input = nullptr;
    // The page's vertical profile, said by SideViewReport with the plan's planned altitude; null: only the altitude.
    SideViewPanel* sideView = nullptr;
    // The weather manager whose dialog is said; null: not said.
    FISDataManager* weather = nullptr;
    // The package screens said (PackagesReport); a null manager: not said.
    PackagesReport packages{nullptr};

private:
    ProceduresReport procedures;
    SideViewReport profile;
    ProcedureSetupsReport holdingSetup{"holding open", "holding closed"};
    ProcedureSetupsReport interceptSetup{"intercept open", "intercept closed"};
    TextEntryReporter textEntry;
    CustomElementsReport customElements;
    std::string lastProcedure;
};

}  // namespace

QUARVEN_DRIVER_SCENE(Cockpit) {
    Context* context = scene.context;
    PanelManager* panels = driverLayoutScene(scene);
    if (!panels) return 1;
    const int page = scene.args.size() >= 3 ? std::atoi(scene.args[2].c_str()) : 0;
    for (int i = 0; i < page; ++i) panels->nextPage();
    Map2D* map = nullptr;
    Compass* compass = nullptr;
    GlideInfoPanel* glide = nullptr;
    SideViewPanel* sideView = nullptr;
    core::rect<s32> mapRect;
    const std::vector<IPanel*>& list = panels->getPanels();
    for (size_t i = 0; i < list.size(); ++i) {
        const core::rect<s32>& r = panels->getPanelRectangles()[i];
        driverSay("layout panel %d %d %d %d %d %s", panels->getPanelPage(list[i]), r.UpperLeftCorner.X,
                  r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y, list[i]->getName().c_str());
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (panels->getPanelPage(list[i]) != panels->getCurrentPage()) continue;
        const core::rect<s32>& r = panels->getPanelRectangles()[i];
        driverSay("panel %d %d %d %d %s", r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X,
                  r.LowerRightCorner.Y, list[i]->getName().c_str());
        if (!map && (map = dynamic_cast<Map2D*>(list[i]))) mapRect = r;
        if (!compass) compass = dynamic_cast<Compass*>(list[i]);
        if (!glide) glide = dynamic_cast<GlideInfoPanel*>(list[i]);
        if (!sideView) sideView = dynamic_cast<SideViewPanel*>(list[i]);
    }
    CheckListPanel* checklist = nullptr;
    for (IPanel* p : list)
        if (!checklist) checklist = dynamic_cast<CheckListPanel*>(p);
    // The map times a press by the frames that handle it: on the paced clock a tap stays a tap when a frame
    // of a busy machine takes more than the second of a long press.
    if (map) map->setMilliClock(&PacedClock::readMillis);
    auto* reporter = new CockpitReporter(scene.device->getGUIEnvironment(), map, compass);
    reporter->drop();  // the GUI root holds it
    reporter->mapRect = mapRect;
    reporter->shell = panels;
    reporter->details = panels->details().getDetailsView();
    reporter->glide = glide;
    reporter->sideView = sideView;
    reporter->checklist = checklist;
    reporter->plan = context->procedureManager();
    reporter->input = context->inputSystem();
    reporter->weather = context->fisDataManager();
    reporter->packages = PackagesReport(context->updateManager());
    reporter->rowHeight = context->getRecommendedButtonHeight();
    reporter->messages = context->messageOverlay();
    reporter->environment = &context->panelEnvironment();
    if (scene.args.size() >= 2)
        reporter->watched = ChartPosition{std::strtod(scene.args[0].c_str(), nullptr),
                                          std::strtod(scene.args[1].c_str(), nullptr)};

    // As the program starts: a home without any installed package opens the package screens at once.
    if (scene.startPackages && context->updateManager()) {
        context->updateManager()->checkInstalled();
        context->updateManager()->continueUpgrades(true);
    }
    while (scene.device->run() && !context->shallExit()) driverRunProgramFrame(scene);
    return 0;
}
