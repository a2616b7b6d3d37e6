#include "SensorTestSupport.h"

#include <cmath>

#include "sensors/EngineDecoders.h"
#include "sensors/Engine_Data.h"

namespace {

// A buffer of the accepted layout with a distinct value in every field.
Bytes engineBuffer() {
    FormBuilder f;
    f.u8(0).u8(0).raw<int16_t>(-55).u16(9870).raw<int16_t>(250).u16(10132);
    for (unsigned v : {100, 101, 102, 103, 104}) f.u16(v); // analog 8..12
    f.raw<int16_t>(-123);                                  // outside air temperature
    for (int i = 0; i < 4; ++i) f.raw<int16_t>(int16_t(10 * i + 1)).raw<int16_t>(int16_t(-100 * i - 5));
    for (unsigned v : {0, 2048, 4096, 1000, 4095, 1, 2, 3}) f.u16(v); // analog 0..7
    f.u32(123456).u32(789).u32(0xFFFFFFFFu).u32(42);
    EXPECT_EQ(f.bytes.size(), 70u);
    return f.bytes;
}

std::string captured(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Every decoder on one buffer: true when all of them succeed, false when all fail; mixed results fail the test.
bool allDecodersAccept(const Bytes& buffer) {
    const unsigned char* b = buffer.data();
    const uint16_t n = static_cast<uint16_t>(buffer.size());
    uint32_t u32 = 0;
    uint16_t u16 = 0;
    int16_t i16 = 0;
    double d = 0;
    PitotStaticQuantities q;
    const bool results[] = {getCounterValue(u32, b, n, 0),           getCounterRate(u32, b, n, 1),
                            getRawAnalogValue(u16, b, n, 12),        getAnalogValue(d, b, n, 0, VOLTAGE),
                            getPitotStaticTemp(i16, b, n, 1),        getPitotStaticPressure(u16, b, n, 0),
                            getOAT(i16, b, n),                       getThermocoupleInternalTemp(i16, b, n, 3),
                            getThermocoupleExternalTemp(i16, b, n, 0), getPitotStaticQuantities(q, b, n),
                            getAnalogValueCount(b, n) == 13};
    for (bool r : results) EXPECT_EQ(r, results[0]);
    return results[0];
}

} // namespace

TEST(Engine_Data, FormIsTheBufferItself) {
    Engine_Data engine;
    const Bytes buffer = engineBuffer();
    ASSERT_TRUE(unpack(engine, buffer));
    int length = 0;
    EXPECT_EQ(engine.serialize(&length), engine.data.get());
    EXPECT_EQ(length, 70);
    EXPECT_EQ(packed(engine), buffer);
}

TEST(Engine_Data, SameSizeReusesTheBufferOtherSizesReplaceIt) {
    Engine_Data engine;
    ASSERT_TRUE(unpack(engine, engineBuffer()));
    const unsigned char* first = engine.data.get();
    ASSERT_TRUE(unpack(engine, patternBytes(70, 4)));
    EXPECT_EQ(engine.data.get(), first);
    EXPECT_EQ(packed(engine), patternBytes(70, 4));
    ASSERT_TRUE(unpack(engine, patternBytes(12, 5)));
    EXPECT_EQ(engine.size, 12);
    EXPECT_EQ(packed(engine), patternBytes(12, 5));
    ASSERT_TRUE(unpack(engine, Bytes()));
    EXPECT_EQ(engine.size, 0);
}

TEST(Engine_Data, EveryFormTakenIsARenewalAndNothingElseIs) {
    Engine_Data engine;
    EXPECT_EQ(engine.renewals, 0u);
    ASSERT_TRUE(unpack(engine, engineBuffer()));
    ASSERT_TRUE(unpack(engine, engineBuffer()));  // the same bytes: still a new datagram
    EXPECT_EQ(engine.renewals, 2u);
    ASSERT_TRUE(unpack(engine, Bytes()));
    EXPECT_EQ(engine.renewals, 3u);
    EXPECT_FALSE(unpack(engine, Bytes(65536, 1)));
    engine.reserve(100);
    int length = 0;
    engine.serialize(&length);
    EXPECT_EQ(engine.renewals, 3u);
}

TEST(Engine_Data, FormsBeyondSixteenBitsAreRefused) {
    Engine_Data engine;
    ASSERT_TRUE(unpack(engine, engineBuffer()));
    const Bytes big(65536, 1);
    EXPECT_FALSE(unpack(engine, big));
    EXPECT_EQ(packed(engine), engineBuffer());
    EXPECT_TRUE(engine.deserialize(big.data(), 65535));
    EXPECT_EQ(engine.size, 65535);
}

TEST(Engine_Data, ReserveKeepsSizeAndNeverShrinksBelowIt) {
    Engine_Data engine;
    ASSERT_TRUE(unpack(engine, engineBuffer()));
    engine.reserve(10);
    EXPECT_EQ(engine.size, 70);
    EXPECT_EQ(packed(engine).size(), 70u); // under ASan this would overrun a 10-byte buffer
    engine.reserve(200);
    EXPECT_EQ(engine.size, 70);
    const unsigned char* reserved = engine.data.get();
    ASSERT_TRUE(unpack(engine, engineBuffer()));
    EXPECT_EQ(engine.data.get(), reserved);
}

TEST(EngineDecoders, ValuesOfTheKnownLayout) {
    const Bytes buffer = engineBuffer();
    const unsigned char* b = buffer.data();
    uint32_t u32 = 0;
    uint16_t u16 = 0;
    int16_t i16 = 0;
    struct U32Case { bool (*f)(uint32_t&, const unsigned char*, uint16_t, uint8_t); uint8_t index; uint32_t expected; };
    for (const U32Case& c : {U32Case{getCounterValue, 0, 123456}, U32Case{getCounterRate, 0, 789},
                             U32Case{getCounterValue, 1, 0xFFFFFFFFu}, U32Case{getCounterRate, 1, 42}}) {
        ASSERT_TRUE(c.f(u32, b, 70, c.index));
        EXPECT_EQ(u32, c.expected);
    }
    const uint16_t analog[13] = {0, 2048, 4096, 1000, 4095, 1, 2, 3, 100, 101, 102, 103, 104};
    for (uint8_t channel = 0; channel < 13; ++channel) {
        ASSERT_TRUE(getRawAnalogValue(u16, b, 70, channel));
        EXPECT_EQ(u16, analog[channel]) << int(channel);
    }
    struct I16Case { bool (*f)(int16_t&, const unsigned char*, uint16_t, uint8_t); uint8_t index; int16_t expected; };
    for (const I16Case& c : {I16Case{getPitotStaticTemp, 0, -55}, I16Case{getPitotStaticTemp, 1, 250},
                             I16Case{getThermocoupleInternalTemp, 0, 1}, I16Case{getThermocoupleInternalTemp, 3, 31},
                             I16Case{getThermocoupleExternalTemp, 0, -5},
                             I16Case{getThermocoupleExternalTemp, 3, -305}}) {
        ASSERT_TRUE(c.f(i16, b, 70, c.index));
        EXPECT_EQ(i16, c.expected);
    }
    ASSERT_TRUE(getPitotStaticPressure(u16, b, 70, 0));
    EXPECT_EQ(u16, 9870);
    ASSERT_TRUE(getPitotStaticPressure(u16, b, 70, 1));
    EXPECT_EQ(u16, 10132);
    ASSERT_TRUE(getOAT(i16, b, 70));
    EXPECT_EQ(i16, -123);
    EXPECT_EQ(getAnalogValueCount(b, 70), 13);
}

TEST(EngineDecoders, ChannelsOutOfRangeFailAndLeaveTheResult) {
    const Bytes buffer = engineBuffer();
    const unsigned char* b = buffer.data();
    uint32_t u32 = 7;
    uint16_t u16 = 7;
    int16_t i16 = 7;
    double d = 7;
    EXPECT_FALSE(getCounterValue(u32, b, 70, 2));
    EXPECT_FALSE(getCounterRate(u32, b, 70, 255));
    EXPECT_FALSE(getRawAnalogValue(u16, b, 70, 13));
    EXPECT_FALSE(getAnalogValue(d, b, 70, 13, RESISTANCE));
    EXPECT_FALSE(getPitotStaticTemp(i16, b, 70, 2));
    EXPECT_FALSE(getPitotStaticPressure(u16, b, 70, 2));
    EXPECT_FALSE(getThermocoupleInternalTemp(i16, b, 70, 4));
    EXPECT_FALSE(getThermocoupleExternalTemp(i16, b, 70, 4));
    EXPECT_EQ(u32 + u16 + i16, 21u);
    EXPECT_EQ(d, 7.0);
}

TEST(EngineDecoders, OtherBuffersFailEveryDecoder) {
    Bytes wrongKind = engineBuffer(), wrongRevision = engineBuffer(), longer = engineBuffer();
    wrongKind[0] = 1;
    wrongRevision[1] = 1;
    longer.push_back(0);
    const Bytes shorter(longer.begin(), longer.end() - 2);
    EXPECT_TRUE(allDecodersAccept(engineBuffer()));
    for (const Bytes& buffer : {wrongKind, wrongRevision, longer, shorter, Bytes()}) {
        EXPECT_FALSE(allDecodersAccept(buffer)) << buffer.size();
        EXPECT_EQ(getAnalogValueCount(buffer.data(), static_cast<uint16_t>(buffer.size())), 0);
    }
    EXPECT_EQ(getAnalogValueCount(nullptr, 70), 0);
}

TEST(EngineDecoders, AnalogConversions) {
    const Bytes buffer = engineBuffer();
    const struct {
        uint8_t channel; // raw readings: 0 -> 0, 1 -> 2048, 2 -> 4096, 3 -> 1000
        AnalogType type;
        double expected;
    } cases[] = {
        {0, RESISTANCE, 2035215.0},
        {1, RESISTANCE, 497.0},
        {2, RESISTANCE, 0.0},
        {2, VOLTAGE_FINE, 3.3},
        {3, VOLTAGE_FINE, 0.8056640625},
        {3, VOLTAGE, 0.8056640625 * 3.676056338028169},
        {3, CURRENT, 0.8056640625 / 165.0 * 1000.0},
    };
    for (const auto& c : cases) {
        double value = -1;
        ASSERT_TRUE(getAnalogValue(value, buffer.data(), 70, c.channel, c.type));
        EXPECT_NEAR(value, c.expected, 1e-9) << int(c.channel) << " " << c.type;
    }
}

TEST(EngineDecoders, UnknownAnalogTypeFailsAndPrintsNothing) {
    const Bytes buffer = engineBuffer();
    double value = -1;
    bool ok = true;
    EXPECT_EQ(captured([&] { ok = getAnalogValue(value, buffer.data(), 70, 3, static_cast<AnalogType>(4)); }), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(value, -1.0);
    // The per-frame raw value trace stays out of standard output.
    EXPECT_EQ(captured([&] { getAnalogValue(value, buffer.data(), 70, 3, VOLTAGE); }), "");
}

TEST(EngineDecoders, PitotStaticQuantitiesWhicheverPortHoldsWhich) {
    Bytes buffer = engineBuffer();
    PitotStaticQuantities q;
    ASSERT_TRUE(getPitotStaticQuantities(q, buffer.data(), 70));
    EXPECT_DOUBLE_EQ(q.staticPressure, 987.0);
    EXPECT_DOUBLE_EQ(q.totalPressure, 1013.2);
    EXPECT_DOUBLE_EQ(q.outsideAirTemperature, -12.3);
    std::swap_ranges(buffer.begin() + 4, buffer.begin() + 6, buffer.begin() + 8);
    PitotStaticQuantities swapped;
    ASSERT_TRUE(getPitotStaticQuantities(swapped, buffer.data(), 70));
    EXPECT_DOUBLE_EQ(swapped.staticPressure, 987.0);
    EXPECT_DOUBLE_EQ(swapped.totalPressure, 1013.2);
}
