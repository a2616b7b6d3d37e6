#include "online/packages/PackageLists.h"

#include "online/packages/PackageInfo.h"
#include "online/rpc/IRPCValue.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace {

int rankOf(const std::string& name) {
    if (name.rfind("Data", 0) == 0) return 0;
    if (name.rfind("OSM", 0) == 0) return 1;
    if (name.rfind("Terrain", 0) == 0) return 2;
    return 3;
}

std::string stringMember(const IRPCValue* value, const char* name) {
    IRPCValue* member = getObjectField(const_cast<ObjectValue*>(static_cast<const ObjectValue*>(value)), name,
                                       IRPCValue::STRING_TYPE);
    return member ? static_cast<StringValue*>(member)->value : std::string();
}

long longMember(const IRPCValue* value, const char* name) {
    IRPCValue* member = getObjectField(const_cast<ObjectValue*>(static_cast<const ObjectValue*>(value)), name,
                                       IRPCValue::LONG_TYPE);
    return member ? static_cast<LongValue*>(member)->value : 0;
}

template <class Record, class Fill>
std::vector<Record> recordsOf(const IRPCValue* array, Fill fill) {
    std::vector<Record> records;
    if (!array || array->getType() != IRPCValue::ARRAY_TYPE) return records;
    for (const IRPCValue* element : static_cast<const ArrayValue*>(array)->elements) {
        Record record;
        if (element && element->getType() == IRPCValue::OBJECT_TYPE) fill(element, record);
        records.push_back(record);
    }
    return records;
}

}  // namespace

bool isSubscriptionDataElementLess(const SubscriptionDataElement& a, const SubscriptionDataElement& b) {
    const int rankA = rankOf(a.name);
    const int rankB = rankOf(b.name);
    if (rankA != rankB) return rankA < rankB;
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

std::vector<SubscriptionDataElement> createNativeSubscriptionData(const IRPCValue* array) {
    return recordsOf<SubscriptionDataElement>(array, [](const IRPCValue* object, SubscriptionDataElement& record) {
        record.name = stringMember(object, "name");
        record.version = static_cast<uint32_t>(static_cast<unsigned long>(longMember(object, "version")));
        record.spaceReq = static_cast<uint64_t>(longMember(object, "spaceReq"));
    });
}

std::vector<ReceivedFile> createNativeReceivedFiles(const IRPCValue* array) {
    return recordsOf<ReceivedFile>(array, [](const IRPCValue* object, ReceivedFile& record) {
        record.name = stringMember(object, "name");
        record.content = stringMember(object, "content");
    });
}

std::string trimString(const std::string& text) {
    // White space and ASCII controls only: bytes of 128 and up belong to UTF-8 letters of an account id.
    auto trimmed = [](unsigned char c) { return c <= 32 || c == 127; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && trimmed(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && trimmed(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

PackageLists readPackageLists(const std::string& folder) {
    PackageLists lists;
    std::vector<std::string> paths;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string path = it->path().string();
        if (it->is_regular_file(error) && isStringSuffixEqual(path, std::string(".ini"))) paths.push_back(path);
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        IniFile file(path);
        PackageInfo info;
        PackageInfoError bad;
        if (!readPackageInfo(file, info, bad) || (info.downloaded == 0 && !readDownloadablePackageInfo(file, info, bad))) {
            std::cerr << "Package skipped: " << path << ": key \"" << bad.key << "\": " << bad.reason << "\n";
            continue;
        }
        if (info.downloaded != 0)
            lists.installed.push_back({packageNameOfPath(path), info.version, 0});
        else
            lists.waiting.push_back({path, std::move(file)});
    }
    std::sort(lists.installed.begin(), lists.installed.end(), isSubscriptionDataElementLess);
    return lists;
}
