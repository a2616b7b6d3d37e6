#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ChartElementTestSupport.h"
#include "chart/elements/MarkElement.h"
#include "chart/elements/ObstructionElement.h"
#include "chart/elements/POIElement.h"

using namespace charttest;

namespace {

struct Sample {
    const char* what;
    std::function<std::unique_ptr<IChartElement>()> make;  // an element with its defaults
    std::string record;
};

template <class Kind>
std::function<std::unique_ptr<IChartElement>()> maker() {
    return [] { return std::unique_ptr<IChartElement>(new Kind()); };
}

std::vector<Sample> samples() {
    MarkElement mark;
    mark.name = "Field";
    mark.remarks = "Rwy 09/27";
    ObstructionElement obstruction;
    obstruction.msl = 1200;
    obstruction.remarks = "Crane";
    POIElement poi;
    poi.name = "Wien";
    poi.poiType = POIElement::CITY;
    return {
        {"default mark", maker<MarkElement>(), recordOf(MarkElement())},
        {"filled mark", maker<MarkElement>(), recordOf(mark)},
        {"default obstruction", maker<ObstructionElement>(), recordOf(ObstructionElement())},
        {"filled obstruction", maker<ObstructionElement>(), recordOf(obstruction)},
        {"default point of interest", maker<POIElement>(), recordOf(POIElement())},
        {"filled point of interest", maker<POIElement>(), recordOf(poi)},
    };
}

// Offsets of the string counts inside each sample's payload (type number cut off).
std::vector<unsigned> stringCountOffsets(const Sample& s) {
    const std::string what = s.what;
    if (what.find("mark") != std::string::npos) {
        const unsigned nameLength = static_cast<unsigned char>(s.record[20]);
        return {16, 16 + 4 + nameLength};
    }
    if (what.find("obstruction") != std::string::npos) return {27};
    return {1};
}

}  // namespace

TEST(ChartRecords, EveryTruncationOfEveryRecordIsRefused) {
    for (const Sample& s : samples()) {
        const std::string payload = s.record.substr(4);
        for (size_t cut = 0; cut < payload.size(); ++cut) {
            // Only the bytes of the cut record exist: anything read beyond is caught by the sanitizer.
            std::unique_ptr<char[]> exact(new char[cut == 0 ? 1 : cut]);
            std::memcpy(exact.get(), payload.data(), cut);
            std::unique_ptr<IChartElement> element = s.make();
            unsigned offset = 0;
            EXPECT_FALSE(element->readFromBuffer(exact.get(), offset, static_cast<unsigned>(cut)))
                << s.what << " cut to " << cut;
            EXPECT_EQ(offset, 0u) << s.what << " cut to " << cut;
        }
        std::unique_ptr<IChartElement> element = s.make();
        EXPECT_TRUE(readPayload(*element, s.record)) << s.what;
        EXPECT_EQ(recordOf(*element), s.record) << s.what;
    }
}

TEST(ChartRecords, StringCountsRunningPastTheRecordAreRefused) {
    for (const Sample& s : samples()) {
        for (unsigned at : stringCountOffsets(s)) {
            for (uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu, 1000u}) {
                std::string payload = s.record.substr(4);
                payload.replace(at, 4, le32(count));
                std::unique_ptr<IChartElement> element = s.make();
                unsigned offset = 0;
                EXPECT_FALSE(element->readFromBuffer(payload.data(), offset, static_cast<unsigned>(payload.size())))
                    << s.what << " count at " << at << " = " << count;
            }
        }
    }
}

TEST(ChartRecords, ReadingStartsAtTheOffsetAndStopsBehindTheRecord) {
    for (const Sample& s : samples()) {
        const std::string buffer = "pre" + s.record.substr(4) + s.record.substr(4);
        std::unique_ptr<IChartElement> element = s.make();
        unsigned offset = 3;
        ASSERT_TRUE(element->readFromBuffer(buffer.data(), offset, static_cast<unsigned>(buffer.size()))) << s.what;
        EXPECT_EQ(offset, 3 + s.record.size() - 4) << s.what;
        ASSERT_TRUE(element->readFromBuffer(buffer.data(), offset, static_cast<unsigned>(buffer.size()))) << s.what;
        EXPECT_EQ(offset, buffer.size()) << s.what;
        EXPECT_EQ(recordOf(*element), s.record) << s.what;
        unsigned beyond = static_cast<unsigned>(buffer.size()) + 1;
        EXPECT_FALSE(element->readFromBuffer(buffer.data(), beyond, static_cast<unsigned>(buffer.size()))) << s.what;
    }
}
