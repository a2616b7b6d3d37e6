// A small round lamp. The sensor kind lights green, yellow or red with the
// worst quality of the default position, attitude, heading and altitude
// sources, and a press lists every sensor with its details; the procedure
// kinds light when the current procedure is out of its altitude, course or
// ground speed tolerance (white while the check is off or the plan is empty).
#pragma once

#include "panels/IPanel.h"
#include "panels/instruments/InstrumentPanelFactory.h"

#include <SColor.h>

#include <string>

class Drawer2D;
class SensorManager;
namespace irr { class IrrlichtDevice; namespace video { class ITexture; class IVideoDriver; } }

class WarningLamp : public IPanel {
public:
    enum WarningType { DEFAULTSENSORS = 0, ALTITUDE = 1, COURSE = 2, SPEED = 3 };

    WarningLamp(PanelEnvironment& environment, WarningType type);

    void OnPageChange() override {}
    void render(irr::core::rect<irr::s32> target) override;
    // A left press inside the sensor lamp opens the sensor list (false: used);
    // the procedure lamps pass every event on.
    bool processEvent(irr::SEvent event) override;
    std::string getName() override { return "WarningLamp"; }
    // The lamp shows one colour: it changes when that colour is not the one drawn last.
    bool changesOnScreen() override { return !drawnOnce || lampColor() != drawnColor; }

    // The lamp's colour now.
    irr::video::SColor lampColor();
    // The sensor list as the box shows it.
    std::wstring sensorDetails();
    WarningType getType() const { return type; }

    // The configuration word of a kind and back; false for any other text.
    static const char* typeWord(WarningType type);
    static bool typeFromWord(const std::string& word, WarningType& type);
    // The lamp picture of a kind.
    static const char* lampTexture(WarningType type);

private:
    Drawer2D* drawer;
    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    irr::video::ITexture* overlay;
    irr::video::ITexture* lamp;
    WarningType type;
    irr::core::rect<irr::s32> drawn;
    bool drawnOnce = false;
    irr::video::SColor drawnColor;
};

class WarningLampFactory : public InstrumentPanelFactory {
public:
    explicit WarningLampFactory(PanelEnvironment& environment);

    // "Type": one of the four words, exactly; any other text keeps the kind.
    void loadSetupFromIni(IniFile* config, std::string section) override;
    // The form with the kind; "SensorCount" = "0" whatever the result.
    bool setup(IniFile* config, std::string section) override;
    IPanel* Create() override;
    // The lamp of the kind, tinted green.
    void renderPreview(irr::core::rect<irr::s32> target) override;
    WarningLamp::WarningType getType() const { return type; }

private:
    irr::video::ITexture* overlay;
    WarningLamp::WarningType type = WarningLamp::DEFAULTSENSORS;
};
