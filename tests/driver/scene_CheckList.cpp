// The checklist panel alone over the whole window, for its screen pictures:
// the profile in use (a new one "D-EABC" when there is none) gets two
// checklists, in memory only, when it has none.
//
//   quarven-test-driver --full [--size W H] CheckList
//
// Says "item <index> <x> <y>" for the middle of each line of the item list and
// "checklist shown" after the first frame, then draws frames (the GUI takes
// the taps: a tapped line becomes the chosen one) until the window closes or
// the driver's timeout ends it.
#include "DriverScenes.h"

#include <irrlicht.h>

#include <memory>

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "core/Context.h"
#include "util/IniFile.h"
#include "panels/instruments/CheckListPanel.h"

#include <IGUIListBox.h>

QUARVEN_DRIVER_SCENE(CheckList) {
    AircraftManager* profiles = scene.context->aircraftManager();
    if (!profiles) return 2;
    if (!profiles->getAircraft(profiles->getCurrentAircraftIndex())) {
        IniFile scratch;
        auto* made = new Aircraft(&scratch, "A0");
        made->name = "D-EABC";
        profiles->addAircraft(made);
    }
    Aircraft* profile = profiles ? profiles->getAircraft(profiles->getCurrentAircraftIndex()) : nullptr;
    if (profile && profile->getCheckListCount() == 0) {
        const char* lists[2][6] = {{"Before start", "Fuel valve ON", "Mixture RICH", "Master ON", "Beacon ON",
                                    "Brakes SET"},
                                   {"Landing", "Fuel pump ON", "Mixture RICH", "Flaps as required", "Landing light ON",
                                    "Carb heat ON"}};
        for (auto& list : lists) {
            CheckList* added = profile->getCheckList(profile->createCheckList());
            added->name = list[0];
            added->items.assign(list + 1, list + 6);
        }
    }
    CheckListPanelFactory factory(scene.context->panelEnvironment());
    std::unique_ptr<IPanel> panel(factory.Create());
    const auto size = scene.device->getVideoDriver()->getScreenSize();
    bool told = false;
    while (scene.device->run()) {
        irr::video::IVideoDriver* driver = scene.device->getVideoDriver();
        driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
        panel->render(irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(size.Width), static_cast<irr::s32>(size.Height)));
        scene.device->getGUIEnvironment()->drawAll();
        driver->endScene();
        if (!told) {
            auto* panelOfScene = static_cast<CheckListPanel*>(panel.get());
            const irr::core::rect<irr::s32> box = panelOfScene->getItemBox()->getAbsolutePosition();
            const int line = scene.context->getRecommendedButtonHeight();
            for (irr::u32 i = 0; i < panelOfScene->getItemBox()->getItemCount(); ++i)
                driverSay("item %u %d %d", i, box.UpperLeftCorner.X + box.getWidth() / 2,
                          box.UpperLeftCorner.Y + static_cast<int>(i) * line + line / 2);
            driverSay("checklist shown");
        }
        told = true;
    }
    return 0;
}
