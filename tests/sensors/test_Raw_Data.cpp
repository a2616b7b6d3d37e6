#include "SensorTestSupport.h"

#include "sensors/RecordText.h"
#include "util/DiagnosticThrottle.h"
#include "sensors/PackedMath.h"
#include "sensors/Raw_Data.h"

namespace {

Raw_Data sampleBatch() {
    Raw_Data raw;
    raw.gps.latitude = 48.1;
    raw.gps.positionAvailable = 1;
    raw.nmea = "ABC";
    raw.acc.set(0.5, -9.81, 1e-07);
    raw.gyr.set(1, 2, 3);
    raw.mag.set(-4, 5, -6);
    raw.accAvail = 1;
    raw.magAvail = 1;
    raw.gpsAvail = 1;
    raw.m = Matrix3x3(0, 1, 0, -1, 0, 0, 0, 0, 1);
    raw.delta = Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    raw.deltaT0 = 1.5;
    raw.deltaT1 = 2.25;
    return raw;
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

TEST(Raw_Data, FormLayout) {
    Raw_Data raw = sampleBatch();
    const Bytes expected = FormBuilder()
                               .i32(128).append(packed(raw.gps))
                               .i32(3).text("ABC")
                               .f64(0.5).f64(-9.81).f64(1e-07).f64(1).f64(2).f64(3).f64(-4).f64(5).f64(-6)
                               .u8(1).u8(0).u8(1).u8(1)
                               .f64(0).f64(1).f64(0).f64(-1).f64(0).f64(0).f64(0).f64(0).f64(1)
                               .f64(1).f64(2).f64(3).f64(4).f64(5).f64(6).f64(7).f64(8).f64(9)
                               .f64(1.5).f64(2.25)
                               .bytes;
    ASSERT_EQ(expected.size(), 375u);
    EXPECT_EQ(packed(raw), expected);

    Raw_Data back;
    ASSERT_TRUE(unpack(back, expected));
    EXPECT_EQ(back.nmea, "ABC");
    EXPECT_EQ(back.gps.latitude, 48.1);
    EXPECT_EQ(back.mag.Z, -6.0);
    EXPECT_EQ(back.delta.m[5], 6.0);
    EXPECT_EQ(back.deltaT1, 2.25);
}

TEST(Raw_Data, BufferGrowsToExactlyTheFormAndIsReused) {
    Raw_Data raw;
    EXPECT_EQ(raw.getBufferSize(), 1024);
    raw.nmea.assign(700, 'x');
    int length = 0;
    const unsigned char* grown = raw.serialize(&length);
    EXPECT_EQ(length, 1072);
    EXPECT_EQ(raw.getBufferSize(), 1072);
    raw.nmea.clear();
    EXPECT_EQ(raw.serialize(&length), grown);
    EXPECT_EQ(length, 372);
    EXPECT_EQ(raw.getBufferSize(), 1072);

    unsigned char* replaced = raw.reAllocate(2000);
    EXPECT_EQ(raw.getBufferSize(), 2000);
    EXPECT_EQ(raw.serialize(&length), replaced);
}

TEST(Raw_Data, CopiesOwnTheirBuffers) {
    Raw_Data source = sampleBatch();
    source.reAllocate(1500);
    Raw_Data copy(source);
    EXPECT_EQ(copy.getBufferSize(), 1500);
    EXPECT_EQ(packed(copy), packed(source));
    int length = 0;
    EXPECT_NE(copy.serialize(&length), source.serialize(&length));

    Raw_Data assigned;
    assigned = source;
    EXPECT_EQ(assigned.getBufferSize(), 1500);
    EXPECT_EQ(packed(assigned), packed(source));
    EXPECT_NE(assigned.serialize(&length), source.serialize(&length));

    Raw_Data& self = assigned;
    assigned = self;
    EXPECT_EQ(packed(assigned), packed(source));
}

TEST(Raw_Data, LengthErrorsLeaveTheRecordUnchanged) {
    const Bytes valid = packed(*std::unique_ptr<Raw_Data>(new Raw_Data(sampleBatch())));
    const Bytes tail(236, 0);
    const struct {
        const char* name;
        Bytes form;
        int length; // -1: the form's own length
        std::string message;
    } cases[] = {
        {"gps length beyond the given length", FormBuilder().i32(200).fill(196, 0).bytes, 150,
         "Length error len: 150 length: 200\n"},
        {"negative gps length", FormBuilder().i32(-5).fill(400, 0).bytes, -1, "Length error len: 404 length: -5\n"},
        {"gps part shorter than a fix", FormBuilder().i32(100).fill(400, 0).bytes, -1,
         "Length error len: 404 length: 100\n"},
        {"no room for the text length", FormBuilder().i32(128).fill(128, 0).bytes, -1,
         "Length error len: 132 length: 136\n"},
        {"text beyond the form", FormBuilder().i32(128).fill(128, 0).i32(0x7FFFFFFF).append(tail).bytes, -1,
         "Length error len: 372 length: 2147484019\n"},
        {"tail cut short", Bytes(valid.begin(), valid.end() - 1), -1, "Length error len: 374 length: 375\n"},
        {"too short for the gps length", Bytes(3, 0), -1, "Length error len: 3 length: 4\n"},
    };
    for (const auto& c : cases) {
        Raw_Data raw = sampleBatch();
        const Bytes before = packed(raw);
        const int length = c.length < 0 ? static_cast<int>(c.form.size()) : c.length;
        bool accepted = true;
        EXPECT_EQ(captured([&] { accepted = raw.deserialize(c.form.data(), length); }), c.message) << c.name;
        EXPECT_FALSE(accepted) << c.name;
        EXPECT_EQ(packed(raw), before) << c.name;
    }
}

TEST(Raw_Data, NegativeTextLengthReadsAsEmptyText) {
    Raw_Data defaults;
    Bytes form = FormBuilder().i32(128).append(packed(defaults.gps)).i32(-3).bytes;
    Raw_Data filled = sampleBatch();
    const Bytes filledForm = packed(filled);
    form.insert(form.end(), filledForm.end() - 236, filledForm.end());
    ASSERT_EQ(form.size(), 372u);

    Raw_Data raw = sampleBatch();
    ASSERT_TRUE(unpack(raw, form));
    EXPECT_EQ(raw.nmea, "");
    EXPECT_EQ(raw.deltaT1, 2.25);
}

TEST(Raw_Data, LongerGpsPartIsSkippedAndPackedBackAsAFix) {
    Raw_Data source = sampleBatch();
    const Bytes form = packed(source);
    FormBuilder widened;
    widened.i32(130).append(Bytes(form.begin() + 4, form.begin() + 132)).u8(0xEE).u8(0xEE);
    widened.append(Bytes(form.begin() + 132, form.end()));
    Raw_Data raw;
    ASSERT_TRUE(unpack(raw, widened.bytes));
    EXPECT_EQ(packed(raw), form);
}

TEST(Raw_Data, VectorAndMatrixHelpersAdvanceTheOffset) {
    unsigned char buffer[96 + 24] = {};
    int offset = 0;
    writeVector(irr::core::vector3d<double>(1, 2, 3), buffer, offset);
    EXPECT_EQ(offset, 24);
    writeMatrix(Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9), buffer, offset);
    EXPECT_EQ(offset, 96);
    EXPECT_EQ(Bytes(buffer, buffer + 96), FormBuilder().f64(1).f64(2).f64(3).f64(1).f64(2).f64(3).f64(4).f64(5)
                                              .f64(6).f64(7).f64(8).f64(9).bytes);
    offset = 0;
    irr::core::vector3d<double> v;
    Matrix3x3 m;
    readVector(v, buffer, offset);
    readMatrix(m, buffer, offset);
    EXPECT_EQ(offset, 96);
    EXPECT_EQ(v, irr::core::vector3d<double>(1, 2, 3));
    EXPECT_EQ(m.m[8], 9.0);
}

TEST(Raw_Data, Description) {
    const Raw_Data raw = sampleBatch();
    const std::string expected = "acc: 0.5, -9.81, 1e-07\n"
                                 "gyr: 1, 2, 3\n"
                                 "mag: -4, 5, -6\n"
                                 "accAvail: 1,  gyrAvail: 0,  magAvail: 1\n"
                                 "m: \n"
                                 "/0, 1, 0\\\n"
                                 "|-1, 0, 0|\n"
                                 "\\0, 0, 1/\n"
                                 "delta: \n"
                                 "/1, 2, 3\\\n"
                                 "|4, 5, 6|\n"
                                 "\\7, 8, 9/\n"
                                 "deltaT0: 1.5 deltaT1: 2.25";
    EXPECT_EQ(raw.toString(), expected);
    EXPECT_EQ(printed(raw), expected + "\n");
}

// A flood of damaged records costs five lines a second, not one per record.
TEST(Raw_Data, RefusedFormsAreReportedAtTheRateOfBadInput) {
    const std::string out = captured([] {
        for (int i = 0; i < 100; ++i) {
            Raw_Data raw;
            EXPECT_FALSE(raw.deserialize(Bytes(3, 0).data(), 3));
        }
    });
    size_t lines = 0;
    for (char c : out) lines += c == '\n';
    // Five in the window; should the clock's second turn midway, five more
    // and the count of those held back.
    EXPECT_GE(lines, 5u) << out;
    EXPECT_LE(lines, 11u) << out;
}
