#include "sensors/Raw_Data.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>

#include "sensors/PackedMath.h"
#include "sensors/RecordText.h"

Raw_Data::Raw_Data() {
    reAllocate(1024);
}

Raw_Data::Raw_Data(const Raw_Data& other)
    : gps(other.gps), nmea(other.nmea), acc(other.acc), gyr(other.gyr), mag(other.mag), accAvail(other.accAvail),
      gyrAvail(other.gyrAvail), magAvail(other.magAvail), gpsAvail(other.gpsAvail), m(other.m), delta(other.delta),
      deltaT0(other.deltaT0), deltaT1(other.deltaT1) {
    reAllocate(other.bufferSize);
}

Raw_Data& Raw_Data::operator=(const Raw_Data& other) {
    if (this == &other) return *this;
    gps = other.gps;
    nmea = other.nmea;
    acc = other.acc;
    gyr = other.gyr;
    mag = other.mag;
    accAvail = other.accAvail;
    gyrAvail = other.gyrAvail;
    magAvail = other.magAvail;
    gpsAvail = other.gpsAvail;
    m = other.m;
    delta = other.delta;
    deltaT0 = other.deltaT0;
    deltaT1 = other.deltaT1;
    reAllocate(other.bufferSize);
    return *this;
}

unsigned char* Raw_Data::reAllocate(int size) {
    bufferSize = std::max(size, 0);
    buffer.reset(new unsigned char[static_cast<size_t>(bufferSize)]());
    return buffer.get();
}

unsigned char* Raw_Data::serialize(int* length) {
    int gpsLength = 0;
    const unsigned char* gpsForm = gps.serialize(&gpsLength);
    const int64_t total = int64_t(gpsLength) + int64_t(nmea.size()) + (FIXED_LENGTH - GPS_Data::FORM_LENGTH);
    if (total > INT_MAX) {
        if (length != nullptr) *length = 0;
        return nullptr;
    }
    if (bufferSize <= total) reAllocate(static_cast<int>(total));

    PackedWriter out(buffer.get());
    out.i32(gpsLength);
    out.bytes(gpsForm, static_cast<size_t>(gpsLength));
    out.i32(static_cast<int32_t>(nmea.size()));
    out.bytes(nmea.data(), nmea.size());
    packVector(out, acc);
    packVector(out, gyr);
    packVector(out, mag);
    out.u8(accAvail);
    out.u8(gyrAvail);
    out.u8(magAvail);
    out.u8(gpsAvail);
    packMatrix(out, m);
    packMatrix(out, delta);
    out.f64(deltaT0);
    out.f64(deltaT1);
    if (length != nullptr) *length = static_cast<int>(total);
    return buffer.get();
}

static bool lengthError(int length, int64_t needed) {
    reportRefusedForm("Length error len: " + std::to_string(length) + " length: " + std::to_string(needed) + "\n");
    return false;
}

bool Raw_Data::deserialize(const unsigned char* data, int length) {
    // Every length is checked against the bytes present before anything is kept.
    PackedReader in(data, length);
    if (!in.has(4)) return lengthError(length, 4);
    const int32_t gpsLength = in.i32();
    if (gpsLength < 0 || length < gpsLength || gpsLength < GPS_Data::FORM_LENGTH)
        return lengthError(length, gpsLength);
    if (!in.has(uint64_t(gpsLength) + 4)) return lengthError(length, int64_t(gpsLength) + 8);
    const unsigned char* gpsForm = in.take(static_cast<uint64_t>(gpsLength));
    const int32_t textLength = std::max(in.i32(), 0);
    const int64_t tail = FIXED_LENGTH - GPS_Data::FORM_LENGTH - 8;
    if (!in.has(uint64_t(textLength) + tail))
        return lengthError(length, int64_t(gpsLength) + 8 + textLength + tail);

    gps.deserialize(gpsForm, gpsLength);
    const unsigned char* text = in.take(static_cast<uint64_t>(textLength));
    nmea.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(textLength));
    unpackVector(in, acc);
    unpackVector(in, gyr);
    unpackVector(in, mag);
    accAvail = in.u8();
    gyrAvail = in.u8();
    magAvail = in.u8();
    gpsAvail = in.u8();
    unpackMatrix(in, m);
    unpackMatrix(in, delta);
    deltaT0 = in.f64();
    deltaT1 = in.f64();
    return true;
}

static std::string withoutFinalLineFeed(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::string Raw_Data::toString() const {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << "acc: " << acc.X << ", " << acc.Y << ", " << acc.Z << "\n";
    s << "gyr: " << gyr.X << ", " << gyr.Y << ", " << gyr.Z << "\n";
    s << "mag: " << mag.X << ", " << mag.Y << ", " << mag.Z << "\n";
    s << "accAvail: " << int(accAvail) << ",  gyrAvail: " << int(gyrAvail) << ",  magAvail: " << int(magAvail)
      << "\n";
    s << "m: \n" << withoutFinalLineFeed(m.toString()) << "\n";
    s << "delta: \n" << withoutFinalLineFeed(delta.toString()) << "\n";
    s << "deltaT0: " << deltaT0 << " deltaT1: " << deltaT1;
    return s.str();
}

void Raw_Data::print() const {
    writeToStdout(toString() + "\n");
}
