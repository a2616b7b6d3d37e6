// The package records, their sort order and the lists read from the package
// information files of "data/Packages/": which packages are installed, which
// still wait for their download, and which files are damaged.
#pragma once

#include "online/packages/PackageDownloader.h"

#include <cstdint>
#include <string>
#include <vector>

class IRPCValue;

// One package as the account's package list names it.
struct SubscriptionDataElement {
    std::string name;
    uint32_t version = 0;
    uint64_t spaceReq = 0;  // 0 for installed packages
};

// One package information file as the server sends it.
struct ReceivedFile {
    std::string name;
    std::string content;
};

// Data first, then "OSM", then "Terrain", then the rest; by bytes within a rank, the shorter name first.
bool isSubscriptionDataElementLess(const SubscriptionDataElement& a, const SubscriptionDataElement& b);

// From the server's arrays; an element that is not an object, or a member
// missing or of another kind, reads as an empty or zero field.
std::vector<SubscriptionDataElement> createNativeSubscriptionData(const IRPCValue* array);
std::vector<ReceivedFile> createNativeReceivedFiles(const IRPCValue* array);

template <class String>
bool isStringSuffixEqual(const String& text, const String& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Without leading and trailing white space and ASCII controls; UTF-8 letters stay.
std::string trimString(const std::string& text);

struct PackageLists {
    std::vector<SubscriptionDataElement> installed;  // sorted
    std::vector<QueuedPackage> waiting;             // in file-name order
};

// Reads every ".ini" of the folder: "Downloaded" not 0 is installed, else the
// package waits. A damaged file (a number key that is not a number, or a
// waiting package whose download keys fail their checks) is left out with one
// line on standard error naming the file and the key.
PackageLists readPackageLists(const std::string& folder);
