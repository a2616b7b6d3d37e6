// Base of the panel factories whose kind has no options: a fixed name and a
// preview picture; the kinds provide Create.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include "panels/IPanelFactory.h"

class NoSetupGUIPanelFactory : public IPanelFactory {
public:
    // previewFile is relative to the application home; an empty name means no preview.
    NoSetupGUIPanelFactory(PanelEnvironment& environment, const std::string& previewFile, const std::string& name);

    void loadSetupFromIni(IniFile* config, std::string section) override;
    bool setup(IniFile* config, std::string section) override;
    std::string getName() override { return name; }
    // The preview stretched over the whole rectangle; nothing without a preview.
    void renderPreview(irr::core::rect<irr::s32> target) override;

protected:
    std::string name;
    TextureOnDemand preview;  // the engine's texture cache owns it
};
