// The last two values of one GPS-derived quantity (ground track, ground speed
// or vertical speed), each stamped with the middle of its span, for the
// estimators that differentiate successive GPS velocities themselves.
#pragma once

class GpsValueRing {
public:
    struct Entry {
        double value = 0.0;
        double time = 0.0;
    };

    // Both values 0; the newest stamped 0, the older one `olderTime`.
    explicit GpsValueRing(double olderTime = 0.0);

    // Stores `value` stamped 0.5 t0 + 0.5 t1 in place of the older entry,
    // which makes it the newest, unless t0 lies more than 0.1 ms before the
    // newest stamp: a span that starts or ends before the previous one's
    // middle would make the pair run backwards in time.
    void push(double value, double t0, double t1);

    const Entry& newest() const { return entries[newestIndex]; }
    const Entry& older() const { return entries[1 - newestIndex]; }

private:
    Entry entries[2];
    int newestIndex = 0;
};
