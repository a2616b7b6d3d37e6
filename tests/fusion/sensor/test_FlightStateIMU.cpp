// The internal-sensors sensor on EDT_NULL with a fake fusion service: its
// answers without a service and with one, the box's radio records only where
// the service has none and the radio client only while the box is the
// source, the aircraft's "Vno" against the setting, messages dropped during
// the sensor set-up, the shutdown notice to the box, the missing calibration
// view files, and the order of destruction.
#include "FlightStateIMUTestSupport.h"

#include <ICameraSceneNode.h>
#include <ISceneManager.h>

#include "fusion/BoxClientTestSupport.h"
#include "sensors/Attitude_Data.h"
#include "sensors/LocGs_Data.h"
#include "sensors/Traffic_Data.h"
#include "support/CurrentAircraft.h"

namespace {

Bytes receiverRecord(int radio, ISensorData& record) {
    return Payload(1).u8(static_cast<uint8_t>(radio)).u8(static_cast<uint8_t>(record.getType())).bytes(formOf(record))
        .frame();
}

Bytes radioTable(int count) {
    Payload p(2);
    p.u8(static_cast<uint8_t>(count));
    for (int i = 0; i < count; ++i) p.u64(0);
    for (int i = 0; i < count; ++i) p.u8(0);
    for (int i = 0; i < count; ++i) p.u64(1);
    return p.frame();
}

TEST_F(FlightStateIMUTest, WithoutAServiceNothingIsDeliveredAndEveryFusionTypeIsWrong) {
    struct NoService {
        const char* why;
        FlightStateIMU::ConfigMode mode;
        bool boxAnswers;
    };
    for (const NoService& c : {NoService{"asking", FlightStateIMU::ASK_USER, true},
                               NoService{"box silent", FlightStateIMU::VELTRIN, false}}) {
        SCOPED_TRACE(c.why);
        fakes.boxAnswers = c.boxAnswers;
        FlightStateIMU* s = make(c.mode);
        ASSERT_EQ(s->getSensorFusion(), nullptr);
        EXPECT_EQ(s->getConfigMode(), c.mode) << "a silent box stays the chosen source";
        EXPECT_FALSE(s->Update());
        EXPECT_EQ(s->getName(), "Official SensorFusion");
        EXPECT_EQ(s->getSensorDetails(), "n/A");
        EXPECT_TRUE(s->getSupportedDataTypes().empty());
        EXPECT_TRUE(s->isUsableForAutomaticLogging());
        EXPECT_FALSE(s->OnCalibrate());
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
            SCOPED_TRACE(t);
            const auto type = static_cast<ISensorData::Type>(t);
            EXPECT_EQ(s->getData(type), nullptr);
            EXPECT_FALSE(s->isDataTypeSupported(type));
            EXPECT_TRUE(s->lastTimeUpdated(type));
            EXPECT_EQ(s->getWarning(type), t == 16 || t == 17 || t == 18 ? ISensor::GOOD : ISensor::WRONG);
        }
    }
}

TEST_F(FlightStateIMUTest, WithAServiceItAnswersForTheService) {
    Attitude_Data attitude;
    fakes.fusion->records[ISensorData::ATTITUDE] = &attitude;
    fakes.fusion->supported = {ISensorData::GPS, ISensorData::ATTITUDE};
    fakes.fusion->warning = ISensor::MAYBE_WRONG;
    fakes.fusion->running = false;
    FlightStateIMU* s = make(FlightStateIMU::INTERNAL_AHRS);
    EXPECT_EQ(s->getData(ISensorData::ATTITUDE), &attitude);
    EXPECT_EQ(s->getData(ISensorData::HEADING), nullptr);
    EXPECT_TRUE(s->isDataTypeSupported(ISensorData::ATTITUDE));
    EXPECT_FALSE(s->isDataTypeSupported(ISensorData::HEADING));
    EXPECT_EQ(s->getSupportedDataTypes(), fakes.fusion->supported);
    EXPECT_EQ(s->getWarning(ISensorData::HEADING), ISensor::MAYBE_WRONG);
    EXPECT_EQ(s->getWarning(ISensorData::LOCALIZER), ISensor::GOOD);
    EXPECT_EQ(s->getSensorDetails(), "fake details");
    // Update passes the service's answer on.
    EXPECT_FALSE(s->Update());
    fakes.fusion->gyroCalibrationDone = true;
    fakes.fusion->running = true;
    EXPECT_TRUE(s->Update());
    EXPECT_EQ(fakes.fusion->updates, 2);
}

TEST_F(FlightStateIMUTest, OnlyTheBoxAsSourceHasARadioClient) {
    for (auto mode : {FlightStateIMU::ASK_USER, FlightStateIMU::INTERNAL_AHRS, FlightStateIMU::INTERNAL_GNSS_ONLY,
                      FlightStateIMU::EXT_GNSS_AND_AHRS, FlightStateIMU::EXT_GNSS_ONLY}) {
        SCOPED_TRACE(mode);
        make(mode);
        EXPECT_EQ(sensor->getRadioClient(), nullptr);
        EXPECT_EQ(context->sensorManager()->getActiveRadioManager(), nullptr);
    }
    EXPECT_TRUE(fakes.radioAddresses.empty()) << "no other mode opens a socket";
    EXPECT_TRUE(fakes.probeSpeeds.empty()) << "nor looks for the box";

    // The box: the radio client starts at the configured box and moves to the one that answered.
    make(FlightStateIMU::VELTRIN);
    ASSERT_NE(sensor->getRadioClient(), nullptr);
    EXPECT_EQ(fakes.radioAddresses, std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(sensor->getRadioClient()->getIPAddress(), fakes.answeringBox);
    EXPECT_EQ(context->sensorManager()->getActiveRadioManager(), sensor->getRadioClient());

    // A silent box: the client stays with the configured box.
    sensor.reset();
    fakes.boxAnswers = false;
    make(FlightStateIMU::VELTRIN);
    ASSERT_NE(sensor->getRadioClient(), nullptr);
    EXPECT_EQ(sensor->getRadioClient()->getIPAddress(), "127.0.0.1");
}

TEST_F(FlightStateIMUTest, RadioRecordsServeOnlyTypesTheServiceDoesNotDeliver) {
    Traffic_Data fused;
    fakes.fusion->records[ISensorData::TRAFFIC] = &fused;
    FlightStateIMU* s = make(FlightStateIMU::VELTRIN);
    fakes.radio.link->connect();
    s->Update();  // binds the radio data port
    LocGs_Data localizer(true), glideslope(false);
    Traffic_Data traffic;
    // The records come from the box the client moved to.
    const std::string box = fakes.answeringBox;
    fakes.radio.net->deliver(FakeServices::kRadioDataPort,
                             datagram({radioTable(3), receiverRecord(0, localizer), receiverRecord(1, traffic),
                                       receiverRecord(2, glideslope)}),
                             box);
    s->Update();
    ASSERT_EQ(s->getRadioClient()->getRadioCount(), 3u);
    EXPECT_EQ(s->getData(ISensorData::TRAFFIC), &fused) << "the service's own record comes first";
    ISensorData* radioLocalizer = s->getData(ISensorData::LOCALIZER);
    ASSERT_NE(radioLocalizer, nullptr);
    EXPECT_EQ(radioLocalizer, s->getRadioClient()->getReceiverData(0, 0));
    EXPECT_EQ(s->getData(ISensorData::GLIDESLOPE), s->getRadioClient()->getReceiverData(2, 0));
    EXPECT_EQ(s->getData(ISensorData::UAT_UPLINK), nullptr) << "no radio delivered it";
    EXPECT_EQ(s->getData(ISensorData::ENGINE), nullptr);

    // Without the service's record the radio's traffic shows; once the link is down, nothing.
    fakes.fusion->records.erase(ISensorData::TRAFFIC);
    EXPECT_EQ(s->getData(ISensorData::TRAFFIC), s->getRadioClient()->getReceiverData(1, 0));
    fakes.radio.link->disconnect();
    s->Update();
    EXPECT_EQ(s->getData(ISensorData::TRAFFIC), nullptr) << "rebuilt by every Update";
    EXPECT_EQ(s->getData(ISensorData::LOCALIZER), nullptr);
}

TEST_F(FlightStateIMUTest, TheAircraftsVnoIsKeptButTheServiceMadeNowGetsTheSetting) {
    config.set("S1", "FallbackSpeed", "120");
    // Without a chosen aircraft the setting stands.
    make(FlightStateIMU::INTERNAL_GNSS_ONLY);
    EXPECT_DOUBLE_EQ(sensor->getFallbackSpeed(), 120);

    FixedAircraftManager* aircraft = useFixedAircraftManager(context);
    aircraft->addDefaultProfile()->Vno = 95;
    aircraft->current = 0;
    fakes.internal.clear();
    make(FlightStateIMU::INTERNAL_GNSS_ONLY);
    EXPECT_DOUBLE_EQ(sensor->getFallbackSpeed(), 95);
    ASSERT_EQ(fakes.internal.size(), 1u);
    EXPECT_DOUBLE_EQ(fakes.internal[0].fallbackSpeed, 120);

    make(FlightStateIMU::VELTRIN);
    EXPECT_DOUBLE_EQ(sensor->getFallbackSpeed(), 95);
    EXPECT_EQ(fakes.probeSpeeds, std::vector<double>{120});

    // An index beyond the profiles counts as none.
    aircraft->current = 3;
    make(FlightStateIMU::INTERNAL_GNSS_ONLY);
    EXPECT_DOUBLE_EQ(sensor->getFallbackSpeed(), 120);
}

TEST_F(FlightStateIMUTest, ServiceMessagesDuringTheSensorSetUpAreDropped) {
    fakes.fusion->running = false;
    FlightStateIMU* s = make(FlightStateIMU::INTERNAL_GNSS_ONLY);
    s->OnSetup();
    fakes.fusion->message = "GPS lost";
    fakes.fusion->messageMs = 4000;
    s->Update();
    s->OnSetupExit();
    s->Update();
    EXPECT_TRUE(fakes.messages.empty()) << "not kept for later";

    fakes.fusion->message = "GPS lost";
    fakes.fusion->messageWarning = true;
    s->Update();
    fakes.fusion->message = "GPS found";
    fakes.fusion->messageWarning = false;
    fakes.fusion->messageMs = 2000;
    s->Update();
    s->Update();  // no message: nothing posted
    ASSERT_EQ(fakes.messages.size(), 2u);
    EXPECT_EQ(fakes.messages[0].owner, s);
    EXPECT_EQ(fakes.messages[0].text, "GPS lost");
    EXPECT_EQ(fakes.messages[0].colour, 3);
    EXPECT_EQ(fakes.messages[0].durationMs, 4000);
    EXPECT_EQ(fakes.messages[1].text, "GPS found");
    EXPECT_EQ(fakes.messages[1].colour, 0);
    EXPECT_EQ(fakes.messages[1].durationMs, 2000);
}

TEST_F(FlightStateIMUTest, OnlyTheBoxIsToldOfTheShutdown) {
    make(FlightStateIMU::VELTRIN)->OnShutdown();
    ASSERT_FALSE(fakes.fusion->ops.empty());
    EXPECT_EQ(fakes.fusion->ops.back().operation, 2u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(fakes.fusion->ops.back().argument));

    for (auto mode : {FlightStateIMU::INTERNAL_AHRS, FlightStateIMU::EXT_GNSS_ONLY, FlightStateIMU::ASK_USER}) {
        SCOPED_TRACE(mode);
        fakes.fusion->ops.clear();
        make(mode)->OnShutdown();
        EXPECT_TRUE(fakes.fusion->ops.empty());
    }
    // A silent box has no service to tell.
    fakes.boxAnswers = false;
    make(FlightStateIMU::VELTRIN)->OnShutdown();
    EXPECT_TRUE(fakes.fusion->ops.empty());
}

TEST_F(FlightStateIMUTest, TheSensorDoesWithoutTheCalibrationViewsFiles) {
    // The test's home has no media folder.
    make(FlightStateIMU::INTERNAL_GNSS_ONLY);
    int picture = 0, model = 0;
    for (const std::string& line : fakes.log) {
        if (line.find("media/cockpit.png") != std::string::npos) ++picture;
        if (line.find("media/tablet.b3d") != std::string::npos) ++model;
    }
    EXPECT_EQ(picture, 1);
    EXPECT_EQ(model, 1);
    EXPECT_NE(std::find(fakes.log.begin(), fakes.log.end(), "configMode: 3"), fakes.log.end());
    // The camera of the view is there, and goes with the sensor.
    irr::scene::ISceneManager* scene = device->getSceneManager();
    ASSERT_NE(scene->getActiveCamera(), nullptr);
    sensor.reset();
    EXPECT_EQ(scene->getActiveCamera(), nullptr);
    EXPECT_TRUE(scene->getRootSceneNode()->getChildren().empty());
}

TEST_F(FlightStateIMUTest, TheServiceGoesFirstAndTheRadioClientLast) {
    make(FlightStateIMU::VELTRIN);
    fakes.radio.link->connect();
    size_t sentWhenServiceWent = 0;
    bool radioWasActive = false;
    fakes.fusion->onDelete = [&] {
        std::lock_guard<std::mutex> lock(fakes.radio.link->mutex);
        sentWhenServiceWent = fakes.radio.link->sent.size();
        radioWasActive = context->sensorManager()->getActiveRadioManager() != nullptr;
    };
    const size_t sentBefore = fakes.radio.link->sent.size();
    sensor.reset();
    EXPECT_TRUE(fakes.fusion->deleted);
    EXPECT_EQ(sentWhenServiceWent, sentBefore) << "the radio client had not unregistered yet";
    EXPECT_TRUE(radioWasActive);
    EXPECT_GT(fakes.radio.link->sent.size(), sentBefore) << "the radio client unregistered on its way out";
    EXPECT_EQ(context->sensorManager()->getActiveRadioManager(), nullptr);
}

TEST_F(FlightStateIMUTest, NoPromptWithoutRunningAttitudeOrWithACalibrationDone) {
    struct NoPrompt {
        const char* why;
        FlightStateIMU::ConfigMode mode;
        bool running;
        bool calibrated;
    };
    for (const NoPrompt& c : {NoPrompt{"not running", FlightStateIMU::INTERNAL_AHRS, false, false},
                              NoPrompt{"calibrated", FlightStateIMU::EXT_GNSS_AND_AHRS, true, true},
                              NoPrompt{"no attitude", FlightStateIMU::INTERNAL_GNSS_ONLY, true, false},
                              NoPrompt{"no attitude", FlightStateIMU::EXT_GNSS_ONLY, true, false}}) {
        SCOPED_TRACE(c.why);
        fakes.fusion->running = c.running;
        fakes.fusion->gyroCalibrationDone = c.calibrated;
        make(c.mode);
        sensor->Update();
        EXPECT_FALSE(sensor->wasCalibrationPromptShown());
        EXPECT_TRUE(fakes.fusion->calibrationEvents.empty());
    }
}

}  // namespace
