// The checked readers of the application's configuration files, reporting
// every refused value to the log. Loaders of the application tier read their
// numbers through these; see util/CheckedIniReader.h for what is refused.
#pragma once

#include <string>

#include "util/CheckedIniReader.h"

// fileName as the refusal lines name it, relative to the application home.
CheckedIniReader configReader(const IniFile& file, const std::string& fileName);
// The main configuration "data/config.ini".
CheckedIniReader mainConfigReader(const IniFile& config);

// While one lives, the readers above report nothing. The panel setup
// window's preview loads the settings of every panel it shows in each frame;
// the layout load has reported their refused values once already.
class QuietConfigReports {
public:
    QuietConfigReports();
    ~QuietConfigReports();
    QuietConfigReports(const QuietConfigReports&) = delete;
    QuietConfigReports& operator=(const QuietConfigReports&) = delete;
};
