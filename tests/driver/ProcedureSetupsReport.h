// What the scenes say of the holding and intercept set-up dialogs, from a GUI
// element drawn in every frame (so also inside the dialogs' own loops): each
// time one of them shows, "element <name> <x> <y>" for the centre of each of
// its elements (the holding's by their texts with blanks as "_", its two
// boxes as "course" and "leg"; the intercept's by their layout ids), once
// they have stood still for two frames, then the line the scene chose for the opening; when it is hidden again, the line for
// the closing (none when the scene chose none).
#pragma once

#include "DriverScenes.h"
#include "SteadyFrames.h"

#include "navigation/HoldingProcedureFactory.h"
#include "navigation/InterceptProcedureFactory.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class ProcedureSetupsReport {
public:
    ProcedureSetupsReport(std::string opened, std::string closed) : opened(std::move(opened)), closed(std::move(closed)) {}

    // One of the two factories, the other null.
    void update(HoldingProcedureFactory* holding, InterceptProcedureFactory* intercept) {
        irr::gui::IGUIWindow* window = holding ? holding->getWindow() : intercept ? intercept->getWindow() : nullptr;
        if (!window || !window->isVisible()) {
            if (said && !closed.empty()) driverSay("%s", closed.c_str());
            said = false;
            places.settles("");
            return;
        }
        if (said) return;
        // The dialog lays itself out over its first frames: its places are said once they have stood still for
        // two frames, and so drawn there.
        std::vector<std::pair<std::string, irr::gui::IGUIElement*>> elements;
        if (holding) {
            for (irr::gui::IGUIElement* e : std::initializer_list<irr::gui::IGUIElement*>{
                     holding->getCourseBox(), holding->getLegBox(), holding->getRightBox(), holding->getLeftBox(),
                     holding->getBackButton(), holding->getHelpButton(), holding->getInsertButton(),
                     holding->getAddButton()}) {
                std::string name = convertWStringToUtf8String(e->getText());
                if (e == holding->getCourseBox()) name = "course";
                if (e == holding->getLegBox()) name = "leg";
                for (char& c : name)
                    if (c == ' ') c = '_';
                elements.emplace_back(name, e);
            }
        } else {
            for (const char* id : InterceptProcedureFactory::kIds) elements.emplace_back(id, intercept->getElement(id));
        }
        std::string lines;
        for (const auto& [name, e] : elements) {
            const irr::core::position2di c = e->getAbsolutePosition().getCenter();
            lines += "element " + name + " " + std::to_string(c.X) + " " + std::to_string(c.Y) + "\n";
        }
        if (!places.settles(lines)) return;
        said = true;
        driverSay("%s%s", lines.c_str(), opened.c_str());
    }

private:
    std::string opened, closed;
    SteadyFrames places;
    bool said = false;
};
