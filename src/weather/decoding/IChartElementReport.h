// A weather report held for a chart element (an airport): a METAR or a TAF.
#pragma once

#include <cstdint>
#include <string>

class IChartElementReport {
public:
    enum Type : int32_t { METAR = 0, TAF = 1 };

    virtual ~IChartElementReport() = default;
    virtual bool isTranslatable() const { return true; }
    // The report as HTI text: as received, and unless rawOnly with its plain-language sentences.
    virtual std::string calcHTITranslation(bool rawOnly) const = 0;
    virtual Type getType() const = 0;
    // A new heap object the caller owns.
    virtual IChartElementReport* newCopy() const = 0;
};
