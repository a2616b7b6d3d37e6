// The internal-sensors sensor's autopilot output to the Veltrin box: the line
// settings (operation 0) and the joined sentences (operation 1) go to the box
// only while this display is in command and the box is the source; a frame
// with nothing due sends nothing; the three settings come before the base's.
#include "FlightStateIMUTestSupport.h"

#include "util/IniFile.h"

namespace {

class FlightStateIMUAutopilotTest : public FlightStateIMUTest {
protected:
    void setAutopilot(const std::string& key, const std::string& value) {
        context->sensorManager()->getAutopilotConfig()->set("Official SensorFusion", key, value);
    }
    std::vector<FakeFusionState::Op> opsOf(unsigned int operation) const {
        std::vector<FakeFusionState::Op> found;
        for (const auto& op : fakes.fusion->ops)
            if (op.operation == operation) found.push_back(op);
        return found;
    }
    // One frame after every sentence's period has passed.
    void frameWithSentencesDue() {
        fakes.autopilotNow += 10.0;
        sensor->Update();
    }
};

TEST_F(FlightStateIMUAutopilotTest, TheLineSettingsGoToTheBoxWithTheirDefaults) {
    struct LineCase {
        const char* baudRate;  // null: missing
        const char* apDirect;
        uint32_t baud;
        uint8_t direct;
    };
    for (const LineCase& c : {LineCase{nullptr, nullptr, 9600, 0}, LineCase{"19200", "1", 19200, 1},
                              LineCase{" 4800 baud", "2", 4800, 1}, LineCase{"fast", "no", 0, 0}}) {
        SCOPED_TRACE(c.baudRate ? c.baudRate : "(missing)");
        IniFile* file = context->sensorManager()->getAutopilotConfig();
        file->removeSection("Official SensorFusion");
        setAutopilot("primary", "1");
        if (c.baudRate) setAutopilot("baudRate", c.baudRate);
        if (c.apDirect) setAutopilot("apDirect", c.apDirect);
        fakes.fusion->ops.clear();
        make(FlightStateIMU::VELTRIN);
        EXPECT_TRUE(sensor->isPrimary());
        const auto settings = opsOf(0);
        ASSERT_EQ(settings.size(), 1u) << "sent once the box answered";
        const auto* sent = std::get_if<AutopilotBoxSettings>(&settings[0].argument);
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(sent->baudRate, c.baud);
        EXPECT_EQ(sent->direct, c.direct);
    }
}

TEST_F(FlightStateIMUAutopilotTest, TheJoinedSentencesGoToTheBoxAndANothingFrameSendsNothing) {
    setAutopilot("primary", "1");
    make(FlightStateIMU::VELTRIN);
    frameWithSentencesDue();
    const auto texts = opsOf(1);
    ASSERT_EQ(texts.size(), 1u);
    const std::string* text = std::get_if<std::string>(&texts[0].argument);
    ASSERT_NE(text, nullptr);
    ASSERT_FALSE(text->empty());
    // The slots in their order, each sentence with its line end.
    size_t at = 0;
    int found = 0;
    for (const char* name : ASensorWithAutopilot::autopilotPackageNames) {
        const size_t next = text->find(std::string("$") + name, at);
        if (next == std::string::npos) continue;
        EXPECT_GE(next, at) << name;
        at = next;
        ++found;
    }
    EXPECT_GT(found, 0) << *text;
    EXPECT_EQ(text->substr(text->size() - 2), "\r\n");
    for (const std::string& slot : sensor->sentences) EXPECT_TRUE(slot.empty()) << "taken once sent";

    // The same instant again: nothing is due, nothing goes out.
    sensor->Update();
    EXPECT_EQ(opsOf(1).size(), 1u);
    for (const auto& op : fakes.fusion->ops)
        if (const std::string* t = std::get_if<std::string>(&op.argument)) {
            EXPECT_FALSE(t->empty());
        }
}

TEST_F(FlightStateIMUAutopilotTest, NoOtherDisplayOrSourceTalksToTheBox) {
    struct QuietCase {
        const char* why;
        FlightStateIMU::ConfigMode mode;
        const char* primary;
    };
    for (const QuietCase& c : {QuietCase{"not in command", FlightStateIMU::VELTRIN, "0"},
                               QuietCase{"primary missing", FlightStateIMU::VELTRIN, nullptr},
                               QuietCase{"internal sensors", FlightStateIMU::INTERNAL_GNSS_ONLY, "1"},
                               QuietCase{"external receiver", FlightStateIMU::EXT_GNSS_ONLY, "1"}}) {
        SCOPED_TRACE(c.why);
        context->sensorManager()->getAutopilotConfig()->removeSection("Official SensorFusion");
        if (c.primary) setAutopilot("primary", c.primary);
        fakes.fusion->ops.clear();
        fakes.fusion->running = false;
        make(c.mode);
        frameWithSentencesDue();
        frameWithSentencesDue();
        EXPECT_TRUE(fakes.fusion->ops.empty());
    }
}

TEST_F(FlightStateIMUAutopilotTest, SwitchingPrimaryOffStopsTheForwarding) {
    setAutopilot("primary", "1");
    make(FlightStateIMU::VELTRIN);
    frameWithSentencesDue();
    ASSERT_EQ(opsOf(1).size(), 1u);
    setAutopilot("primary", "0");
    sensor->readAutopilotConfig();
    EXPECT_FALSE(sensor->isPrimary());
    fakes.fusion->ops.clear();
    frameWithSentencesDue();
    EXPECT_TRUE(fakes.fusion->ops.empty());
    bool kept = false;
    for (const std::string& slot : sensor->sentences) kept = kept || !slot.empty();
    EXPECT_TRUE(kept) << "the sentences are left to the base";
}

TEST_F(FlightStateIMUAutopilotTest, TheThreeSettingsComeBeforeTheBases) {
    make(FlightStateIMU::VELTRIN);
    const std::wstring code = sensor->getSettingsGUICode();
    const std::wstring own =
        L"primary,This is the \"display in command\" (responsible for setting flightplan and autopilot "
        L"communication),0,BOOLEAN;baudRate,Baudrate to Autopilot,9600,INT;apDirect,Autopilot directly connected "
        L"to Veltrin,0,BOOLEAN;";
    ASSERT_EQ(code.substr(0, own.size()), own);
    EXPECT_EQ(code.substr(own.size()), sensor->ASensorWithAutopilot::getSettingsGUICode());
    EXPECT_NE(code.find(L"GPRMC.enabled", own.size()), std::wstring::npos);
}

}  // namespace
