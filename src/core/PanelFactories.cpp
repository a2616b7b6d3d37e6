#include "core/PanelFactories.h"

#include "core/Context.h"
#include "core/ContextDetailsPageHost.h"
#include "core/ContextMap2DHost.h"
#include "core/ContextMap3DHost.h"
#include "map2d/Map2DFactory.h"
#include "map3d/Map3DFactory.h"
#include "panels/instruments/Altimeter.h"
#include "panels/instruments/AttitudeIndicator.h"
#include "panels/instruments/BatteryPanel.h"
#include "panels/instruments/CheckListPanel.h"
#include "panels/instruments/Compass.h"
#include "panels/instruments/DetailsPanel.h"
#include "panels/instruments/GMeter.h"
#include "panels/instruments/GlideInfoPanel.h"
#include "panels/instruments/GliderPanel.h"
#include "panels/instruments/OneSegmentPanel.h"
#include "panels/instruments/SideViewPanel.h"
#include "panels/instruments/SlipIndicator.h"
#include "panels/instruments/EngineIndicator.h"
#include "panels/instruments/SpeedIndicator.h"
#include "panels/instruments/TurnRateIndicator.h"
#include "panels/instruments/VerticalSpeedIndicator.h"
#include "panels/instruments/WarningLamp.h"
#include "panels/PanelManager.h"

void registerPanelFactories(PanelManager* manager, Context* context) {
    // The positions are part of the stored layout format: append only in this order.
    manager->addPanelFactory(new AttitudeIndicatorFactory(context->panelEnvironment()));       // 0
    manager->addPanelFactory(new TurnRateIndicatorFactory(context->panelEnvironment()));       // 1
    manager->addPanelFactory(new Map2DFactory(context->panelEnvironment(), map2DHostOf(context))); // 2
    manager->addPanelFactory(new Map3DFactory(context->panelEnvironment(), map3DHostOf(context))); // 3
    manager->addPanelFactory(new AltimeterFactory(context->panelEnvironment()));               // 4
    manager->addPanelFactory(new CompassFactory(context->panelEnvironment()));                 // 5
    manager->addPanelFactory(new OneSegmentPanelFactory(context->panelEnvironment()));         // 6
    manager->addPanelFactory(new WarningLampFactory(context->panelEnvironment()));             // 7
    manager->addPanelFactory(new VerticalSpeedIndicatorFactory(context->panelEnvironment()));  // 8
    manager->addPanelFactory(new SpeedIndicatorFactory(context->panelEnvironment()));          // 9
    manager->addPanelFactory(new SlipIndicatorFactory(context->panelEnvironment()));           // 10
    manager->addPanelFactory(new GMeterFactory(context->panelEnvironment()));                  // 11
    manager->addPanelFactory(new BatteryPanelFactory(context->panelEnvironment()));            // 12
    manager->addPanelFactory(new CheckListPanelFactory(context->panelEnvironment()));          // 13
    manager->addPanelFactory(new GliderPanelFactory(context->panelEnvironment()));             // 14
    manager->addPanelFactory(new DetailsPanelFactory(std::make_unique<ContextDetailsPageHost>(*context))); // 15
    manager->addPanelFactory(new SideViewPanelFactory(context->panelEnvironment()));           // 16
    manager->addPanelFactory(new GlideInfoPanelFactory(context->panelEnvironment()));          // 17
    manager->addPanelFactory(new EngineIndicatorFactory(context->panelEnvironment()));         // 18
}
