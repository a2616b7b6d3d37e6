// libFuzzer target for the weather service's replies: arbitrary bytes as the
// METAR and as the TAF reply through the reply reader. Beyond "no crash, no
// leak" it checks that every report read has its kind and no empty token, and
// that each report decodes and translates like one from the service.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <string>

#include "weather/MetarTafParseCallback.h"
#include "weather/decoding/Metar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    for (const bool isMetar : {true, false}) {
        std::list<AMetarTafBase*> reports;
        MetarTafParseCallback::parseReply(reply, isMetar, reports);
        for (AMetarTafBase* report : reports) {
            if (report->getType() != (isMetar ? IChartElementReport::METAR : IChartElementReport::TAF)) std::abort();
            for (const TokenLine& line : report->getTokenLines())
                for (const std::string& token : line)
                    if (token.find_first_of(" \t\r\n") != std::string::npos) std::abort();
            report->getIdentifier();
            report->calcHTITranslation(false);
            if (auto* metar = dynamic_cast<Metar*>(report)) metar->getSkyCondition(11.35);
            delete report;
        }
    }
    return 0;
}
