// Base of the gauge factories: a fixed kind name, a preview picture drawn as
// the largest centred square of the slot, and the set-up of the plain gauges,
// which have no options of their own.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include "gui/forms/CommonIniEditor.h"
#include "panels/IPanelFactory.h"

#include <vector>

class IniEditor;
namespace irr { namespace video { class ITexture; } }

class InstrumentPanelFactory : public IPanelFactory {
public:
    // previewFile is relative to the application home.
    InstrumentPanelFactory(PanelEnvironment& environment, const std::string& previewFile, const std::string& name);

    // The plain gauges read nothing.
    void loadSetupFromIni(IniFile* config, std::string section) override;
    // The plain gauges: "SensorCount" = "1", "Sensor0" = "-1", accepted without a dialog.
    bool setup(IniFile* config, std::string section) override;
    std::string getName() override { return name; }
    // The preview over the largest square centred in the rectangle; nothing without a preview.
    void renderPreview(irr::core::rect<irr::s32> target) override;

    // One row of a kind's settings form.
    struct OptionRow {
        std::string key, label, defaultText;
        CommonIniEditor::ValueType type;
    };
    // The rows as the form's parallel arrays.
    struct Columns {
        explicit Columns(const std::vector<OptionRow>& rows);
        int count() const { return static_cast<int>(keys.size()); }
        std::vector<std::string> keys, labels, defaults;
        std::vector<CommonIniEditor::ValueType> types;
    };
    // The form on the section (a test replaces it); the caller owns it.
    virtual IniEditor* newEditor(const std::string& section, const std::vector<OptionRow>& rows);

protected:
    // The preview stretched over the whole rectangle; nothing without a preview.
    void renderStretchedPreview(irr::core::rect<irr::s32> target);
    // Sets the factory link of a panel this factory made and hands it on.
    IPanel* created(IPanel* panel);
    // Runs the modal settings form over the rows; true when the pilot confirmed.
    // A screen change closes it without accepting; withExtras draws the
    // form's colour chooser.
    bool runSettingsDialog(IniFile* config, const std::string& section, const std::vector<OptionRow>& rows,
                           bool withExtras);

    std::string name;
    TextureOnDemand preview;  // the engine's texture cache owns it
};
