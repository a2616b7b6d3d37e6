// Makes NMEA GPS receivers on a serial line. The product registers it
// nowhere yet; its registry place comes after the eight the product fills, so
// that every stored "FactoryIndex" keeps its meaning.
#pragma once

#include "sensors/devices/ASerialReceiverFactory.h"

class ComGPSReceiverFactory : public ASerialReceiverFactory {
public:
    static const char* const name;
    // The receivers' derivatives: one second of samples at ten a second, so
    // that turn rate and vertical speed follow the fixes (a 1 Hz receiver
    // still gives a derivative from each pair of fixes).
    static constexpr double SAMPLE_WINDOW = 1.0;
    static constexpr double SAMPLE_RATE = 10.0;

    // Without a manager there is no settings form.
    explicit ComGPSReceiverFactory(SensorManager* sensorManager = nullptr);

    ISensor* Create() override;
    std::string getName() override { return name; }
};
