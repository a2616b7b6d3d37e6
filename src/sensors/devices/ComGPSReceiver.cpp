#include "sensors/devices/ComGPSReceiver.h"

#include "util/timing.h"

namespace {

// The parser's wait for a fix runs on the receiver's clock when a test gives one.
NMEA_Parser::SecondsClock parserClock(const MilliClock& clock) {
    if (!clock) return getSecs;
    return [clock] { return clock() / 1000.0; };
}

} // namespace

ComGPSReceiver::Series::Series(double window, double spacing, bool angle)
    : window(window),
      spacing(spacing),
      angle(angle) {
    start(0.0, 0.0);
}

void ComGPSReceiver::Series::start(double value, double t) {
    // The rates: 25 ms apart at the least, one second of them kept.
    auto* rates = new Samples(0.0, 0.0, nullptr, nullptr, 0.025, 1.0, true, 1.0);
    samples = std::make_unique<Samples>(value, t, nullptr, rates, spacing, window, angle, window);
}

void ComGPSReceiver::Series::take(bool held, double value, double t) {
    if (!held) {
        running = false;
    } else if (!running || t < samples->getNewestTime()) {
        start(value, t);
        running = true;
    } else if (t == samples->getNewestTime()) {
        // A later sentence of the same fix: its value replaces the sample of that time.
        if (samples->popLastSample())
            samples->addSample(value, t);
        else
            start(value, t);
    } else {
        samples->addSample(value, t);
    }
}

uint32_t ComGPSReceiver::Series::rateStamp() const {
    return static_cast<uint32_t>(1000.0 * samples->getDerivativeList()->getNewestTime());
}

ComGPSReceiver::ComGPSReceiver(const std::string& portName, int bufferSize, int timeoutMs, int baudRate,
                               double sampleWindow, double sampleRate, MilliClock clock)
    : ASerialReceiver("ComGPSReceiver at: ", portName, bufferSize, timeoutMs, baudRate, clock),
      parser(NMEA_Parser::TALKER_ANY, PARSER_TIMEOUT_MS, parserClock(clock)),
      lastReceiveMs(this->clock()),
      altitudeSeries(sampleWindow, 1.0 / sampleRate, false),
      trackSeries(sampleWindow, 1.0 / sampleRate, true) {}

bool ComGPSReceiver::Update() {
    const int n = readLine();
    for (int i = 0; i < n; ++i) {
        if (!parser.doStep(static_cast<char>(bytes()[i]))) continue;
        takeFix();
        newData = true;
    }
    return newData;
}

void ComGPSReceiver::takeFix() {
    lastReceiveMs = clock();
    gpsData = parser.getGPSData();
    const uint32_t stamp = gpsData.timeStamp;
    altitudeData = Altitude_Data(gpsData.altitude, stamp);
    headingData = Heading_Data(gpsData.groundTrack, stamp);
    positionData = Position_Data(gpsData.longitude, gpsData.latitude, stamp);
    groundSpeedData = GroundSpeed_Data(gpsData.groundSpeed, stamp);

    // Seconds of the UTC day.
    const double t = stamp / 1000.0;
    const bool timed = gpsData.timeAvailable;
    altitudeSeries.take(timed && gpsData.altitudeAvailable, gpsData.altitude, t);
    trackSeries.take(timed && gpsData.groundTrackAvailable, gpsData.groundTrack, t);
    turnRateData = TurnRate_Data(trackSeries.rate(), trackSeries.rateStamp());
    verticalSpeedData = VerticalSpeed_Data(altitudeSeries.rate(), altitudeSeries.rateStamp());
}

ISensorData* ComGPSReceiver::getData(ISensorData::Type type) {
    switch (type) {
    case ISensorData::GPS: return &gpsData;
    case ISensorData::HEADING: return &headingData;
    case ISensorData::POSITION: return &positionData;
    case ISensorData::ALTITUDE: return &altitudeData;
    case ISensorData::GROUND_SPEED: return &groundSpeedData;
    case ISensorData::VERTICAL_SPEED: return &verticalSpeedData;
    case ISensorData::TURN_RATE: return &turnRateData;
    default: return nullptr;
    }
}

std::vector<ISensorData::Type> ComGPSReceiver::supportedTypes() {
    return {ISensorData::GPS,          ISensorData::HEADING,   ISensorData::ALTITUDE,      ISensorData::POSITION,
            ISensorData::GROUND_SPEED, ISensorData::TURN_RATE, ISensorData::VERTICAL_SPEED};
}

bool ComGPSReceiver::isConnected() const { return isCurrent(lastReceiveMs); }

ISensor::WarningLevel ComGPSReceiver::getWarning(ISensorData::Type type) {
    if (!isConnected()) return WRONG;
    const GPS_Data& g = gpsData;
    const int n = g.satellites;
    const bool noFix = g.fixQuality == 0 || g.status == 0 || g.fixType == 1 || !g.positionAvailable;
    const bool moving = g.groundSpeed >= 10.0;
    bool wrong = false, good = false;
    switch (type) {
    case ISensorData::GPS:
        wrong = noFix || !g.groundTrackAvailable;
        good = n >= 5 && g.fixType >= 3 && moving && g.altitudeAvailable && g.dopAvailable;
        break;
    case ISensorData::HEADING:
    case ISensorData::TURN_RATE:
        wrong = noFix || !g.groundTrackAvailable;
        good = n >= 5 && moving && g.altitudeAvailable;
        break;
    case ISensorData::ALTITUDE:
    case ISensorData::VERTICAL_SPEED:
        wrong = n <= 3 || g.fixType <= 2 || g.fixQuality == 0 || g.status == 0 || !g.positionAvailable ||
                !g.altitudeAvailable;
        good = n >= 5 && moving && g.groundTrackAvailable && g.dopAvailable;
        break;
    case ISensorData::POSITION:
        wrong = noFix;
        good = n >= 4 && g.fixType >= 3 && g.dopAvailable;
        break;
    case ISensorData::GROUND_SPEED:
        wrong = noFix || !g.speedAvailable;
        good = n >= 4 && g.fixType >= 3 && g.dopAvailable;
        break;
    default: return WRONG;
    }
    if (wrong) return WRONG;
    return good ? GOOD : MAYBE_WRONG;
}
