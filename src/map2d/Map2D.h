// The 2D moving map panel: the own position over background charts or map
// tiles, chart elements, procedures and traffic. Not built yet: it keeps its
// layout settings (read by its factory, written back by
// applyCurrentConfiguration) and draws only its name.
#pragma once

#include "panels/PlaceholderPanel.h"
#include "util/IniFile.h"

#include <utility>
#include <vector>

class Map2D : public PlaceholderPanel {
public:
    // Every layout key of the 2D map with the value a new map starts with.
    static const std::vector<std::pair<const char*, const char*>>& defaultSettings();

    Map2D(Context* context, const IniFile::Section& settings);

    void applyCurrentConfiguration(IniFile* config, std::string& section) override;
    const IniFile::Section& getSettings() const { return settings; }

private:
    IniFile::Section settings;
};
