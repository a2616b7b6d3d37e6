// Carries one receiver's fixes forward between fixes: position, altitude and
// ground speed predicted from a smoothed velocity and a fading acceleration.
// The sensor that owns it calls update(true, ...) with every decoded fix and
// update(false, ...) on the other polls, and uses the records when that
// answers true.
//
// Not built yet: it stores nothing and never extrapolates, so an owner
// shows its fixes as they arrive.
#pragma once

class GPS_Data;
class Position_Data;
class GroundSpeed_Data;
class Altitude_Data;

class GPSExtrapolation {
public:
    // With newFix the fix is read and false answered; without, the records
    // (gps always, the others when not null) get the prediction and true is
    // answered, or nothing is written and false answered.
    bool update(bool newFix, GPS_Data* gps, Position_Data* position, GroundSpeed_Data* groundSpeed,
                Altitude_Data* altitude);
};
