// What the cockpit scene says of the package screens, from a GUI element drawn
// in every frame (so also inside the screens' own loops), each line whenever
// it changes: "packages updates open|closed" with "packages button <id> <x>
// <y>" for the updates window's "Change", "Close" and "Download"; "packages
// login open|closed" with "packages login account|password|connect <x> <y>";
// while it shows "packages focus account|password|other" (the box with the
// focus, said only once the tap that gave it has done its marking of the
// text: a key before it would be marked and replaced), "packages account <text>" and "packages password length <n>"; "packages row <index> <checked 0|1|-> <x> <y> <text>" (- for a row without a tick box) for each row of the
// offered list (its first line of text); "packages state <n>" (the run's
// state, 3 while downloading) and "packages progress <y>" (the top of the
// progress box while it shows); "packages area <name> <x> <y>" for each area
// button of the first-run chooser while it shows, and "packages areas settled"
// once those have stood still for two frames.
#pragma once

#include "DriverScenes.h"
#include "SteadyFrames.h"

#include "online/packages/UpdateManager.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/InputSystem.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <cwchar>
#include <functional>
#include <string>

class PackagesReport {
public:
    explicit PackagesReport(UpdateManager* packages) : packages(packages) {}

    void update(irr::gui::IGUIEnvironment* environment, int rowHeight, const InputSystem* input = nullptr) {
        if (!packages) return;
        using namespace irr;
        gui::IGUIElement* root = environment->getRootGUIElement();
        const bool updatesOpen = shown(packages->getUpdatesWindow());
        say(updatesLine, updatesOpen ? "packages updates open" : "packages updates closed", [&] {
            if (!updatesOpen || !packages->getUpdatesGUI()) return;
            for (const char* id : {"Change", "Close", "Download"})
                place(std::string("packages button ") + id, packages->getUpdatesGUI()->getElement(id));
        });
        // The download button shows only once something is offered: said again when it appears.
        gui::IGUIButton* download = packages->getDownloadButton();
        say(downloadLine, download && updatesOpen && download->isVisible() ? "packages download shown" : "packages download hidden",
            [&] {
                if (download && updatesOpen && download->isVisible()) place("packages button Download", download);
            });
        const bool loginOpen = shown(packages->getLoginWindow());
        say(loginLine, loginOpen ? "packages login open" : "packages login closed", [&] {
            if (!loginOpen || !packages->getLoginGUI()) return;
            GUI* layout = packages->getLoginGUI();
            place("packages login account", layout->getElement("accountEdit"));
            place("packages login password", layout->getElement("passEdit"));
            place("packages login connect", layout->getElement("connectBut"));
        });
        // What was typed: the account as text, the password only by its length (never in the clear).
        if (loginOpen && packages->getLoginGUI()) {
            GUI* layout = packages->getLoginGUI();
            gui::IGUIElement* focus = input && input->isTapMarkingPending() ? nullptr : environment->getFocus();
            say(focusLine, "packages focus " + std::string(focus == layout->getElement("accountEdit") ? "account"
                                                           : focus == layout->getElement("passEdit") ? "password"
                                                                                                      : "other"));
            if (gui::IGUIElement* account = layout->getElement("accountEdit"))
                say(accountLine, "packages account " + convertWStringToUtf8String(account->getText()));
            if (gui::IGUIElement* password = layout->getElement("passEdit"))
                say(passwordLine, "packages password length " + std::to_string(std::wcslen(password->getText())));
        }
        std::string rows;
        if (gui::IGUIListBox* list = packages->getAvailListBox(); list && updatesOpen) {
            const core::rect<s32> r = list->getAbsolutePosition();
            const auto& available = packages->getAvailableRows();
            for (size_t i = 0; i < available.size(); ++i) {
                std::string text = convertWStringToUtf8String(available[i].text);
                text = text.substr(0, text.find('\n'));
                rows += "packages row " + std::to_string(i) + " " +
                        (available[i].icon == UpdateManager::checkedSpriteIndex     ? "1"
                         : available[i].icon == UpdateManager::uncheckedSpriteIndex ? "0"
                                                                                    : "-") +
                        " " +
                        std::to_string(r.getCenter().X) + " " +
                        std::to_string(r.UpperLeftCorner.Y + int(i) * rowHeight + rowHeight / 2) + " " + text + "\n";
            }
        }
        if (rows != rowLines && !rows.empty()) driverSay("%s", rows.substr(0, rows.size() - 1).c_str());
        rowLines = rows;
        const int state = packages->getUpdateState();
        say(stateLine, "packages state " + std::to_string(state));
        if (state == 3) say(progressLine, "packages progress " + std::to_string(packages->getDownloadIndicationY()));
        // The chooser's area buttons read "<area> (<sizes>)".
        std::string areas;
        visit(root, [&](gui::IGUIElement* e) {
            if (e->getType() != gui::EGUIET_BUTTON || !e->getText()) return;
            const std::string text = convertWStringToUtf8String(e->getText());
            const size_t open = text.find(" (");
            if (open == std::string::npos || text.back() != ')' || text.find(" - ") == std::string::npos) return;
            const core::position2di c = e->getAbsolutePosition().getCenter();
            areas += "packages area " + text.substr(0, open) + " " + std::to_string(c.X) + " " + std::to_string(c.Y) + "\n";
        });
        if (areas != areaSteady.shown() && !areas.empty()) driverSay("%s", areas.substr(0, areas.size() - 1).c_str());
        // The chooser lays its buttons out over its first frames: once they have stood for two, they stay.
        if (areaSteady.settles(areas)) driverSay("packages areas settled");
    }

private:
    // Visible with every parent up to the root.
    static bool shown(irr::gui::IGUIElement* e) {
        if (!e) return false;
        for (; e; e = e->getParent())
            if (!e->isVisible()) return false;
        return true;
    }
    static void visit(irr::gui::IGUIElement* e, const std::function<void(irr::gui::IGUIElement*)>& each) {
        if (!e->isVisible()) return;
        each(e);
        for (irr::gui::IGUIElement* child : e->getChildren()) visit(child, each);
    }
    static void place(const std::string& what, irr::gui::IGUIElement* e) {
        if (!e) return;
        const irr::core::position2di c = e->getAbsolutePosition().getCenter();
        driverSay("%s %d %d", what.c_str(), c.X, c.Y);
    }
    static void say(std::string& last, const std::string& line, const std::function<void()>& more = [] {}) {
        if (line == last) return;
        last = line;
        driverSay("%s", line.c_str());
        more();
    }

    UpdateManager* packages;
    SteadyFrames areaSteady;
    std::string updatesLine, downloadLine, loginLine, focusLine, accountLine, passwordLine, rowLines, stateLine, progressLine;
};
