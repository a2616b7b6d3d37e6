// The common base of the procedure kinds that come with a set-up: the
// general values every new procedure of the kind gets (turn rate, ground
// speed from the current aircraft's "Vno", tolerances, the altitude and
// course checks), the screen rectangle of the kind's dialogs, the present
// position and altitude for the dialogs, and the element sketch as preview.
#pragma once

#include "navigation/IProcedureFactory.h"

class Context;
class IProcedureManagerHost;
namespace irr {
namespace gui {
class IGUIEnvironment;
}
namespace video {
class IVideoDriver;
}
} // namespace irr

class GeneralProcedureFactory : public IProcedureFactory {
public:
    // The application's kind: the flight plan manager's host (defined by the core).
    explicit GeneralProcedureFactory(Context* context);
    // Without a context; the host is not owned and must outlive the factory.
    explicit GeneralProcedureFactory(IProcedureManagerHost* host);

    void writeGeneralValues(IProcedure* procedure) override;
    void renderPreview(IndicatedProcedure* offer, irr::core::rect<int> rect) override;
    void OnScreenChanged() override { initScreenRelated(); }

    // 2.5 °/s, 120 kt (or the current aircraft's "Vno" when it is 0 or more), 50 ft and 50 ft.
    virtual void setGeneralStandardValues();
    // The default position sensor's position and altitude (feet, truncated);
    // an output without its record keeps its value.
    virtual void fillAltAndPos(double& latitude, double& longitude, int& altitudeFeet);
    // Reads the screen size of the video driver.
    void initScreenRelated();

    Context* context = nullptr;  // not owned; null without an application
    IProcedureManagerHost* host; // not owned
    irr::gui::IGUIEnvironment* environment = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    int screenWidth = 0, screenHeight = 0;
    irr::core::rect<int> screenRect;
    double turnRate = 2.5; // degrees per second
    int groundSpeed = 120; // knots
    int positionToleranceFeet = 50;
    int altitudeToleranceFeet = 50;
};
