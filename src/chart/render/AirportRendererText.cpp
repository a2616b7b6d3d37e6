// The airport's texts in the selection list and the long-tap menu: ident and
// name, and the one frequency entry that best tells the pilot whom to call.
#include "chart/render/AirportRenderer.h"

#include "chart/elements/AirportElement.h"
#include "util/StringHelpers.h"
#include "util/utf8.h"

#include <algorithm>
#include <string_view>

const char* const frequencyPriority[8] = {"TWR", "TOWER", "INFO", "CTAF", "UNICOM", "NAME", "RDO", "RADIO"};

namespace {

constexpr int kNameRank = 5;
constexpr int kNoRank = 8;
constexpr std::string_view kDelimiters(".:,; \t-_/\\()[]=!?");

bool isDelimiter(char c) { return kDelimiters.find(c) != std::string_view::npos; }

// The airport's own name (or ident) and the frequency name contain one another as a word.
bool namesEachOther(const std::string& frequencyName, const std::string& own) {
    return AirportRenderer::isWordInside(frequencyName, own) || AirportRenderer::isWordInside(own, frequencyName);
}

} // namespace

int AirportRenderer::getSelectPriority(IChartElement* element) {
    return static_cast<AirportElement*>(element)->towered ? kToweredSelectPriority : kSelectPriority;
}

bool AirportRenderer::isWordInside(const std::string& text, const std::string& word) {
    if (text.empty()) return word.empty();
    const int length = int(word.size());
    int matched = 0;  // -1: inside a word that cannot match
    for (char c : text) {
        if (matched >= 0 && matched < length) {
            if (c == word[size_t(matched)])
                ++matched;
            else
                matched = isDelimiter(c) ? 0 : -1;
        } else if (isDelimiter(c)) {
            if (matched == length) return true;
            matched = 0;
        } else {
            matched = -1;
        }
    }
    return matched == length;
}

FrequencyMap::const_iterator AirportRenderer::findBestFrequencyForIndication(const AirportElement* airport) {
    const FrequencyMap& table = airport->frequencies;
    const std::string name = convertStringToUpper(airport->name), ident = convertStringToUpper(airport->ident);
    FrequencyMap::const_iterator best = table.begin();
    int bestRank = kNoRank;
    size_t bestLength = 1000;
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
        const std::string upper = convertStringToUpper(entry->first);
        for (int rank = 0; rank <= std::min(bestRank, kNoRank - 1); ++rank) {
            const bool mayWin = rank < bestRank || upper.size() < bestLength;
            bool wins = false;
            if (rank != kNameRank)
                wins = mayWin && isWordInside(upper, frequencyPriority[rank]);
            else if (mayWin)
                wins = (!name.empty() && namesEachOther(upper, name)) || (!ident.empty() && namesEachOther(upper, ident));
            if (wins) {
                best = entry;
                bestRank = rank;
                bestLength = upper.size();
                break;
            }
        }
    }
    return best;
}

std::string AirportRenderer::formatFrequencies(const std::vector<Frequency>& values) {
    std::string text;
    for (const Frequency& f : values) {
        if (!text.empty()) text += ", ";
        text += frequencyText(f);
    }
    return text;
}

std::string AirportRenderer::getSelectionListLabel(IChartElement* element, units::UnitConverter*) {
    const auto* airport = static_cast<const AirportElement*>(element);
    return airport->ident.empty() ? airport->name : airport->ident;
}

std::vector<std::string> AirportRenderer::getSelectionListDetails(IChartElement* element, units::UnitConverter*,
                                                                  bool isCurrent) {
    const auto* airport = static_cast<const AirportElement*>(element);
    std::vector<std::string> rows;
    if (airport->frequencies.empty()) return rows;
    // The label row already shows the ident; the current row adds the name.
    if (isCurrent && !airport->ident.empty() && !airport->name.empty()) rows.push_back(airport->name);
    const auto entry = findBestFrequencyForIndication(airport);
    rows.push_back(entry->first);
    rows.push_back(formatFrequencies(entry->second));
    return rows;
}

void AirportRenderer::getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                                units::UnitConverter*) {
    const auto* airport = static_cast<const AirportElement*>(element);
    if (!airport->ident.empty())
        title = convertUtf8ToWString(airport->ident + " " + airport->name);
    else if (!airport->name.empty())
        title = convertUtf8ToWString(airport->name);
    else if (airport->heliport)
        title = airport->isPrivate ? L"Private Heliport" : L"Heliport";
    else
        title = airport->isPrivate ? L"Private Airport" : L"Airport";
    subtitle.clear();
    if (airport->frequencies.empty()) return;
    const auto entry = findBestFrequencyForIndication(airport);
    subtitle = convertUtf8ToWString(formatFrequencies(entry->second) + " " + entry->first + "\n");
}
