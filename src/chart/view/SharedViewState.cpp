#include "chart/view/SharedViewState.h"

#include "util/DebugOutput.h"
#include "util/StringHelpers.h"

void AirspaceBlacklist::addList(const std::string& list) {
    for (const std::string& item : parseSeparatedString(list, ',')) {
        debugPrint("irrelevantAirspaces: %s\n", item.c_str());
        names.insert(stripSpaces(item));
    }
}
