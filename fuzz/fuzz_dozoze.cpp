// libFuzzer target for the Dozoze link's parsing and derivation. The input is
// the device's byte stream, cut into received chunks (a length byte, then that
// many bytes) that reach one connection at clock times the input also steps
// (a chunk with a length of 0 stands for no time passing). After each chunk
// the records are handed over as a pass does. Beyond "no crash, no leak, no
// undefined behaviour" it checks that no record of the working or the shared
// table ever holds NaN or infinity, and that a QNH handed over is plausible.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzRequire.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/AOneValueData.h"
#include "sensors/Attitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/links/DozOzeConnection.h"

namespace {

bool usable(double a) { return std::isfinite(a); }

void checkRecord(const ISensorData* record) {
    if (!record) return;
    if (auto* a = dynamic_cast<const Acceleration_Data*>(record)) require(usable(a->x) && usable(a->y) && usable(a->z));
    if (auto* a = dynamic_cast<const Attitude_Data*>(record))
        for (double v : a->matrix.m) require(usable(v));
    if (auto* v = dynamic_cast<const AOneValueData*>(record)) require(usable(v->value));
    if (auto* p = dynamic_cast<const Position_Data*>(record)) require(usable(p->latitude) && usable(p->longitude));
    if (auto* g = dynamic_cast<const GPS_Data*>(record))
        require(usable(g->latitude) && usable(g->longitude) && usable(g->altitude) && usable(g->pdop) &&
                usable(g->hdop) && usable(g->vdop) && usable(g->groundSpeed) && usable(g->groundTrack) &&
                usable(g->magneticVariation));
}

void checkTable(const DozOzeData& table) {
    for (const auto& record : table.records) checkRecord(record.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double now = 100.0;
    DozOzeLinkSettings link;
    link.secs = [&now] { return now; };
    link.milliSecs = [&now] { return static_cast<uint32_t>(now * 1000.0); };
    DozOzeConnectState state(link);
    DozOzeConnection connection(&state);
    size_t at = 0;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        ++at;
        // Steps of 0 to 2.55 s; the low bit keeps half the chunks at the same time.
        if (length == 0 && at < size) now += (data[at] & 1) ? data[at] / 100.0 : 0.0;
        connection.feed(data + at, length, now);
        at += length;
        checkTable(connection.working());
        connection.pass(); // hands over; never connects (no connect call)
        checkTable(*state.data);
        require(usable(state.qnh) && state.qnh > 100.0);
        require(std::isfinite(connection.filteredTurnRate()));
    }
    return 0;
}
