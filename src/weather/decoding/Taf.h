// A forecast (TAF).
#pragma once

#include "weather/decoding/AMetarTafBase.h"

class Taf : public AMetarTafBase {
public:
    explicit Taf(const TokenLines& lines) : AMetarTafBase(lines) {}

    Type getType() const override { return TAF; }
    IChartElementReport* newCopy() const override { return new Taf(*this); }

private:
    Taf(const Taf& other) = default;
};
