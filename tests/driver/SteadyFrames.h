// Whether what a scene shows has stood still for some frames: a window lays
// itself out over its first frames, and the map moves until the aircraft's
// position is in. A scene says so once, and a test taps a place it said only
// then, instead of pausing for a time that a busy machine outlasts.
#pragma once

#include <string>

class SteadyFrames {
public:
    explicit SteadyFrames(int frames = 2) : needed(frames) {}

    // Once per frame with what shows now (empty: nothing shows); true only in
    // the frame in which it has stood still for the frames.
    bool settles(const std::string& now) {
        count = now.empty() || now != last ? 0 : count + 1;
        last = now;
        return count == needed;
    }
    // What showed in the frame before.
    const std::string& shown() const { return last; }

private:
    std::string last;
    int count = 0;
    int needed;
};
