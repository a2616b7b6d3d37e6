// The internal-sensors sensor's host over the context.
#include "core/Context.h"
#include "core/ContextFlightStateIMUServices.h"
#include "core/ContextSensorManagerHost.h"
#include "core/InternalSensorFusionEnvironment.h"
#include "fusion/sensor/FlightStateIMUHost.h"

namespace {

class ContextFlightStateIMUHost final : public FlightStateIMUHost {
public:
    explicit ContextFlightStateIMUHost(Context* context) : context(context), sensors(context) {}

    PanelEnvironment& panelEnvironment() override { return context->panelEnvironment(); }
    ISensorManagerHost& sensorManagerHost() override { return sensors; }
    InternalSensorFusion::Environment internalSensorFusionEnvironment() override {
        return internalSensorFusionEnvironmentOf(context);
    }

private:
    Context* context;
    ContextSensorManagerHost sensors;
};

}  // namespace

std::unique_ptr<FlightStateIMUHost> flightStateIMUHostOf(Context* context) {
    if (!context) return nullptr;
    return std::make_unique<ContextFlightStateIMUHost>(context);
}

std::unique_ptr<FlightStateIMUFactory> createFlightStateIMUFactory(Context* context) {
    return std::make_unique<FlightStateIMUFactory>(flightStateIMUHostOf(context), flightStateIMUServicesOf(context));
}
