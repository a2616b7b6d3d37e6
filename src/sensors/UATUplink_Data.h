// The UAT ground uplink payloads received in one sensor update.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sensors/ISensorData.h"

// One uplink payload; it owns its bytes.
struct UATUplinkPackage {
    std::vector<unsigned char> data;

    UATUplinkPackage() {}
    explicit UATUplinkPackage(std::vector<unsigned char> bytes) : data(std::move(bytes)) {}
    uint32_t length() const { return static_cast<uint32_t>(data.size()); }
};

class UATUplink_Data : public ISensorData {
public:
    std::vector<UATUplinkPackage> packages;

    UATUplink_Data();
    UATUplink_Data(const UATUplink_Data&) = delete;
    UATUplink_Data& operator=(const UATUplink_Data&) = delete;

    int getType() const override { return UAT_UPLINK; }
    // uint32 count, then per package its uint32 length and bytes.
    unsigned char* serialize(int* length) override;
    // Bytes after the last counted package are ignored.
    bool deserialize(const unsigned char* data, int length) override;
    void print() const override;

    void deletePackages();
    uint32_t getBufferLength() const { return bufferLength; }

private:
    std::unique_ptr<unsigned char[]> buffer;
    uint32_t bufferLength = 0;
};
