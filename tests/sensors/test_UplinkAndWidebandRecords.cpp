#include "SensorTestSupport.h"

#include "sensors/UATUplink_Data.h"
#include "sensors/Wideband_Data.h"
#include "support/DebugOutputOn.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_UplinkAndWidebandRecords {

namespace {

std::string captured(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(UATUplink_Data, FormLayoutInTheFirstBuffer) {
    UATUplink_Data uat;
    const Bytes first = patternBytes(432, 1), second = patternBytes(10, 2);
    uat.packages.emplace_back(first);
    uat.packages.emplace_back(second);
    std::string out;
    Bytes form;
    EXPECT_EQ(captured([&] { form = packed(uat); }), "");
    EXPECT_EQ(form, FormBuilder().u32(2).u32(432).append(first).u32(10).append(second).bytes);
    EXPECT_EQ(form.size(), 454u);
    EXPECT_EQ(uat.getBufferLength(), 1024u);

    UATUplink_Data back;
    ASSERT_TRUE(unpack(back, form));
    ASSERT_EQ(back.packages.size(), 2u);
    EXPECT_EQ(back.packages[0].length(), 432u);
    EXPECT_EQ(back.packages[1].data, second);
}

TEST(UATUplink_Data, BufferGrowth) {
    const struct {
        size_t package;
        uint32_t buffer;
    } cases[] = {{1500, 2048}, {3000, 3008}, {1016, 1024}};
    DebugOutputOn diagnostics;
    for (const auto& c : cases) {
        UATUplink_Data uat;
        uat.packages.emplace_back(Bytes(c.package, 0x55));
        const std::string message = c.buffer == 1024 ? "" : "realloc bufLen: " + std::to_string(c.buffer) + "\n";
        int length = 0;
        EXPECT_EQ(captured([&] { uat.serialize(&length); }), message) << c.package;
        EXPECT_EQ(length, static_cast<int>(c.package + 8));
        EXPECT_EQ(uat.getBufferLength(), c.buffer);
    }
}

TEST(UATUplink_Data, LyingFormsAreRefusedAndLeaveThePackages) {
    const struct {
        const char* name;
        Bytes form;
    } cases[] = {
        {"three claimed, two present", FormBuilder().u32(3).u32(2).u8(1).u8(2).u32(1).u8(3).bytes},
        {"count 1000 in 100 bytes", FormBuilder().u32(1000).fill(96, 0).bytes},
        {"count of 2^32-1", FormBuilder().u32(0xFFFFFFFFu).u32(0).bytes},
        {"package longer than the form", FormBuilder().u32(1).u32(0xFFFFFFF0u).fill(20, 1).bytes},
        {"length field cut", FormBuilder().u32(2).u32(1).u8(9).u8(0).u8(0).bytes},
        {"no count", Bytes{1, 0, 0}},
    };
    for (const auto& c : cases) {
        UATUplink_Data uat;
        uat.packages.emplace_back(Bytes{1, 2, 3});
        EXPECT_FALSE(unpack(uat, c.form)) << c.name;
        ASSERT_EQ(uat.packages.size(), 1u) << c.name;
        EXPECT_EQ(uat.packages[0].data, (Bytes{1, 2, 3})) << c.name;
    }
}

TEST(UATUplink_Data, BytesAfterTheCountedPackagesAreIgnored) {
    UATUplink_Data uat;
    ASSERT_TRUE(unpack(uat, FormBuilder().u32(1).u32(2).u8(7).u8(8).fill(30, 0xEE).bytes));
    ASSERT_EQ(uat.packages.size(), 1u);
    EXPECT_EQ(uat.packages[0].data, (Bytes{7, 8}));
    ASSERT_TRUE(unpack(uat, FormBuilder().u32(0).fill(4, 0xEE).bytes));
    EXPECT_TRUE(uat.packages.empty());
}

TEST(UATUplink_Data, DeletePackages) {
    UATUplink_Data uat;
    uat.packages.emplace_back(Bytes(5, 1));
    uat.deletePackages();
    EXPECT_TRUE(uat.packages.empty());
    EXPECT_EQ(packed(uat), FormBuilder().u32(0).bytes);
}

TEST(Wideband_Data, FormLayoutAndRoundTrip) {
    Wideband_Data wideband;
    wideband.header = 0xCAFE0001u;
    wideband.blocks = {Bytes{1, 2, 3}, Bytes{}, patternBytes(70000, 3)};
    const Bytes form = packed(wideband);
    // A block longer than its 16-bit length field is cut to 65535 bytes.
    const Bytes expected = FormBuilder().u32(0xCAFE0001u).u32(3).u16(3).u8(1).u8(2).u8(3).u16(0).u16(65535)
                               .append(Bytes(wideband.blocks[2].begin(), wideband.blocks[2].begin() + 65535))
                               .bytes;
    EXPECT_EQ(form, expected);

    Wideband_Data back;
    ASSERT_TRUE(unpack(back, form));
    EXPECT_EQ(back.header, 0xCAFE0001u);
    ASSERT_EQ(back.blocks.size(), 3u);
    EXPECT_EQ(back.blocks[0], (Bytes{1, 2, 3}));
    EXPECT_TRUE(back.blocks[1].empty());
    EXPECT_EQ(back.blocks[2].size(), 65535u);
}

TEST(Wideband_Data, LyingFormsAreRefusedAndLeaveTheBlocks) {
    const struct {
        const char* name;
        Bytes form;
    } cases[] = {
        {"count beyond the form", FormBuilder().u32(1).u32(0xFFFFFFFFu).u16(0).bytes},
        {"block beyond the form", FormBuilder().u32(1).u32(1).u16(500).fill(10, 0).bytes},
        {"second block missing", FormBuilder().u32(1).u32(2).u16(1).u8(4).bytes},
        {"no header", Bytes{1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        Wideband_Data wideband;
        wideband.header = 9;
        wideband.blocks = {Bytes{5}};
        EXPECT_FALSE(unpack(wideband, c.form)) << c.name;
        EXPECT_EQ(wideband.header, 9u) << c.name;
        ASSERT_EQ(wideband.blocks.size(), 1u) << c.name;
    }
}

TEST(Wideband_Data, TrailingBytesAreIgnored) {
    Wideband_Data wideband;
    ASSERT_TRUE(unpack(wideband, FormBuilder().u32(4).u32(1).u16(1).u8(6).fill(9, 0xEE).bytes));
    ASSERT_EQ(wideband.blocks.size(), 1u);
    EXPECT_EQ(wideband.blocks[0], Bytes{6});
}

}  // namespace test_UplinkAndWidebandRecords
