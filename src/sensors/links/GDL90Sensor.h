// The sensor of a GDL90 receiver (standard devices and the Talos and Levil
// vendor devices): reads frames over UDP, a serial line or (Talos) a second
// UDP port and a TCP client, keeps the latest message of each type and turns
// them once per frame into the sensor records. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sensors/links/ASensorWithAutopilot.h"
#include "sensors/links/LinkEnvironment.h"
#include "sensors/gdl90/IGDL90Message.h"
#include "util/ChartPosition.h"

class GDL90CalibrationDialog;
class GDL90Parser;
class ICommunicationEndpoint;
class IPv4TCPSocket;
class IPv4UDPSocket;
class ISensorFactory;
class OwnShipGDL90Message;
class SensorManager;
class TrafficElement;

// Exponential low-pass filter of up to three values; the old value's weight
// falls to a tenth after timeConstant seconds.
class GDL90LowPass {
public:
    explicit GDL90LowPass(double timeConstant);
    double step(double x, double now) { return step3(x, 0.0, 0.0, now)[0]; }
    const double* step3(double x, double y, double z, double now);
    double current() const { return value[0]; }

private:
    double rate;
    double value[3] = {0.0, 0.0, 0.0};
    double time = 0.0;
    bool initialised = false;
};

class GDL90Sensor : public ASensorWithAutopilot {
public:
    enum Flavor { GENERIC = 0, TALOS = 1, LEVIL = 2, PILOTAWARE = 3, UAVIONIX = 4 };

    struct Source {
        uint16_t port = 4000;
        std::string deviceNode;
        int baudRate = 230400;
        bool useSerial = false;
    };

    // What the sensor uses of the application and of the network around it
    // (the environment all link sensors share).
    using Environment = LinkEnvironment;

    // Reading is bounded per frame and endpoint, so a flood cannot hold the frame loop.
    static constexpr unsigned MAX_READS_PER_UPDATE = 64;
    static constexpr unsigned MAX_BYTES_PER_UPDATE = 4 * 65536;
    static constexpr unsigned RECEIVE_BUFFER_SIZE = 65536;
    static constexpr double CONNECTION_TIMEOUT = 2.0;
    static constexpr double TRAFFIC_TIMEOUT = 20.0;

    // A sensor outside the application: Environment::standalone().
    GDL90Sensor(Source source, ISensorFactory* factory, SensorManager* sensorManager, Flavor flavor);
    GDL90Sensor(Source source, ISensorFactory* factory, SensorManager* sensorManager, Flavor flavor,
                Environment environment);
    ~GDL90Sensor() override;
    GDL90Sensor(const GDL90Sensor&) = delete;
    GDL90Sensor& operator=(const GDL90Sensor&) = delete;

    std::string getName() override;
    bool Update() override;
    bool lastTimeUpdated(ISensorData::Type type) override;
    ISensorData* getData(ISensorData::Type type) override;
    bool isDataTypeSupported(ISensorData::Type type) override;
    std::vector<ISensorData::Type> getSupportedDataTypes() override;
    WarningLevel getWarning(ISensorData::Type type) override;
    std::string getSensorDetails() override;
    bool isUsableForAutomaticLogging() const override { return true; }
    // The calibration dialog; true in every case (a message box when no device is connected).
    bool OnCalibrate() override;
    // The dialog is rebuilt for the new screen (after its loop, when it is open).
    void OnScreenChanged() override;
    // Null without a screen or a usable layout.
    GDL90CalibrationDialog* getCalibrationDialog() const { return calibration.get(); }

    // A Levil device takes the flight plan's GPRMB sentence, wrapped into a
    // GDL90 frame, on its UDP port; the other flavors send nothing.
    void handleAutopilotPackages() override;
    // A Levil device: only GPRMB, sent every second; the others keep the base's set-up.
    void readAutopilotConfig() override;
    // Where a Levil device's autopilot frames go ("address:port"); empty without an output.
    std::string getAutopilotTarget() const;

    // Takes ownership of one parsed message.
    void processReceivedGDL90Message(IGDL90Message* message, double now);
    // Rebuilds every record except traffic and UAT uplink from the kept messages.
    void updateDataExceptTrafficAndUAT(double now);
    // The kept message of the type while it is current, else null.
    IGDL90Message* getMsgIfValid(unsigned type, double now);

    // Local address and port of an endpoint slot or of the Talos listener
    // (slot -1); port 0 when there is none.
    std::pair<std::string, uint16_t> getLocalEndpoint(int slot) const;
    uint16_t getLocalPort(int slot) const { return getLocalEndpoint(slot).second; }
    // Key of the connection messages.
    void* connectionMessageKey() { return &connectionMessageOwner; }
    // Why the receiving socket could not be opened; empty when it was.
    const std::wstring& getOpenFailure() const { return openFailure; }
    // Traffic reports dropped because the list was full of nearer targets.
    uint64_t getDroppedTrafficReports() const { return droppedTrafficReports; }
    // Frames with a zero check sequence refused on the current inputs.
    uint64_t getRefusedUncheckedFrames() const;
    // Frames without check sequence held back as the first of their kind on their input.
    uint64_t getHeldUncheckedFrames() const { return heldUnchecked; }

    int altitudeInterpretation = 0; // 0 auto, 1 MSL, 2 WGS84 ellipsoid
    double rollOffset = 0.0;
    double pitchOffset = 0.0;

protected:
    Flavor flavor;
    Environment env;
    SensorManager* sensorManager;
    std::vector<std::unique_ptr<ICommunicationEndpoint>> endpoints;
    std::vector<std::unique_ptr<GDL90Parser>> parsers;
    // Per endpoint slot: how the log names it, and whether its refused
    // frames were logged.
    std::vector<std::string> linkNames;
    std::vector<bool> refusalLogged;
    // Per endpoint slot, what its frames with a zero check sequence have shown.
    // A damaged frame whose sequence reads zero looks like one of a sender
    // that computes none, and a damaged frame repeated over and over stays
    // the same. So such frames are taken only from an input that has shown it
    // computes no check sequence: two different frames of one kind without
    // one, and never a frame with a matching one. Even then the first frame of
    // a kind is held back.
    struct UncheckedLink {
        std::map<uint16_t, uint64_t> lastFrameOfKind;  // kind -> fingerprint of its last message
        bool sendsNoSequences = false;
        bool heldLogged = false;  // the log said why they are held back
    };
    std::vector<UncheckedLink> uncheckedLinks;
    uint64_t heldUnchecked = 0;
    std::unique_ptr<IPv4TCPSocket> talosListener;
    std::unique_ptr<IPv4UDPSocket> autopilotOutput;
    std::unique_ptr<GDL90CalibrationDialog> calibration;
    bool calibrationRebuildPending = false;

private:
    enum YawSource { YAW_NONE, YAW_TRACK, YAW_TRUE, YAW_MAGNETIC };

    void openEndpoints(const Source& source);
    void buildCalibrationDialog();
    // Binds a receiving socket, noting and logging once why it failed.
    template <class Socket>
    bool bindReceiver(Socket& socket, const char* protocol, uint16_t port, bool reusePort);
    // True when another socket (of this program or another) is bound to the
    // port on the bind address.
    template <class Socket>
    bool anotherSocketHolds(uint16_t port) const;
    // Own position for ranking traffic, when one is known.
    std::optional<ChartPosition> ownPositionForTraffic();
    // Finds or makes the target of a key; null when the list is full of nearer ones.
    TrafficElement* trafficTargetFor(uint32_t key, const TrafficElement& report, double now);
    void forgetTraffic(uint32_t key);
    bool readEndpoint(size_t slot, double now);
    // Says in the log, once per input, that it sent frames without check
    // sequence that were refused, and why.
    void logUncheckedRefusal(size_t slot);
    // True when the frame the slot's parser just took unchecked is the first
    // of its kind on that input, or the input has not shown that it computes
    // no check sequence (it is then dropped and counted).
    bool holdsBackUnchecked(size_t slot);
    void acceptTalosClient();
    void storeMessage(IGDL90Message* message, double now);
    void processTraffic(IGDL90Message* message, double now);
    void expireTraffic(double now);

    template <class Record>
    Record* record(ISensorData::Type type) {
        return dynamic_cast<Record*>(records[type].get());
    }
    void setRecord(ISensorData::Type type);
    void degradeRecord(ISensorData::Type type);
    // A current message carries the value but marks it not available (its
    // no-value code, or a value no aircraft can have): the record keeps its
    // last value, but as WRONG, so that no gauge shows it as live.
    void markNoValue(ISensorData::Type type);
    void setOneValue(ISensorData::Type type, double value, uint32_t ms);
    // Sets the one-value record to the value; without one, marks it as having
    // none when a current message said so (`saidNone`), else degrades it.
    void setOrDegrade(ISensorData::Type type, std::optional<double> value, uint32_t ms, bool saidNone);

    // The derivation of updateDataExceptTrafficAndUAT, one function per record in
    // the order it calls them (GDL90SensorDerivation.cpp, GDL90SensorAttitude.cpp).
    struct CurrentMessages;
    struct YawChoice;
    CurrentMessages currentMessages(double now);
    void deriveTalosGps(const CurrentMessages& m);
    // Sets currentRoll and currentPitch; true when the source marked them valid.
    bool deriveRollAndPitch(const CurrentMessages& m);
    // Sets currentYaw from the best of the kept track and headings.
    YawChoice deriveYaw(const CurrentMessages& m);
    YawChoice refreshYawSources(const CurrentMessages& m);
    void refreshYawFromOwnship(const OwnShipGDL90Message& ownship, YawChoice& yaw);
    void deriveAttitude(const CurrentMessages& m, bool attitudeValid, const YawChoice& yaw);
    void deriveHeading(const CurrentMessages& m, const YawChoice& yaw);
    void deriveExtendedHeading(const CurrentMessages& m, const YawChoice& yaw);
    void deriveAcceleration(const CurrentMessages& m);
    void deriveTurnRate(const CurrentMessages& m, const YawChoice& yaw);
    void deriveAirSpeed(const CurrentMessages& m);
    // The filtered climb rate from a new Talos static pressure sample, if one came.
    std::optional<double> staticPressureClimbRate(const CurrentMessages& m);
    void deriveOutsidePressure(const CurrentMessages& m);
    void deriveAltitude(const CurrentMessages& m);
    void deriveOutsideTemperature(const CurrentMessages& m);
    void deriveAngleOfAttack(const CurrentMessages& m);
    // True when a current message gave a position.
    bool derivePosition(const CurrentMessages& m);
    void deriveGroundSpeed(const CurrentMessages& m);
    void deriveVerticalSpeed(const CurrentMessages& m, std::optional<double> pressureClimbRate);
    void deriveInsidePressure(const CurrentMessages& m);
    void deriveLevilGps(const CurrentMessages& m, bool havePosition);

    char connectionMessageOwner = 0;
    std::vector<unsigned char> receiveBuffer;
    bool connected = false;
    bool everReceived = false;
    double lastReceiveTime;
    std::unique_ptr<ISensorData> records[ISensorData::TYPE_COUNT];
    bool updated[ISensorData::TYPE_COUNT] = {};
    WarningLevel warnings[ISensorData::TYPE_COUNT];
    std::unique_ptr<IGDL90Message> latestMessages[IGDL90Message::TYPE_COUNT];
    double messageTimes[IGDL90Message::TYPE_COUNT] = {};
    // Per traffic key: last report time and its place in the ranking by
    // distance, so that a full list gives up its farthest target in log time.
    struct TrafficSeen {
        double lastSeen;
        std::multimap<double, uint32_t>::iterator byRange;
    };
    std::map<uint32_t, TrafficSeen> trafficSeen;
    std::multimap<double, uint32_t> trafficByRange;
    std::optional<ChartPosition> trafficOwnPosition;
    uint64_t droppedTrafficReports = 0;
    std::wstring openFailure;
    std::string deviceDetails;

    double currentRoll = 0.0;
    double currentPitch = 0.0;
    double currentYaw = 0.0;
    float lastMagneticHeading;
    float lastTrueHeading;
    float lastGroundTrack;
    double previousYaw = 0.0;
    double previousYawTime = 0.0;
    float previousStaticPressure = 0.0f;
    double previousStaticPressureTime = 0.0;
    GDL90LowPass headingTurnRateFilter{3.0};
    GDL90LowPass gyroTurnRateFilter{2.0};
    GDL90LowPass verticalSpeedFilter{3.0};
    GDL90LowPass accelerationFilter{2.0};
};
