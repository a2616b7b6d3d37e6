// A 2D map over a partially started Context on a null device, with one fake
// sensor that is the default source of every data type and an in-memory
// chart source, so tests set the own ship, traffic and elements.
#pragma once

#include "ContractFixtures.h"

#include "PlaceholderKinds.h"
#include "map2d/LongTapMenu.h"
#include "core/ContextMap2DHost.h"
#include "map2d/Map2D.h"
#include "panels/instruments/InstrumentTestSupport.h"
#include "sensors/Position_Data.h"

#include <IGUIButton.h>

#include <memory>
#include <string>
#include <vector>

class Map2DTest : public NullInstrumentTest {
protected:
    static constexpr int kPanelW = 640, kPanelH = 360;

    void SetUp() override {
        NullInstrumentTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        kinds = std::make_unique<PlaceholderKinds>(context);
        createMap({});
    }
    void TearDown() override {
        map.reset();
        kinds.reset();
        NullInstrumentTest::TearDown();
    }

    void createMap(const IniFile::Section& extra) {
        IniFile::Section section;
        for (const auto& entry : Map2D::defaultSettings()) section[entry.first] = entry.second;
        for (const auto& entry : extra) section[entry.first] = entry.second;
        mapHost = map2DHostOf(context);
        map = std::make_unique<Map2D>(mapHost.get(), context->panelEnvironment(), source, section);
        map->setMilliClock([this] { return millis; });
        frame();
    }

    void frame() { map->render(panel); }

    void setPosition(double lon, double lat) {
        auto& p = sensor->record<Position_Data>(ISensorData::POSITION);
        p.longitude = lon;
        p.latitude = lat;
        p.timeStamp = 1000;
    }

    // The own ship at (11, 47) with a VOR just north of it, drawn once; the own ship's point on the screen.
    irr::core::vector2d<int> vorByTheOwnShip() {
        setPosition(11.0, 47.0);
        source.addElement(2, 11.0, 47.001, 6);
        source.addLeaf({{2, 6}});
        frame();
        return map->calcScreenCoordinates(11.0, 47.0, false);
    }

    bool event(irr::SEvent e) { return map->processEvent(e); }
    // A press, moves in steps, a release.
    void drag(int x0, int y0, int x1, int y1) {
        event(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, x0, y0));
        for (int i = 1; i <= 4; ++i)
            event(mouse(irr::EMIE_MOUSE_MOVED, x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4));
        event(mouse(irr::EMIE_LMOUSE_LEFT_UP, x1, y1));
    }
    // A click on one of the map's buttons, as the GUI reports it; true when the map did not consume it.
    bool press(Map2D::Button which) {
        irr::SEvent e;
        e.EventType = irr::EET_GUI_EVENT;
        e.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
        e.GUIEvent.Caller = map->getButton(which);
        e.GUIEvent.Element = nullptr;
        return event(e);
    }
    void tap(int x, int y) {
        event(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, x, y));
        event(mouse(irr::EMIE_LMOUSE_LEFT_UP, x, y));
    }
    // The texts the buttons show, in their order.
    static std::vector<std::wstring> buttonTexts(const std::vector<irr::gui::IGUIButton*>& buttons) {
        std::vector<std::wstring> texts;
        for (irr::gui::IGUIButton* b : buttons) texts.push_back(b->getText());
        return texts;
    }

    std::unique_ptr<PlaceholderKinds> kinds;
    irr::core::rect<irr::s32> panel{0, 0, kPanelW, kPanelH};
    map2dtest::FakeSource source;
    // The map reads its tiles through the host, which outlives it.
    std::unique_ptr<Map2DHost> mapHost;
    std::unique_ptr<Map2D> map;
    std::uint32_t millis = 50000;
};
