// Base of the sensors that can also drive an autopilot: they share the
// sentence set-up and its timing. The sentence slots are held here; their
// builders and the settings page come later, so no slot is built yet.
#pragma once

#include <array>
#include <string>

#include "sensors/manager/ISensor.h"

class ISensorFactory;

// The settings and timing of one sentence slot.
struct AutopilotSentenceSetting {
    bool enabled = true;
    double sendPeriod = 1.0; // seconds between two builds
    double lastSent = 0.0;   // program time of the last build
};

class ASensorWithAutopilot : public ISensor {
public:
    static constexpr int SENTENCE_COUNT = 7;
    // The sentences in slot order; the slot number indexes the arrays below.
    static const std::array<const char*, SENTENCE_COUNT> autopilotPackageNames;
    static const std::array<double, SENTENCE_COUNT> defaultSendPeriods;
    enum Slot { GPRMC = 0, GPRMB, GPXTE, GPGGA, GPAPB, PGRMZ, PGRMH };

    // lineEnd ends every sentence; sendPeriod above 0 replaces every slot's default period.
    ASensorWithAutopilot(ISensorFactory* factory, std::string lineEnd, double sendPeriod);
    ~ASensorWithAutopilot() override {}

    // Sends the sentences that are due; the base calls it from updateAutopilotPackages.
    virtual void handleAutopilotPackages() {}
    // Reads the autopilot set-up; the base calls it once, from the first
    // updateAutopilotPackages (so the derived sensor is complete).
    virtual void readAutopilotConfig() {}

    // The slots this sensor can send; a derived sensor clears those it cannot.
    std::array<bool, SENTENCE_COUNT> sentenceSupported;
    std::array<AutopilotSentenceSetting, SENTENCE_COUNT> sentenceSettings;
    // The text last built for each slot; empty until the slot is built.
    std::array<std::string, SENTENCE_COUNT> sentences;

protected:
    // Called by the sensor once per Update; the first call reads the set-up.
    void updateAutopilotPackages();

    ISensorFactory* factory;
    std::string lineEnd;
    double sendPeriod;

private:
    bool autopilotConfigRead = false;
};
