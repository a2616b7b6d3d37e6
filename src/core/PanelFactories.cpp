#include "core/PanelFactories.h"

#include "map2d/Map2DFactory.h"
#include "panels/instruments/Altimeter.h"
#include "panels/instruments/AttitudeIndicator.h"
#include "panels/instruments/SpeedIndicator.h"
#include "panels/instruments/VerticalSpeedIndicator.h"
#include "panels/PanelManager.h"
#include "panels/PlaceholderPanelFactory.h"

void registerPanelFactories(PanelManager* manager, Context* context) {
    auto placeholder = [&](const char* name) { manager->addPanelFactory(new PlaceholderPanelFactory(context, name)); };
    // The positions are part of the stored layout format: append only in this order.
    manager->addPanelFactory(new AttitudeIndicatorFactory(context));       // 0
    placeholder("TurnCoordinator");                                        // 1
    manager->addPanelFactory(new Map2DFactory(context));                   // 2
    placeholder("3D-Map");                                                 // 3
    manager->addPanelFactory(new AltimeterFactory(context));               // 4
    placeholder("Compass");                                                // 5
    placeholder("OneSegmentPanel");                                        // 6
    placeholder("WarningLamp");                                            // 7
    manager->addPanelFactory(new VerticalSpeedIndicatorFactory(context));  // 8
    manager->addPanelFactory(new SpeedIndicatorFactory(context));          // 9
    placeholder("Slip/Skid Indicator");                                    // 10
    placeholder("G-Meter");                                                // 11
    placeholder("BatteryPanel");                                           // 12
    placeholder("CheckListPanel");                                         // 13
    placeholder("GliderPanel");                                            // 14
    placeholder("Details");                                                // 15
    placeholder("SideViewPanel");                                          // 16
    placeholder("GlideInfoPanel");                                         // 17
    placeholder("EngineIndicator");                                        // 18
}
