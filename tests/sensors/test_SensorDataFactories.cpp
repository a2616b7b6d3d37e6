// Every data type through its factory: type numbers, names, default forms,
// round trips and refusal of short forms.
#include "SampleForms.h"

#include <climits>
#include <cmath>
#include <limits>
#include <set>

#include "sensors/Raw_Data.h"
#include "sensors/Traffic_Data.h"

namespace {

const char* const kNames[ISensorData::TYPE_COUNT] = {
    "GPS", "Attitude", "Heading", "Acceleration", "Position", "Altitude", "GroundSpeed", "VerticalSpeed",
    "TurnRate", "AirSpeed", "InsidePressure", "OutsidePressure", "InsideTemperature", "OutsideTemperature",
    "Raw", "Traffic", "Localizer", "Glideslope", "UAT Uplink", "Angle of Attack", "True and Magnetic Heading",
    "Engine Data", "Wideband Data"};

FormBuilder defaultGpsForm() {
    FormBuilder f;
    f.i32(-1).i32(-1).i32(-1).i32(-1).u32(0).f64(-1.0).f64(-1.0).i32(0).i32(-1).f64(-1.0).i32(1);
    f.f64(-1.0).f64(-1.0).f64(-1.0).i32(0).i32(-1).i32(-1).i32(-1).f64(-1.0).f64(-1.0).f64(-9999.0);
    return f.fill(8, 0);
}

FormBuilder& identity(FormBuilder& f) {
    for (int i = 0; i < 9; ++i) f.f64(i % 4 == 0 ? 1.0 : 0.0);
    return f;
}

Bytes defaultForm(int type) {
    FormBuilder f;
    switch (type) {
    case ISensorData::GPS: return defaultGpsForm().bytes;
    case ISensorData::ATTITUDE: return identity(f).i32(0).u32(0).bytes;
    case ISensorData::ACCELERATION: return f.f64(0).f64(0).f64(0).u32(0).bytes;
    case ISensorData::POSITION: return f.f64(-10.0).f64(-10.0).u32(0).bytes;
    case ISensorData::ALTITUDE: return f.f64(400.0).u32(0).bytes;
    case ISensorData::RAW:
        f.i32(128).append(defaultGpsForm().bytes).i32(0).fill(72 + 4, 0);
        identity(f);
        identity(f);
        return f.f64(0).f64(0).bytes;
    case ISensorData::TRAFFIC: return f.u8(0).bytes;
    case ISensorData::LOCALIZER:
    case ISensorData::GLIDESLOPE: return f.f32(0).f32(0).bytes;
    case ISensorData::UAT_UPLINK: return f.u32(0).bytes;
    case ISensorData::ANGLE_OF_ATTACK: return f.f32(0).f32(1.0f).u32(0).u8(1).bytes;
    case ISensorData::EXTENDED_HEADING:
        return f.f32(std::numeric_limits<float>::quiet_NaN()).f32(std::numeric_limits<float>::quiet_NaN()).u32(0).bytes;
    case ISensorData::ENGINE: return f.bytes;
    case ISensorData::WIDEBAND: return f.u32(0).u32(0).bytes;
    default: return f.f64(0.0).u32(0).bytes; // one-value records; factories start pressure and temperature at 0
    }
}

// Prefixes of a valid form that are themselves valid forms.
bool prefixIsValid(int type, size_t length) {
    if (type == ISensorData::ENGINE) return true;
    if (type == ISensorData::TRAFFIC) return length >= 1 && (length - 1) % 53 == 0;
    return false;
}

} // namespace

TEST(SensorDataFactories, EveryTypeHasItsFactoryNameAndType) {
    const auto factories = createSensorDataFactories();
    ASSERT_EQ(factories.size(), size_t(ISensorData::TYPE_COUNT));
    for (int type = 0; type < ISensorData::TYPE_COUNT; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(factories[type]->getName(), kNames[type]);
        std::unique_ptr<ISensorData> a(factories[type]->Create());
        std::unique_ptr<ISensorData> b(factories[type]->Create());
        ASSERT_NE(a, nullptr);
        EXPECT_NE(a.get(), b.get());
        EXPECT_EQ(a->getType(), type);
    }
}

TEST(SensorDataFactories, CreatedRecordsPackToTheirDefaultForms) {
    for (int type = 0; type < ISensorData::TYPE_COUNT; ++type) {
        SCOPED_TRACE(kNames[type]);
        auto record = createRecord(type);
        EXPECT_EQ(packed(*record), defaultForm(type));
    }
}

TEST(SensorDataFactories, FormsRoundTripByteExact) {
    for (int type = 0; type < ISensorData::TYPE_COUNT; ++type) {
        SCOPED_TRACE(kNames[type]);
        const Bytes form = sampleForm(type, 3);
        auto record = createRecord(type);
        ASSERT_TRUE(unpack(*record, form));
        EXPECT_EQ(packed(*record), form);
        EXPECT_EQ(record->getType(), type); // the form never changes the variant
    }
}

TEST(SensorDataFactories, PackingTwiceGivesTheSamePointerAndBytes) {
    for (int type = 0; type < ISensorData::TYPE_COUNT; ++type) {
        SCOPED_TRACE(kNames[type]);
        auto record = createRecord(type);
        ASSERT_TRUE(unpack(*record, sampleForm(type, 5)));
        int firstLength = 0, secondLength = 0;
        const unsigned char* first = record->serialize(&firstLength);
        const Bytes firstBytes(first, first + firstLength);
        const unsigned char* second = record->serialize(&secondLength);
        EXPECT_EQ(first, second);
        EXPECT_EQ(Bytes(second, second + secondLength), firstBytes);
    }
}

TEST(SensorDataFactories, ShortFormsAreRefusedAndLeaveTheRecordUnchanged) {
    testing::internal::CaptureStdout(); // the readers' error texts
    for (int type = 0; type < ISensorData::TYPE_COUNT; ++type) {
        SCOPED_TRACE(kNames[type]);
        auto record = createRecord(type);
        ASSERT_TRUE(unpack(*record, sampleForm(type, 1)));
        const Bytes before = packed(*record);
        const Bytes other = sampleForm(type, 2);
        for (size_t length = 0; length < other.size(); ++length) {
            if (prefixIsValid(type, length)) continue;
            EXPECT_FALSE(record->deserialize(other.data(), static_cast<int>(length))) << "length " << length;
        }
        EXPECT_FALSE(record->deserialize(other.data(), -1));
        EXPECT_FALSE(record->deserialize(other.data(), INT_MIN));
        if (!other.empty()) {
            EXPECT_FALSE(record->deserialize(nullptr, static_cast<int>(other.size())));
        }
        EXPECT_EQ(packed(*record), before);
    }
    testing::internal::GetCapturedStdout();
}

TEST(SensorDataFactories, FixedFormsIgnoreTrailingBytes) {
    for (int type = 0; type < ISensorData::TYPE_COUNT; ++type) {
        if (kFixedLength[type] == 0) continue;
        SCOPED_TRACE(kNames[type]);
        const Bytes form = sampleForm(type, 9);
        Bytes longer = form;
        longer.insert(longer.end(), 40, 0xEE);
        auto record = createRecord(type);
        ASSERT_TRUE(unpack(*record, longer));
        EXPECT_EQ(packed(*record), form);
    }
}

TEST(SensorDataFactories, RecordsOfOneTypeDoNotShareBuffers) {
    for (int type = 0; type < ISensorData::TYPE_COUNT; ++type) {
        SCOPED_TRACE(kNames[type]);
        auto a = createRecord(type);
        auto b = createRecord(type);
        const Bytes formA = sampleForm(type, 11);
        ASSERT_TRUE(unpack(*a, formA));
        ASSERT_TRUE(unpack(*b, sampleForm(type, 12)));
        int lengthA = 0, lengthB = 0;
        const unsigned char* bytesA = a->serialize(&lengthA);
        b->serialize(&lengthB);
        EXPECT_EQ(Bytes(bytesA, bytesA + lengthA), formA);
    }
}
