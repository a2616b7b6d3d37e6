// One offer of a procedure for a chart element, as the procedures dialog
// lists it: which element, the text of its row, the factory that made it and
// the values its set-up reads back. A plain value, copied freely.
#pragma once

#include <map>
#include <string>

class IProcedureFactory;

struct IndicatedProcedure {
    int elementIndex = 0;                          // the chart element the offer is for
    std::string label;                             // UTF-8, the row's text
    IProcedureFactory* factory = nullptr;          // not owned
    std::map<std::string, std::string> parameters; // kind-specific, read back by setup
};
