// The last two distinct positions of one X-Plane traffic slot. The simulator
// sends latitudes and longitudes in separate records, so a position is
// completed one coordinate at a time; the bearing from the older complete
// position to the newer one is the target's track, which the records lack.
#pragma once

class XPlanePositionStack {
public:
    // Marks a coordinate that has not been received.
    static constexpr double kNotSet = 999.0;

    struct Slot {
        double longitude = kNotSet;
        double latitude = kNotSet;
        bool isComplete() const { return longitude != kNotSet && latitude != kNotSet; }
    };

    // A coordinate equal to the current slot's changes nothing; a different
    // one opens the other slot first when the current one is complete.
    void OnNewLongitude(double longitude);
    void OnNewLatitude(double latitude);
    // The true bearing (degrees, 0 to 360) from the other slot to the current
    // one when both are complete; false, out untouched, otherwise.
    bool calculateHeading(double& out) const;

    const Slot& getSlot(int i) const { return slots[i]; }
    int getCurrentIndex() const { return current; }

private:
    void hlp_push();

    Slot slots[2];
    int current = 0;
    // The bearing of the two slots as they stand (every datagram asks again).
    mutable bool bearingKnown = false;
    mutable double bearing = 0.0;
};
