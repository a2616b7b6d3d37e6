// What the 2D map shares with the rest of the cockpit while a layout is
// loaded: the position the pilot asked to see, how far ahead the map shows
// and how long the own ship's nose is, whether the maps show IFR elements,
// the airspaces the pilot called irrelevant and the terrain's detail level.
// Values only; the owner of the layout keeps one, the map writes it each
// frame and the renderers read the blacklist.
#pragma once

#include "util/ChartPosition.h"

#include <optional>
#include <string>
#include <unordered_set>

// The airspace classes and local types of the "blacklist" setting.
class AirspaceBlacklist {
public:
    // Adds the items of a comma-separated list, each without its surrounding blanks.
    void addList(const std::string& list);
    void clear() { names.clear(); }
    // Exact, case-sensitive match with an item.
    bool contains(const std::string& name) const { return names.count(name) != 0; }

private:
    std::unordered_set<std::string> names;
};

struct SharedViewState {
    // Where the pilot asked the map to go ("gotoPos"); none while unset.
    std::optional<ChartPosition> interestingPoint;
    // Metres from the own ship along its track to the 2D map's edge; 0 to 0 without a position.
    double viewRangeStart = 0.0, viewRangeEnd = 0.0;
    // Metres the own ship's nose reaches ahead on the 2D map; 0 without one.
    double noseLength = 0.0;
    // Whether the 2D map and the 3D view show IFR elements.
    bool map2DIFR = false, map3DIFR = false;
    // The 3D terrain's detail, as the layout's settings ask: 0 low, 1 medium, 2 high.
    int terrainDetailLevel = 0;
    AirspaceBlacklist blacklist;
};
