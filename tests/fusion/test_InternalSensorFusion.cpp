// The on-device fusion service as its sensor sees it on the main thread: what
// a new service answers, what Update publishes and hands out, the details
// text, and the calibration file it reads at the start and writes at the end.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <filesystem>

#include "FusionServiceRig.h"
#include "util/IniFile.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_InternalSensorFusion {

using Vec = irr::core::vector3d<double>;

namespace {

void expectVec(const Vec& a, const Vec& b, double tolerance, const char* what) {
    EXPECT_NEAR(a.X, b.X, tolerance) << what;
    EXPECT_NEAR(a.Y, b.Y, tolerance) << what;
    EXPECT_NEAR(a.Z, b.Z, tolerance) << what;
}

double fileNumber(const IniFile& file, const std::string& key) { return std::stod(file.get("", key)); }

}  // namespace

TEST(InternalSensorFusion, NewServiceAnswersFromDefaultsAndRefusesOtherTypes) {
    FusionServiceRig rig;
    auto service = rig.make();

    struct Row {
        int type;
        bool delivered;
    };
    // Pressure (10) and temperature (12) are listed but held back while their
    // values say "nothing measured".
    const Row rows[] = {{0, true},   {1, true},   {2, true},   {3, true},   {4, true},   {5, true},
                        {6, true},   {7, true},   {8, true},   {9, false},  {10, false}, {11, false},
                        {12, false}, {13, false}, {14, true},  {15, false}, {16, false}, {17, false},
                        {18, false}, {19, false}, {20, false}, {21, false}, {22, false}};
    for (const Row& row : rows) {
        const auto type = static_cast<ISensorData::Type>(row.type);
        ISensorData* data = service->getData(type);
        EXPECT_EQ(data != nullptr, row.delivered) << "type " << row.type;
        if (data) {
            EXPECT_EQ(data->getType(), row.type) << "the record of its own type";
        }
        EXPECT_EQ(service->isDataTypeSupported(type), row.delivered) << "type " << row.type;
        EXPECT_EQ(service->getWarning(type), ISensor::WRONG) << "type " << row.type;
    }
    for (int outside : {23, 24, 1000, -1})
        EXPECT_EQ(service->getWarning(static_cast<ISensorData::Type>(outside)), ISensor::WRONG) << outside;

    const std::vector<ISensorData::Type> listed = {
        ISensorData::GPS,           ISensorData::ATTITUDE,       ISensorData::HEADING,
        ISensorData::ACCELERATION,  ISensorData::POSITION,       ISensorData::ALTITUDE,
        ISensorData::GROUND_SPEED,  ISensorData::VERTICAL_SPEED, ISensorData::TURN_RATE,
        ISensorData::RAW,           ISensorData::TEMPERATURE_INSIDE, ISensorData::PRESSURE_INSIDE};
    EXPECT_EQ(service->getSupportedDataTypes(), listed);
    EXPECT_EQ(service->getSensorDetails(), "-");
    EXPECT_EQ(service->getCalibrationVersion(), 0);
    EXPECT_EQ(service->getInstallationCalibration(), Vec(0, 0, 0));
    EXPECT_FALSE(service->manualGyroCalibrationDone());
    EXPECT_EQ(service->doGenericOp(1, GenericOpArgument{}), -1);

    // The calibration times start a recovery time in the past.
    InternalSensorFusionTestPeer peer(*service);
    EXPECT_EQ(peer.manualCalibrationTime(), -30);
    EXPECT_EQ(peer.restCalibrationTime(), -30);
    EXPECT_TRUE(peer.fallbackSpeedChanged());
    EXPECT_DOUBLE_EQ(peer.fallbackSpeed(), 90.0);

    // Locks are members: safe before any start, with nothing to wait for.
    service->setFallbackSpeed(70.0);
    EXPECT_DOUBLE_EQ(peer.fallbackSpeed(), 70.0);
    bool g = true, a = true, m = true, gps = true;
    service->checkAvailable(g, a, m, gps);
    EXPECT_FALSE(g || a || m || gps);
    service->joinSensorThread();
}

TEST(InternalSensorFusion, UpdateStartsOnceThenPublishesTheWorkingSet) {
    FusionServiceRig rig;
    auto service = rig.make();
    InternalSensorFusionTestPeer peer(*service);

    std::string text = "untouched";
    int ms = -7;
    bool warning = true;
    EXPECT_FALSE(service->Update(text, ms, warning)) << "the starting call";
    EXPECT_TRUE(service->isThreadStarted());
    EXPECT_FALSE(peer.rawRotationTaken()) << "nothing published yet";

    peer.workData().pressure.value = 987.5;
    peer.workData().temperature.value = 21.0;
    peer.workData().position = Position_Data(11.5, 48.25, 1234);
    peer.workWarnings()[ISensorData::POSITION] = ISensor::GOOD;
    peer.workWarnings()[ISensorData::PRESSURE_INSIDE] = ISensor::MAYBE_WRONG;
    EXPECT_EQ(service->getData(ISensorData::PRESSURE_INSIDE), nullptr) << "not before it is published";

    EXPECT_TRUE(service->Update(text, ms, warning));
    EXPECT_EQ(text, "untouched") << "no message: the references stay";
    EXPECT_EQ(ms, -7);
    EXPECT_TRUE(warning);
    EXPECT_TRUE(peer.rawRotationTaken());
    auto* pressure = static_cast<Pressure_Data*>(service->getData(ISensorData::PRESSURE_INSIDE));
    ASSERT_NE(pressure, nullptr);
    EXPECT_DOUBLE_EQ(pressure->value, 987.5);
    EXPECT_TRUE(service->isDataTypeSupported(ISensorData::PRESSURE_INSIDE));
    EXPECT_TRUE(service->isDataTypeSupported(ISensorData::TEMPERATURE_INSIDE));
    auto* position = static_cast<Position_Data*>(service->getData(ISensorData::POSITION));
    EXPECT_DOUBLE_EQ(position->latitude, 48.25);
    EXPECT_EQ(service->getWarning(ISensorData::POSITION), ISensor::GOOD);
    EXPECT_EQ(service->getWarning(ISensorData::PRESSURE_INSIDE), ISensor::MAYBE_WRONG);
    EXPECT_EQ(service->getWarning(ISensorData::ATTITUDE), ISensor::WRONG);

    // A barometer that stops: the type goes again.
    peer.workData().pressure.value = -300.0;
    EXPECT_TRUE(service->Update(text, ms, warning));
    EXPECT_EQ(service->getData(ISensorData::PRESSURE_INSIDE), nullptr);
    EXPECT_FALSE(service->isDataTypeSupported(ISensorData::PRESSURE_INSIDE));
}

TEST(InternalSensorFusion, AMessageReachesExactlyOneUpdate) {
    FusionServiceRig rig;
    auto service = rig.make();
    ASSERT_FALSE(startService(*service));

    service->issueMsg("GPS lost", true, 3000);
    std::string text;
    int ms = 0;
    bool warning = false;
    EXPECT_TRUE(service->Update(text, ms, warning));
    EXPECT_EQ(text, "GPS lost");
    EXPECT_EQ(ms, 3000);
    EXPECT_TRUE(warning);

    std::string again;
    int againMs = 1;
    bool againWarning = false;
    EXPECT_TRUE(service->Update(again, againMs, againWarning));
    EXPECT_EQ(again, "") << "the message was handed out once";
    EXPECT_EQ(againMs, 1);

    // A newer message replaces one not taken yet.
    service->issueMsg("first", false, 1000);
    service->issueMsg("second", false, 2000);
    EXPECT_TRUE(service->Update(again, againMs, againWarning));
    EXPECT_EQ(again, "second");
    EXPECT_EQ(againMs, 2000);
    EXPECT_FALSE(againWarning);
}

TEST(InternalSensorFusion, DetailsTextFollowsTheThreadsReport) {
    struct Row {
        bool gps, gpsWarning, acc, gyro, mag, pressure, connected;
        const char* text;
    };
    const Row rows[] = {
        {true, true, true, true, true, false, false,
         "CONNECTION FAILURE\nRaw Accelerometer: available\nRaw Gyroscope: available\nRaw Magnetometer: "
         "available\nPressure Sensor: not available\nGPS: available but not reliable\n"},
        {true, false, true, false, true, true, true,
         "Raw Accelerometer: available\nRaw Gyroscope: not available\nRaw Magnetometer: available\nPressure "
         "Sensor: available\nGPS: available and reliable\n"},
        {false, true, false, false, false, false, true,
         "Raw Accelerometer: not available\nRaw Gyroscope: not available\nRaw Magnetometer: not available\n"
         "Pressure Sensor: not available\nGPS: not available\n"},
    };
    FusionServiceRig rig;
    auto service = rig.make();
    for (const Row& r : rows) {
        service->setSensorDetails(r.gps, r.gpsWarning, r.acc, r.gyro, r.mag, r.pressure, r.connected);
        EXPECT_EQ(service->getSensorDetails(), r.text);
    }
}

TEST(InternalSensorFusion, ExternalReceiverIsReadOnlyForTheExternalModes) {
    for (bool external : {false, true}) {
        FusionServiceRig rig;
        rig.home.write("data/extSensorConfig.ini", "btDevice = GPS Mouse\nbtAddress = 00:11:22:33:44:55\nmode = 1\n");
        auto service = rig.make(external);
        service->setSensorDetails(true, false, true, true, true, true, true);
        const std::string details = service->getSensorDetails();
        EXPECT_EQ(details.rfind("external Bluetooth Sensor: GPS Mouse\n", 0) == 0, external) << details;
    }
}

// The calibration file: read at the start into the screen's frame, written
// back at the end in the file's frame, with the keys the service does not own.
TEST(InternalSensorFusion, CalibrationSurvivesARoundTripUnderAScreenRotation) {
    FusionServiceRig rig;
    rig.roll = M_PI / 2;  // a device turned on its side
    rig.home.write("data/calibration.ini",
                   "GyroBias.X = 0.01\nGyroBias.Y = -0.02\nGyroBias.Z = 0.03\nAccLenBias = 0.25\n"
                   "Pitch = 2\nYaw = -3\nRoll = 4.5\nmagCount = 2\n"
                   "mag[0].X = 10\nmag[0].Y = 20\nmag[0].Z = 30\nmag[1].X = -5\nmag[1].Y = 0.5\nmag[1].Z = 40\n"
                   "rateCalibEpochTime = 0\nrestCalibEpochTime = 0\nOwnerNote = kept as it is\n");
    const Vec bias(0.01, -0.02, 0.03);
    const Matrix3x3 R = createRollMatrix(M_PI / 2);
    {
        auto service = rig.make();
        InternalSensorFusionTestPeer peer(*service);
        ASSERT_FALSE(startService(*service));
        expectVec(peer.gyroBias(), R * bias, 1e-12, "the bias in the screen's frame");
        EXPECT_NE(peer.gyroBias().X, bias.X) << "the rotation does change the bias";
        EXPECT_DOUBLE_EQ(peer.accLenBias(), 0.25) << "a length does not turn";
        EXPECT_EQ(service->getInstallationCalibration(), Vec(2, -3, 4.5));
        EXPECT_EQ(peer.storedInstallationAngles(), Vec(2, -3, 4.5));
        ASSERT_EQ(peer.magSamples().size(), 2u);
        expectVec(peer.magSamples()[1], R * Vec(-5, 0.5, 40), 1e-12, "a sample in the screen's frame");

        // The hand-over: installation matrix Yaw × Pitch × Roll, biases pending.
        const double k = 57.29577950560105;
        const Matrix3x3 M = createYawMatrix(-3 / k) * createPitchMatrix(2 / k) * createRollMatrix(4.5 / k);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(peer.calibrationMatrix().m[i], M.m[i], 1e-12);
        EXPECT_TRUE(peer.calibrationMatrixChanged());
        EXPECT_TRUE(peer.calibrationBiasChanged());
        EXPECT_EQ(peer.restCalibrationTime(), -30);
    }
    const IniFile file(rig.calibrationPath());
    EXPECT_NEAR(fileNumber(file, "GyroBias.X"), 0.01, 1e-9);
    EXPECT_NEAR(fileNumber(file, "GyroBias.Y"), -0.02, 1e-9);
    EXPECT_NEAR(fileNumber(file, "GyroBias.Z"), 0.03, 1e-9);
    EXPECT_NEAR(fileNumber(file, "AccLenBias"), 0.25, 1e-12);
    EXPECT_EQ(file.get("", "magCount"), "2");
    EXPECT_NEAR(fileNumber(file, "mag[1].Y"), 0.5, 1e-5);
    EXPECT_NEAR(fileNumber(file, "mag[1].Z"), 40, 1e-5);
    EXPECT_EQ(file.get("", "OwnerNote"), "kept as it is");
    EXPECT_EQ(file.get("", "rateCalibEpochTime"), "0");
    EXPECT_EQ(file.get("", "Roll"), "4.5") << "the angles are the installation screen's to write";
}

TEST(InternalSensorFusion, WithoutAFileTheCalibrationIsZeroAndTheEndWritesIt) {
    FusionServiceRig rig;
    {
        auto service = rig.make();
        InternalSensorFusionTestPeer peer(*service);
        ASSERT_FALSE(startService(*service));
        EXPECT_EQ(peer.gyroBias(), Vec(0, 0, 0));
        EXPECT_EQ(peer.accLenBias(), 0.0);
        EXPECT_TRUE(peer.magSamples().empty());
        EXPECT_EQ(service->getInstallationCalibration(), Vec(0, 0, 0));
        // What the thread learned by the end is what gets stored.
        peer.setGyroBias(Vec(0.001, 0.002, -0.003));
    }
    const IniFile file(rig.calibrationPath());
    EXPECT_NEAR(fileNumber(file, "GyroBias.Z"), -0.003, 1e-12);
    EXPECT_FALSE(file.isAvailable("", "magCount")) << "no samples, no sample keys";
    EXPECT_EQ(rig.logCount(), 0u) << rig.allLog();
}

TEST(InternalSensorFusion, BadNumbersReadAsZeroWithOneLineEach) {
    struct Row {
        const char* key;
        const char* value;
    };
    const Row rows[] = {{"GyroBias.X", "nan"}, {"GyroBias.Y", "inf"}, {"AccLenBias", "1e999"},
                        {"Pitch", "level"},    {"mag[0].Y", "-inf"}};
    for (const Row& row : rows) {
        FusionServiceRig rig;
        rig.home.write("data/calibration.ini", std::string("GyroBias.X = 0.5\nGyroBias.Y = 0.5\nAccLenBias = 0.5\n"
                                                           "Pitch = 0.5\nmagCount = 1\nmag[0].X = 0.5\n"
                                                           "mag[0].Y = 0.5\nmag[0].Z = 0.5\n") +
                                               row.key + " = " + row.value + "\n");
        auto service = rig.make();
        InternalSensorFusionTestPeer peer(*service);
        ASSERT_FALSE(startService(*service));
        const std::string key = row.key;
        const Vec b = peer.gyroBias();
        const Vec s = peer.magSamples().at(0);
        const double read = key == "GyroBias.X"   ? b.X
                            : key == "GyroBias.Y" ? b.Y
                            : key == "AccLenBias" ? peer.accLenBias()
                            : key == "Pitch"      ? service->getInstallationCalibration().X
                                                  : s.Y;
        EXPECT_EQ(read, 0.0) << key << " = " << row.value;
        EXPECT_EQ(rig.logCount(), 1u) << rig.allLog();
        EXPECT_NE(rig.allLog().find(key), std::string::npos) << rig.allLog();
        EXPECT_TRUE(std::isfinite(b.X) && std::isfinite(b.Y) && std::isfinite(b.Z));
    }
}

TEST(InternalSensorFusion, MagnetometerCountIsBounded) {
    struct Row {
        const char* count;  // null: no "magCount" key
        size_t read;
    };
    const Row rows[] = {{nullptr, 0}, {"-4", 0}, {"3", 3}, {"150", 100}};
    for (const Row& row : rows) {
        FusionServiceRig rig;
        std::string text;
        if (row.count) text += std::string("magCount = ") + row.count + "\n";
        for (int i = 0; i < 150; ++i)
            text += "mag[" + std::to_string(i) + "].X = " + std::to_string(i) + "\nmag[" + std::to_string(i) +
                    "].Y = 1\nmag[" + std::to_string(i) + "].Z = 2\n";
        rig.home.write("data/calibration.ini", text);
        {
            auto service = rig.make();
            InternalSensorFusionTestPeer peer(*service);
            ASSERT_FALSE(startService(*service));
            ASSERT_EQ(peer.magSamples().size(), row.read) << (row.count ? row.count : "no count");
            if (row.read) {
                EXPECT_EQ(peer.magSamples().back().X, double(row.read - 1));
            }
        }
        // Without samples the file's sample keys are left alone.
        const IniFile file(rig.calibrationPath());
        EXPECT_EQ(file.get("", "mag[149].X"), "149");
        EXPECT_EQ(file.get("", "magCount"), row.read ? std::to_string(row.read) : (row.count ? row.count : ""));
    }
}

TEST(InternalSensorFusion, UnreadableFileGivesZeroCalibrationAndIsNotOverwritten) {
    FusionServiceRig rig;
    // A folder where the file should be: it cannot be read as a file.
    std::filesystem::create_directories(rig.calibrationPath());
    {
        auto service = rig.make();
        InternalSensorFusionTestPeer peer(*service);
        ASSERT_FALSE(startService(*service));
        EXPECT_EQ(peer.gyroBias(), Vec(0, 0, 0));
        EXPECT_EQ(rig.logCount(), 1u) << rig.allLog();
        EXPECT_NE(rig.allLog().find("cannot be read"), std::string::npos) << rig.allLog();
        peer.setGyroBias(Vec(0.1, 0.1, 0.1));
    }
    EXPECT_TRUE(std::filesystem::is_directory(rig.calibrationPath()));
    EXPECT_EQ(rig.logCount(), 1u) << "the end does not try to save over it: " << rig.allLog();
}

TEST(InternalSensorFusion, NoSaveWithoutTheStartsRead) {
    FusionServiceRig rig;
    const std::string stored = "GyroBias.X = 0.02\nAccLenBias = 0.1\nmagCount = 1\nmag[0].X = 1\n";
    rig.home.write("data/calibration.ini", stored);
    { auto service = rig.make(); }
    EXPECT_EQ(TempDir::read(rig.calibrationPath()), stored) << "zero biases must not replace the stored ones";

    FusionServiceRig fresh;
    { auto service = fresh.make(); }
    EXPECT_FALSE(std::filesystem::exists(fresh.calibrationPath()));
}

TEST(InternalSensorFusion, FailedSaveIsLoggedAndKeepsTheOldFile) {
    FusionServiceRig rig;
    const std::string stored = "GyroBias.X = 0.02\nAccLenBias = 0.1\n";
    rig.home.write("data/calibration.ini", stored);
    auto service = rig.make();
    InternalSensorFusionTestPeer peer(*service);
    ASSERT_FALSE(startService(*service));
    peer.magSamples().assign(50, Vec(1.5, 2.5, 3.5));  // a text longer than the limit below

    // A file size limit below the new text makes the write fail, whoever runs the test.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 64;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    service.reset();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(TempDir::read(rig.calibrationPath()), stored);
    EXPECT_NE(rig.allLog().find("could not be saved"), std::string::npos) << rig.allLog();
}

}  // namespace test_InternalSensorFusion
