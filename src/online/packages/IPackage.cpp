#include "online/packages/IPackage.h"

#include <limits>

#include "util/IniFile.h"
#include "util/StringHelpers.h"

namespace {

// A decimal after optional leading white space, read up to the first
// non-digit; no digits, or a value past the type's range, give 0.
template <class T>
T readDecimal(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    if (i < text.size() && text[i] == '+') ++i;
    T value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        T digit = static_cast<T>(text[i] - '0');
        if (value > (std::numeric_limits<T>::max() - digit) / 10) return 0;
        value = value * 10 + digit;
        any = true;
    }
    return any ? value : 0;
}

} // namespace

bool IPackage::readFromIni(const IniFile* file) {
    name = file->get("", "Name");
    version = readDecimal<uint32_t>(file->get("", "Version"));
    type = StringToPkgType(file->get("", "Type"));
    vendor = file->get("", "Vendor");
    downloadSize = readDecimal<uint64_t>(file->get("", "Size"));
    sizeMultiplier = readDecimal<uint64_t>(file->get("", "SizeMult"));
    return true;
}

void IPackage::writeToIni(IniFile* file) const {
    file->set("", "Name", name);
    file->set("", "Version", convertToString<uint32_t>(version));
    file->set("", "Type", PkgTypeToString(type));
    file->set("", "Vendor", vendor);
    file->set("", "Size", convertToString<uint64_t>(downloadSize));
    file->set("", "SizeMult", convertToString<uint64_t>(sizeMultiplier));
}

IPackage::Type StringToPkgType(const std::string& text) {
    if (text == "TERRAIN") return IPackage::TERRAIN;
    if (text == "BACKGROUND") return IPackage::BACKGROUND;
    if (text == "DATA") return IPackage::DATA;
    return IPackage::META;
}

std::string PkgTypeToString(IPackage::Type type) {
    switch (type) {
    case IPackage::TERRAIN: return "TERRAIN";
    case IPackage::BACKGROUND: return "BACKGROUND";
    case IPackage::DATA: return "DATA";
    default: return "META";
    }
}

void linkPackages(const std::map<std::string, IPackage*>& packages) {
    for (const auto& entry : packages)
        if (entry.second) entry.second->link(packages);
}

const char* getNameOfMonth(int month) {
    static const char* const names[12] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    if (month < 1 || month > 12) return "???";
    return names[month - 1];
}

std::vector<std::string> splitPackageList(const std::string& value) {
    std::vector<std::string> items;
    parseSeparatedString(items, value, '$');
    return items;
}

std::string joinPackageList(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) text += '$';
        text += items[i];
    }
    // A trailing empty item needs a "$" of its own: without it the text would
    // read back one item short, and paired lists would no longer match.
    if (!items.empty() && items.back().empty()) text += '$';
    return text;
}
