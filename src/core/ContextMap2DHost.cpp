#include "core/ContextMap2DHost.h"

#include "core/Context.h"

namespace {

class ContextMap2DHost final : public Map2DHost {
public:
    explicit ContextMap2DHost(Context& context) : context(context) {}

    ExtendedChart* chartStore() const override { return context.chartStore(); }
    ConcurrentImageLoader* imageLoader() const override { return context.imageLoader(); }
    OSMTileUpdater* mapTileUpdater() const override { return context.mapTileUpdater(); }
    MaterialManager* materialManager() const override { return context.materialManager(); }

private:
    Context& context;
};

}  // namespace

std::unique_ptr<Map2DHost> map2DHostOf(Context* context) {
    if (!context) return nullptr;
    return std::make_unique<ContextMap2DHost>(*context);
}
