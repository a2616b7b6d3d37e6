// The frequency each airport of the real-data fixture names in its texts
// (tests/chart/elements/data), checked against the rule "best rank, then
// shortest name, then table order" worked out per entry, and counted by rank
// with a few examples printed for a person to judge.
#include "GroundFeatures.h"

#include "chart/elements/AirportElement.h"
#include "chart/render/AirportRenderer.h"
#include "util/StringHelpers.h"

#include <gtest/gtest.h>

#include <iostream>
#include <iterator>
#include <tuple>

namespace {


// The entry's own rank: the first word of the priority table it holds (8: none).
int rankOf(const std::string& frequencyName, const AirportElement& airport) {
    const std::string n = convertStringToUpper(frequencyName);
    for (int rank = 0; rank < 8; ++rank) {
        if (std::string(frequencyPriority[rank]) != "NAME") {
            if (AirportRenderer::isWordInside(n, frequencyPriority[rank])) return rank;
            continue;
        }
        for (const std::string& own : {airport.name, airport.ident}) {
            const std::string o = convertStringToUpper(own);
            if (!o.empty() && (AirportRenderer::isWordInside(n, o) || AirportRenderer::isWordInside(o, n))) return rank;
        }
    }
    return 8;
}

TEST(AirportFixtureFrequencies, EveryAirportNamesItsBestEntryCountedByRank) {
    auto airports = rendertest::fixtureElementsOfKind<AirportElement>(IChartElement::AIRPORT);
    ASSERT_EQ(airports.size(), 79u);
    std::map<int, int> byRank;
    std::map<int, std::vector<std::string>> examples;
    int withoutFrequencies = 0;
    for (const auto& a : airports) {
        if (a->frequencies.empty()) {
            ++withoutFrequencies;
            continue;
        }
        auto chosen = AirportRenderer::findBestFrequencyForIndication(a.get());
        auto key = [&](FrequencyMap::const_iterator e) {
            return std::make_tuple(rankOf(e->first, *a), e->first.size(), std::distance(a->frequencies.cbegin(), e));
        };
        for (auto e = a->frequencies.cbegin(); e != a->frequencies.cend(); ++e)
            EXPECT_LE(key(chosen), key(e)) << a->ident << ": " << chosen->first << " over " << e->first;
        const int rank = rankOf(chosen->first, *a);
        ++byRank[rank];
        if (examples[rank].size() < 4) {
            std::string all;
            for (const auto& e : a->frequencies) all += (all.empty() ? "" : " | ") + e.first;
            examples[rank].push_back(a->ident + " " + a->name + ": \"" + chosen->first + "\" " +
                                     AirportRenderer::formatFrequencies(chosen->second) + "  (of: " + all + ")");
        }
    }
    int total = withoutFrequencies;
    std::cout << "airports without frequencies: " << withoutFrequencies << "\n";
    for (const auto& [rank, count] : byRank) {
        total += count;
        std::cout << "rank " << rank << " (" << (rank < 8 ? frequencyPriority[rank] : "no match") << "): " << count
                  << "\n";
        for (const std::string& e : examples[rank]) std::cout << "    " << e << "\n";
    }
    EXPECT_EQ(total, 79);
    EXPECT_FALSE(byRank.empty()) << "the fixture has airports with frequencies";
}

} // namespace
