// Base of the sensors that also drive an autopilot. Each frame it builds,
// each at its own send period, the sentences the autopilot reads (see
// AutopilotSentences.h) and hands them to the derived sensor, which sends
// them over its own link. The pilot switches each sentence and sets its
// period in the autopilot settings ("data/autopilotConfig.ini", one section
// per sensor factory). Main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "sensors/links/AutopilotSentences.h"
#include "sensors/manager/ISensor.h"

class ISensorFactory;

// The settings and timing of one sentence slot.
struct AutopilotSentenceSetting {
    bool enabled = true;
    double sendPeriod = 1.0; // seconds between two builds; 0 or less: every frame
    double lastSent = 0.0;   // program time of the last build
};

// What the autopilot output uses of the application: what the sentences are
// built from (whose sensor manager also holds the settings file and opens the
// settings form), the program clock and the program log. Empty members: no
// inputs (void sentences), the program clock, no log.
struct AutopilotEnvironment {
    AutopilotSources sources;
    std::function<double()> secs;
    // One line, without its line end.
    std::function<void(const std::string&)> log;
};

class ASensorWithAutopilot : public ISensor {
public:
    static constexpr int SENTENCE_COUNT = kAutopilotSlotCount;
    // The sentences in slot order; the slot number indexes the arrays below.
    static const std::array<const char*, SENTENCE_COUNT> autopilotPackageNames;
    static const std::array<double, SENTENCE_COUNT> defaultSendPeriods;
    enum Slot {
        GPRMC = SLOT_GPRMC,
        GPRMB = SLOT_GPRMB,
        GPXTE = SLOT_GPXTE,
        GPGGA = SLOT_GPGGA,
        GPAPB = SLOT_GPAPB,
        PGRMZ = SLOT_PGRMZ,
        PGRMH = SLOT_PGRMH
    };
    // Built sentences go to the log once a slot at most this often (seconds),
    // and whenever a slot turns void or live.
    static constexpr double kLogInterval = 60.0;

    // lineEnd ends every sentence; sendPeriod above 0 replaces every slot's
    // default period. Reads this class's settings at once.
    ASensorWithAutopilot(ISensorFactory* factory, std::string lineEnd, double sendPeriod,
                         AutopilotEnvironment environment = AutopilotEnvironment());
    ~ASensorWithAutopilot() override;

    // Sends the texts of `sentences` for the slots it supports over the
    // sensor's link; called once after every updateAutopilotPackages that
    // built at least one slot.
    virtual void handleAutopilotPackages() = 0;
    // Reads the settings of every slot and the course-decimal flag from the
    // sensor factory's section (resetting every slot's timing). The first
    // updateAutopilotPackages calls it again, so a derived override runs.
    virtual void readAutopilotConfig();
    // The settings form's descriptor: Send and send period of each sentence,
    // then the course-decimal flag. A derived sensor may add its own records.
    virtual std::wstring getSettingsGUICode();
    // Opens the settings form through the sensor manager's host and returns
    // at once. Ok re-reads the settings, saves the file, then calls onOk;
    // Cancel calls onCancel. Nothing opens without a host that has forms.
    virtual void editAutopilotSettings(const std::function<void()>& onOk = [] {},
                                       const std::function<void()>& onCancel = [] {});

    // The slots this sensor can send; a derived sensor clears those it cannot.
    std::array<bool, SENTENCE_COUNT> sentenceSupported;
    std::array<AutopilotSentenceSetting, SENTENCE_COUNT> sentenceSettings;
    // The text last built for each slot; empty until the slot is built. A
    // text stays until its slot is built again.
    std::array<std::string, SENTENCE_COUNT> sentences;

protected:
    // Called by the sensor once per Update: builds every supported, enabled
    // slot whose period has passed, in slot order, then hands them over.
    void updateAutopilotPackages();

    // The period a slot has when its settings name none.
    double defaultPeriod(int slot) const;

    ISensorFactory* factory;
    std::string lineEnd;
    double sendPeriod;
    AutopilotEnvironment environment;

private:
    // Whether the default GPS sensor vouches for its fix and the fix has a
    // position and an altitude.
    bool isFixUsable() const;
    void logBuilt(int slot, double now);

    struct LogState {
        bool logged = false;
        bool live = false;
        double at = 0.0;
    };
    std::array<LogState, SENTENCE_COUNT> logStates;
    bool autopilotConfigRead = false;
    // Lets an open settings form tell whether the sensor is still there.
    std::shared_ptr<char> lifeToken = std::make_shared<char>();
};
