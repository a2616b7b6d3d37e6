#include "core/ContextMap3DHost.h"

#include "chart/store/ExtendedChart.h"
#include "core/Context.h"
#include "gui/materials/MaterialManager.h"
#include "gui/materials/OGLES2TerrainCB.h"
#include "map2d/Map2DOptionsForm.h"
#include "panels/LayoutEditor.h"

namespace {

class ContextMap3DHost final : public Map3DHost {
public:
    explicit ContextMap3DHost(Context& context) : context(context) {}

    irr::s32 materialType(const std::string& name) const override {
        MaterialManager* materials = context.materialManager();
        return materials ? materials->getMaterialType(name) : irr::video::EMT_SOLID;
    }
    IChartElementSource* chartStore() const override { return context.chartStore(); }
    TerrainShaderCB* terrainShader() const override {
        MaterialManager* materials = context.materialManager();
        return materials ? materials->terrainCB : nullptr;
    }
    void setProfilePreference(int profile) override {
        ::setProfilePreference(context.panelEnvironment(), IPanel::OptimizedSettings(profile));
    }
    bool applyToConfiguration(const LayoutSelectors& selectors, const LayoutEdit& edit, bool reload) override {
        LayoutEditor* editor = context.layoutEditor();
        return editor && editor->applyToConfiguration(selectors, edit, reload);
    }

private:
    Context& context;
};

} // namespace

std::unique_ptr<Map3DHost> map3DHostOf(Context* context) {
    if (!context) return nullptr;
    return std::make_unique<ContextMap3DHost>(*context);
}
