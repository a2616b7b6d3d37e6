// Base of the gauge factories: a fixed kind name, a preview picture drawn as
// the largest centred square of the slot, and the set-up of the plain gauges,
// which have no options of their own.
#pragma once

#include "panels/IPanelFactory.h"

namespace irr { namespace video { class ITexture; } }

class InstrumentPanelFactory : public IPanelFactory {
public:
    // previewFile is relative to the application home.
    InstrumentPanelFactory(Context* context, const std::string& previewFile, const std::string& name);

    // The plain gauges read nothing.
    void loadSetupFromIni(IniFile* config, std::string section) override;
    // The plain gauges: "SensorCount" = "1", "Sensor0" = "-1", accepted without a dialog.
    bool setup(IniFile* config, std::string section) override;
    std::string getName() override { return name; }
    // The preview over the largest square centred in the rectangle; nothing without a preview.
    void renderPreview(irr::core::rect<irr::s32> target) override;

protected:
    // Sets the factory link of a panel this factory made and hands it on.
    IPanel* created(IPanel* panel);

    std::string name;
    irr::video::ITexture* preview = nullptr;  // the engine's texture cache owns it
};
