#include "panels/instruments/EngineIndicator.h"
#include "panels/instruments/InstrumentColours.h"

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/EngineIndicatorPrivate.h"
#include "sensors/Engine_Data.h"
#include "sensors/manager/SensorManager.h"

#include <IVideoDriver.h>

using namespace irr;

namespace {
using instrument_colours::kBlack;
const video::SColor kCellOutline(255, 64, 64, 64);

Engine_Data* engineRecord(SensorManager* sensors) {
    ISensor* source = sensors ? sensors->getDefaultSensor(ISensorData::ENGINE) : nullptr;
    return source ? dynamic_cast<Engine_Data*>(source->getData(ISensorData::ENGINE)) : nullptr;
}
}  // namespace

EngineIndicator::EngineIndicator(PanelEnvironment& environment, IPanelFactory* factory)
    : GaugePanel(environment, {ISensorData::ENGINE}),
      drawing(std::make_unique<EngineIndicatorPrivate>(environment, driver)) {
    this->factory = factory;
}

EngineIndicator::~EngineIndicator() = default;

void EngineIndicator::render(core::rect<s32> target) {
    Engine_Data* record = engineRecord(sensorManager);
    const bool dataPresent = record && record->size != 0;
    driver->draw2DRectangle(kBlack, target);

    AircraftManager* manager = environment.aircraftManager();
    const int index = manager ? manager->getCurrentAircraftIndex() : -1;
    Aircraft* profile = manager ? manager->getAircraft(index) : nullptr;
    if (index != shownProfileIndex || profile != shownProfile) {
        drawing->clearArcCache();
        shownProfileIndex = index;
        shownProfile = profile;
    }
    if (!profile) return;

    for (size_t k = 0; k < profile->indications.size(); ++k) {
        IEngineSensorIndication& indication = *profile->indications[k];
        if (!indication.isEnabled()) continue;
        const core::rect<s32> cell = EngineIndicatorPrivate::cellRect(target, indication.getGridLocation());
        driver->draw2DRectangleOutline(cell, kCellOutline);
        const double value = dataPresent ? indication.getFilteredValue(record) : 0.0;
        switch (indication.getStyle()) {
        case IEngineSensorIndication::ROUND: drawing->drawRoundIndication(value, indication, static_cast<int>(k), cell); break;
        case IEngineSensorIndication::HORIZONTAL: drawing->drawHorizontalIndication(value, indication, cell); break;
        case IEngineSensorIndication::VERTICAL: drawing->drawVerticalIndication(value, indication, cell); break;
        case IEngineSensorIndication::TEXT: drawing->drawTextIndication(value, indication, cell); break;
        }
    }
    markIfNotLive(target);
}

IPanel* EngineIndicatorFactory::Create() { return new EngineIndicator(panelEnvironment(), this); }
