// Any frame that no other class decodes; it keeps only the id.
#pragma once

#include "sensors/gdl90/IGDL90Message.h"

class UnknownGDL90Message : public IGDL90Message {
public:
    uint8_t id = 0xFF; // 0xFF when no frame was decoded

    int getType() const override { return UNKNOWN; }
    void readFromRaw(const uint8_t* m) override { id = m[0]; }
    void print() const override;
};
