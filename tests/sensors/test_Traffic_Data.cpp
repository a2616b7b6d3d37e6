#include "SensorTestSupport.h"

#include "sensors/RecordText.h"
#include "util/DiagnosticThrottle.h"
#include "sensors/Traffic_Data.h"
#include "util/utf8.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_Traffic_Data {

namespace {

TrafficElement* addTarget(Traffic_Data& traffic, uint32_t address, const std::string& name = "") {
    std::unique_ptr<TrafficElement>& slot = traffic.traffic[address];
    slot.reset(new TrafficElement());
    slot->icaoAddress = address;
    slot->name = name;
    return slot.get();
}

// One block; the call sign is padded with 0 bytes to its 9-byte field.
Bytes block(uint32_t address, int32_t altitude, const std::string& name) {
    std::string field = name;
    field.resize(9, '\0');
    return FormBuilder().u32(address).f64(11.5).f64(48.25).i32(altitude).i32(95).i32(-200).i32(7000).i32(8)
        .f32(271.5f).text(field).bytes;
}

// Each action's refusals start a fresh window of their rate limit.
std::string captured(const std::function<void()>& action) {
    refusedFormThrottle().reset();
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(Traffic_Data, BlockLayout) {
    Traffic_Data traffic;
    traffic.version = 4;
    TrafficElement* target = addTarget(traffic, 0x3C4A6F, std::string("D-EA\0BC", 7));
    target->longitude = 11.5;
    target->latitude = 48.25;
    target->altitude = 3500;
    target->velocity = 95;
    target->climbRate = -200;
    target->squawk = 7000;
    target->capabilityIndex = 8;
    target->track = 271.5f;
    const Bytes expected = FormBuilder()
                               .u8(4).u32(0x3C4A6F).f64(11.5).f64(48.25).i32(3500).i32(95).i32(-200).i32(7000)
                               .i32(8).f32(271.5f).text(std::string("D-EA\0BC\0\0", 9))
                               .bytes;
    EXPECT_EQ(packed(traffic), expected);
}

TEST(Traffic_Data, TargetsArePackedInAscendingAddressOrder) {
    Traffic_Data traffic;
    for (uint32_t address : {300u, 7u, 4000u}) addTarget(traffic, address);
    const Bytes form = packed(traffic);
    ASSERT_EQ(form.size(), 1u + 3 * 53);
    for (int i = 0; i < 3; ++i) {
        const uint32_t expected[] = {7, 300, 4000};
        EXPECT_EQ(Bytes(form.begin() + 1 + 53 * i, form.begin() + 5 + 53 * i), FormBuilder().u32(expected[i]).bytes);
    }
}

TEST(Traffic_Data, BufferDoublesWhenTheTwentiethBlockDoesNotFit) {
    Traffic_Data traffic;
    for (uint32_t address = 1; address <= 19; ++address) addTarget(traffic, address);
    int length = 0;
    traffic.serialize(&length);
    EXPECT_EQ(length, 1008);
    EXPECT_EQ(traffic.getBufferCapacity(), 1024);
    addTarget(traffic, 20);
    const Bytes form = packed(traffic);
    EXPECT_EQ(form.size(), 1061u);
    EXPECT_EQ(traffic.getBufferCapacity(), 2048);
    Traffic_Data back;
    ASSERT_TRUE(unpack(back, form));
    EXPECT_EQ(back.traffic.size(), 20u);
    EXPECT_EQ(packed(back), form);
}

TEST(Traffic_Data, CallSigns) {
    const struct {
        std::string name, packedField, readBack;
    } cases[] = {
        {"DEXYZ1", std::string("DEXYZ1\0\0\0", 9), "DEXYZ1"},
        {"D0ABC", std::string("D0ABC\0\0\0\0", 9), "D0ABC"},
        {"NINECHARS", "NINECHARS", "NINECHARS"},
        {"TWELVECHARS!", "TWELVECHA", "TWELVECHA"},
        {"", std::string(9, '\0'), ""},
    };
    for (const auto& c : cases) {
        Traffic_Data traffic;
        addTarget(traffic, 1, c.name);
        const Bytes form = packed(traffic);
        EXPECT_EQ(std::string(form.begin() + 45, form.end()), c.packedField) << c.name;
        Traffic_Data back;
        ASSERT_TRUE(unpack(back, form));
        EXPECT_EQ(back.traffic.at(1)->name, c.readBack) << c.name;
    }
}

TEST(Traffic_Data, CallSignCutInsideAUtf8CharacterStillConverts) {
    Traffic_Data traffic;
    addTarget(traffic, 1, "\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96"); // ÄÖÜÄÖ, 10 bytes
    Traffic_Data back;
    ASSERT_TRUE(unpack(back, packed(traffic)));
    const std::string& name = back.traffic.at(1)->name;
    EXPECT_EQ(name, "\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3");
    EXPECT_EQ(convertUtf8ToWString(name), L"\u00c4\u00d6\u00dc\u00c4?");
}

TEST(Traffic_Data, LaterBlockWithTheSameAddressReplacesTheEarlier) {
    const Bytes form = FormBuilder().u8(1).append(block(5, 1000, "FIRST")).append(block(5, 2000, "SECOND"))
                           .bytes;
    Traffic_Data traffic;
    ASSERT_TRUE(unpack(traffic, form));
    ASSERT_EQ(traffic.traffic.size(), 1u);
    EXPECT_EQ(traffic.traffic.at(5)->altitude, 2000);
    EXPECT_EQ(traffic.traffic.at(5)->name, "SECOND");
    EXPECT_EQ(traffic.version, 1);
}

TEST(Traffic_Data, VersionOnlyFormGivesNoTargets) {
    Traffic_Data traffic;
    addTarget(traffic, 9);
    ASSERT_TRUE(unpack(traffic, Bytes{7}));
    EXPECT_TRUE(traffic.traffic.empty());
    EXPECT_EQ(traffic.version, 7);
}

TEST(Traffic_Data, TruncatedOrEmptyFormsAreRefusedWhole) {
    const Bytes whole = FormBuilder().u8(2).append(block(1, 100, "A")).append(block(2, 200, "B"))
                            .bytes;
    for (size_t cut : {size_t(20), size_t(52), size_t(106)}) {
        Traffic_Data traffic;
        addTarget(traffic, 9, "KEEP");
        const Bytes form(whole.begin(), whole.end() - static_cast<long>(cut));
        bool accepted = true;
        EXPECT_EQ(captured([&] { accepted = unpack(traffic, form); }), cut == 106 ? "" : "Error: Wrong traffic format.\n");
        if (cut == 106) continue; // a version byte alone is a valid form
        EXPECT_FALSE(accepted);
        ASSERT_EQ(traffic.traffic.size(), 1u);
        EXPECT_EQ(traffic.traffic.at(9)->name, "KEEP");
        EXPECT_EQ(traffic.version, 0);
    }
    Traffic_Data traffic;
    addTarget(traffic, 9);
    EXPECT_EQ(captured([&] { EXPECT_FALSE(traffic.deserialize(whole.data(), 0)); }), "Error: Wrong traffic format.\n");
    EXPECT_EQ(traffic.traffic.size(), 1u);
}

TEST(Traffic_Data, DeleteTrafficKeepsVersion) {
    Traffic_Data traffic;
    traffic.version = 3;
    addTarget(traffic, 1);
    addTarget(traffic, 2);
    traffic.deleteTraffic();
    EXPECT_TRUE(traffic.traffic.empty());
    EXPECT_EQ(packed(traffic), Bytes{3});
}

TEST(TrafficElement, ReaderUsesOneBlockOrRefusesAShortOne) {
    const Bytes form = block(77, 4500, "CALLSIGN1");
    Bytes longer = form;
    longer.push_back(0xAB);
    TrafficElement target;
    EXPECT_EQ(target.deserialize(0, longer.data(), static_cast<int>(longer.size())), 53);
    EXPECT_EQ(target.icaoAddress, 77u);
    EXPECT_EQ(target.altitude, 4500);
    EXPECT_EQ(target.capabilityIndex, 8);
    EXPECT_EQ(target.track, 271.5f);
    EXPECT_EQ(target.name, "CALLSIGN1");

    TrafficElement untouched;
    int used = 0;
    EXPECT_EQ(captured([&] { used = untouched.deserialize(0, form.data(), 52); }), "Error: Wrong traffic format.\n");
    EXPECT_EQ(used, 52);
    EXPECT_EQ(untouched.icaoAddress, 0u);
    EXPECT_EQ(untouched.altitude, TrafficElement::invalidInt);
    captured([&] { used = untouched.deserialize(0, form.data(), -4); });
    EXPECT_EQ(used, 0);
}

TEST(TrafficElement, PositionNeedsBothCoordinates) {
    TrafficElement target;
    EXPECT_FALSE(target.hasPosition());
    target.longitude = 11.0;
    EXPECT_FALSE(target.hasPosition());
    target.latitude = 48.0;
    EXPECT_TRUE(target.hasPosition());
    target.latitude = -360.0 + 1e-9;
    EXPECT_FALSE(target.hasPosition());
    target.latitude = -359.9;
    EXPECT_TRUE(target.hasPosition());
}

}  // namespace test_Traffic_Data
