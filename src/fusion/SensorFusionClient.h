// The client of the Veltrin sensor box. The box link is not built yet: a
// client never receives data, so the probe of the box preset always fails
// on its own; tests hand in a client that answered.
#pragma once

class SensorFusionClient {
public:
    virtual ~SensorFusionClient() = default;
    // Whether the box has sent data since the client was made.
    virtual bool hasData() const { return false; }
    void setFallbackSpeed(double knots) { fallbackSpeedKnots = knots; }
    double getFallbackSpeed() const { return fallbackSpeedKnots; }

    // The two keys under which the client posts its overlay messages.
    void* messageKey() { return this; }
    void* secondMessageKey() { return reinterpret_cast<char*>(this) + 1; }

private:
    double fallbackSpeedKnots = 0.0;
};
