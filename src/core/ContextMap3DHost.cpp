#include "core/ContextMap3DHost.h"

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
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
    std::optional<VSpeeds> currentVSpeeds() const override {
        AircraftManager* manager = context.aircraftManager();
        const Aircraft* a = manager ? manager->getAircraft(manager->getCurrentAircraftIndex()) : nullptr;
        if (!a) return std::nullopt;
        return VSpeeds{a->Vso, a->Vs, a->Vfe, a->Vno, a->Vne, a->Vsse};
    }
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
