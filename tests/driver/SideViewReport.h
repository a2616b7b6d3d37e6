// What the scenes say of the page's vertical profile, from a GUI element drawn
// in every frame, each line whenever it changes: "sideview area <x1> <y1> <x2>
// <y2>" (its drawing area), "sideview buttons shown|hidden" with "sideview
// button <text> <x> <y>" for each shown button, "sideview top <metres>" (the
// altitude at its upper edge, whole metres), "sideview floor <metres>" (at its
// lower edge), "sideview silhouette <y>" (the
// screen row where the drawn profile's highest terrain stands, "none" without
// a profile or terrain), "sideview knobs <count>" with "sideview knob <label>
// <x> <y>" for each altitude knob of the drawn profile, and "plan altitude
// <feet>|Auto|none" of the plan's last procedure (its planned altitude, whole
// feet).
#pragma once

#include "DriverScenes.h"

#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/instruments/SideViewPanel.h"
#include "terrain/PointCall.h"
#include "util/units.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <cmath>
#include <functional>
#include <string>

class SideViewReport {
public:
    void update(SideViewPanel* view, ProcedureManager* plan) {
        if (plan) {
            std::string altitude = "plan altitude none";
            if (!plan->getProcedures().empty()) {
                const double metres = plan->getProcedures().back()->getLocationAltitude();
                altitude = metres == SideViewPanel::kAutomatic || !std::isfinite(metres)
                               ? std::string("plan altitude Auto")
                               : "plan altitude " + std::to_string(std::lround(metres / kMetresPerFoot));
            }
            say(planAltitude, altitude);
        }
        if (!view) return;
        const irr::core::rect<irr::s32>& a = view->getDrawingArea();
        say(area, "sideview area " + std::to_string(a.UpperLeftCorner.X) + " " + std::to_string(a.UpperLeftCorner.Y) +
                      " " + std::to_string(a.LowerRightCorner.X) + " " + std::to_string(a.LowerRightCorner.Y));
        say(buttons, view->areButtonsShown() ? "sideview buttons shown" : "sideview buttons hidden", [&] {
            if (!view->areButtonsShown()) return;
            for (int b = 0; b < SideViewPanel::BUTTON_COUNT; ++b) {
                irr::gui::IGUIButton* button = view->getButton(static_cast<SideViewPanel::Button>(b));
                if (!button || !button->isVisible()) continue;
                const irr::core::position2di c = button->getAbsolutePosition().getCenter();
                driverSay("sideview button %s %d %d", convertWStringToUtf8String(button->getText()).c_str(), c.X, c.Y);
            }
        });
        say(top, "sideview top " + std::to_string(std::lround(view->getTopAltitude())));
        say(floorLine, "sideview floor " + std::to_string(std::lround(view->getScaleFloor())));
        const PointCall* drawn = view->getDrawnProfile();
        const double range = view->getAltitudeRange(), floor = view->getScaleFloor();
        const irr::s32 h = a.getHeight(), w = a.getWidth();
        // Where an altitude stands on the screen, as the view maps it.
        const auto rowOf = [&](double metres) {
            return a.UpperLeftCorner.Y + static_cast<int>(std::lround(h - (metres - floor) * h / range));
        };
        const bool terrain = drawn && drawn->maxHeight >= drawn->minHeight && range > 0.0;
        say(silhouette, terrain ? "sideview silhouette " + std::to_string(rowOf(drawn->maxHeight))
                                : std::string("sideview silhouette none"));
        std::string knobLines;
        int count = 0;
        if (drawn && drawn->pointCount > 0 && range > 0.0)
            for (const PointCall::AltitudeMark& mark : drawn->altitudeMarks) {
                const bool automatic = mark.altitude == SideViewPanel::kAutomatic;
                const double metres = automatic && mark.pointIndex < drawn->pointCount
                                          ? drawn->plannedAltitudes[mark.pointIndex]
                                          : mark.altitude;
                if (!std::isfinite(metres) || (automatic && mark.pointIndex >= drawn->pointCount)) continue;
                const int x = a.UpperLeftCorner.X +
                              static_cast<int>(std::lround(double(mark.pointIndex) / drawn->pointCount * w));
                knobLines += "\nsideview knob " +
                             (automatic ? std::string("Auto") : std::to_string(std::lround(metres / kMetresPerFoot))) +
                             " " + std::to_string(x) + " " + std::to_string(rowOf(metres));
                ++count;
            }
        say(knobs, "sideview knobs " + std::to_string(count) + knobLines);
    }

private:
    static void say(std::string& last, const std::string& line, const std::function<void()>& more = [] {}) {
        if (line == last) return;
        last = line;
        driverSay("%s", line.c_str());
        more();
    }

    std::string planAltitude, area, buttons, top, floorLine, silhouette, knobs;
};
