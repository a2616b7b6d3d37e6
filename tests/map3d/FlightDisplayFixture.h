// The 3D view's flight display overlay drawn alone, as the frame's last step
// draws it, from the fake sensor's records and the frame facts a test sets:
// on the null device into a recording canvas, or on OpenGL onto the screen.
#pragma once

#include "Map3DFixture.h"
#include "RecordingCanvas.h"

#include "navigation/NullProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/MessageOverlay.h"
#include "sensors/AirSpeed_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/GroundSpeed_Data.h"

// A leg of the plan whose guidance values the test sets.
class FixedLeg : public NullProcedure {
public:
    FixedLeg(double bearing, double lengthNM, int eteSeconds) : NullProcedure(nullptr) {
        this->bearing = bearing;
        length = lengthNM;
        ete = eteSeconds;
    }
    Type getType() override { return DIRECT; }
};

template <class Device>
class FlightDisplayTestOn : public Map3DTestOn<Device> {
protected:
    // A panel of the section's keys over the rectangle (x, y, width, height),
    // its frame facts those of level flight at 1000 m with the terrain 300 m below.
    std::unique_ptr<Map3D> overlayPanel(const std::string& keys, irr::core::rect<int> at) {
        std::unique_ptr<Map3D> panel = this->create(keys);
        panel->panelRect[0] = at.UpperLeftCorner.X;
        panel->panelRect[1] = at.UpperLeftCorner.Y;
        panel->panelRect[2] = at.getWidth();
        panel->panelRect[3] = at.getHeight();
        panel->view.getAltitude() = 1000.0;
        panel->frameFacts.indicatedAltitude = 1000.0;
        panel->frameFacts.terrainReferenceHeight = 700.0;
        panel->frameFacts.ladderLength = float(0.32 * at.getHeight());
        return panel;
    }
    void setAirspeed(double knots) {
        auto& a = this->sensor->template record<AirSpeed_Data>(ISensorData::AIR_SPEED);
        a.value = knots;
        a.timeStamp = 1000;
    }
    void setGroundSpeed(double knots) {
        auto& g = this->sensor->template record<GroundSpeed_Data>(ISensorData::GROUND_SPEED);
        g.value = knots;
        g.timeStamp = 1000;
    }
    // Banked by `roll` degrees (right wing down for positive), nose level north.
    void setRoll(double roll) {
        const double a = roll / 57.29577950560105;
        this->sensor->template record<Attitude_Data>(ISensorData::ATTITUDE).matrix =
            Matrix3x3(irr::core::vector3d<double>(std::sin(a), std::cos(a), 0.0), irr::core::vector3d<double>(0, 0, 1));
    }
    void dropRecord(ISensorData::Type type) { this->sensor->records.erase(type); }
    // A leg of the plan, made current.
    void flyLeg(double bearing, double lengthNM, int eteSeconds) {
        this->context->procedureManager()->addProcedure(new FixedLeg(bearing, lengthNM, eteSeconds));
    }
};
