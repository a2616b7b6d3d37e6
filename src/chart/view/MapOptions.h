// The 2D map's settings, read from its layout section: which chart element
// kinds and layers show, label and symbol sizes, the background, the own
// ship's nose and the traffic filter. Values only; the options form and the
// map read and write them by their keys.
#pragma once

#include "util/CheckedIniReader.h"
#include "util/IniFile.h"

#include <string>
#include <utility>
#include <vector>

struct MapOptions {
    bool chartElements = true, descriptions = true, privateAirports = false, heliports = false, glider = false,
         closed = false, airspaces = true, irrelevant = false, airways = false, lowIFR = true, highIFR = false,
         marks = false, terrainEnable = true, lowObstacles = false, taxiways = true, highways = true,
         railways = true, water = true, coastlines = false, countryborders = true, pois = true, cities = true,
         peaks = true, drawNose = true, useRTT = true, succeedingProcedures = true;
    int airspacesBelow = 9999;
    std::string bgType = "auto";
    double textSize = 1.0, noseLength = 10.0, mapElementSize = 0.05, maxElementDrawArea = 10000.0,
           planeSize = 0.1, trafficFilterAlt = 0.0;
    int sensorCount = 2, sensor0 = -1, sensor1 = -1;

    // Missing or unreadable keys, and numbers outside what the key can
    // mean, keep the values as they are (the defaults above).
    void read(const IniFile::Section& section);
    // The same from a section of the file the reader reads, which reports
    // every refused value.
    void read(const CheckedIniReader& reader, const std::string& section);
    // Every key the map reads, with its current value.
    std::vector<std::pair<std::string, std::string>> toKeys() const;
    // Map tiles lie under the chart: "bgType" is anything but "none".
    bool hasBackground() const { return bgType != "none"; }
};

// One key of the options as the options form shows it.
struct MapOptionField {
    enum Kind { FLAG, WHOLE_NUMBER, NUMBER, TEXT };
    const char* key;
    // Empty for the keys that are not the pilot's to edit in the form (the sensors).
    const char* label;
    Kind kind;
};

// Every key the map reads, in the order of toKeys() and of the form.
const std::vector<MapOptionField>& mapOptionFields();
