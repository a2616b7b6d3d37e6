#include "gui/forms/FileSystemItemOrganizer.h"

#include "util/utf8.h"

#include <IFileList.h>
#include <IFileSystem.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <locale>
#include <memory>
#include <sstream>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

const ConstantLanguagePhrases FileSystemItemOrganizer::defaultPhrases = {
    {L"File::NAME", L"Name"},          {L"File::SIZE", L"Size"},           {L"File::MODIFICATION", L"Modified"},
    {L"Place::HOME", L"Home"},         {L"Place::ROOT", L"/"},             {L"Place::DOCUMENTS", L"Documents"},
    {L"Place::DOWNLOADS", L"Downloads"},
};

const std::vector<char> FileSystemItemOrganizer::delimeter = {'/'};

namespace {

std::string homeFolder() {
    if (const char* home = std::getenv("HOME")) return home;
    // Without the variable the user database knows the folder.
    const long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<size_t>(bufferSize) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir) {
        return result->pw_dir;
    }
    return "";
}

// Texts in the order of the user's language: the environment's locale, else
// en_US.UTF-8, else plain character codes.
class Collation {
public:
    Collation() {
        for (const char* name : {"", "en_US.UTF-8"}) {
            try {
                locale = std::make_unique<std::locale>(name);
                collate = &std::use_facet<std::collate<wchar_t>>(*locale);
                return;
            } catch (const std::exception&) {
            }
        }
    }
    bool less(const std::wstring& a, const std::wstring& b) const {
        if (!collate) return a < b;
        return collate->compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()) < 0;
    }

private:
    std::unique_ptr<std::locale> locale;
    const std::collate<wchar_t>* collate = nullptr;
};

}  // namespace

FileSystemItemOrganizer::FileSystemItemOrganizer(irr::IrrlichtDevice* device)
    : fileSystem(device->getFileSystem()),
      fieldKeys{L"File::NAME", L"File::SIZE", L"File::MODIFICATION"},
      placeKeys{L"Place::HOME", L"Place::ROOT"},
      places{{L"", homeFolder()}, {L"", "/"}} {
    setLanguage(&defaultPhrases);
    updateContent();
}

std::string FileSystemItemOrganizer::getAbsolutePath(const std::string& name) const {
    return currentPath + "/" + name;
}

bool FileSystemItemOrganizer::doesExist(const std::string& path) const { return fileSystem->existFile(path.c_str()); }

void FileSystemItemOrganizer::setLanguage(const ILanguagePhrases* phrases) {
    fieldLabels.clear();
    for (const std::wstring& key : fieldKeys) fieldLabels.push_back(phrases->getPhrase(key, &defaultPhrases));
    for (size_t i = 0; i < places.size(); ++i) places[i].label = phrases->getPhrase(placeKeys[i], &defaultPhrases);
}

bool FileSystemItemOrganizer::cd(const std::string& path) {
    const bool changed = fileSystem->changeWorkingDirectoryTo(path.c_str());
    if (changed) updateContent();
    return changed;
}

bool FileSystemItemOrganizer::mkdir(const std::string& path) { return ::mkdir(path.c_str(), 0770) == 0; }

std::wstring FileSystemItemOrganizer::sizeText(uint64_t bytes) {
    // Thresholds at multiples of 1024, divisors powers of ten, as the pilot's
    // file managers of old showed them.
    const double s = static_cast<double>(bytes);
    double value;
    const wchar_t* unit;
    if (s < 104857600.0) {
        if (s < 102400.0) {
            value = s / 1000.0;
            unit = L"KB";
        } else {
            value = s / 1000000.0;
            unit = L"MB";
        }
    } else {
        value = s / 1000000000.0;
        unit = L"GB";
    }
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(2) << value << unit;
    return out.str();
}

std::wstring FileSystemItemOrganizer::timeText(int64_t secondsSinceEpoch) {
    const time_t t = static_cast<time_t>(secondsSinceEpoch);
    tm local{};
    localtime_r(&t, &local);
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    return convertUtf8ToWString(buffer);
}

void FileSystemItemOrganizer::updateContent() {
    currentPath = fileSystem->getWorkingDirectory().c_str();
    irr::io::IFileList* list = fileSystem->createFileList();
    items.clear();
    sizes.clear();
    if (!list) return;
    items.reserve(list->getFileCount());
    sizes.reserve(list->getFileCount());
    for (irr::u32 i = 0; i < list->getFileCount(); ++i) {
        std::string name = list->getFileName(i).c_str();
        if (name.empty()) continue;
        if (name[0] == '/') name.erase(0, 1);
        if (name == ".." || name == ".") continue;

        // The engine's own sizes are 32 bits wide: ask the system.
        struct stat64 status {};
        if (::stat64(list->getFileName(i).c_str(), &status) != 0) {
            const int error = errno;
            std::cerr << "stat64 error (" << error << "): " << std::strerror(error) << std::endl;
            status.st_size = 0;
            status.st_mtime = 0;
        }
        Item item;
        item.isFolder = list->isDirectory(i);
        item.name = name;
        item.fields = {convertUtf8ToWString(name),
                       item.isFolder ? std::wstring() : sizeText(static_cast<uint64_t>(status.st_size)),
                       timeText(static_cast<int64_t>(status.st_mtime))};
        item.data = 0;
        item.index = static_cast<uint32_t>(items.size());
        items.push_back(std::move(item));
        sizes.push_back(static_cast<uint64_t>(status.st_size));
    }
    list->drop();
}

std::vector<IItemOrganizer::Item*> FileSystemItemOrganizer::ls(uint32_t field, bool ascending) {
    std::vector<Item*> result;
    result.reserve(items.size());
    for (Item& item : items) result.push_back(&item);

    const Collation collation;
    // Folders before files in either direction; within each, by the field's text.
    auto textLess = [&](const Item* a, const Item* b, size_t f) {
        if (f >= a->fields.size() || f >= b->fields.size()) return false;  // no text to compare
        return ascending ? collation.less(a->fields[f], b->fields[f]) : collation.less(b->fields[f], a->fields[f]);
    };
    if (field == 1) {
        std::sort(result.begin(), result.end(), [&](const Item* a, const Item* b) {
            if (a->isFolder != b->isFolder) return a->isFolder;
            const uint64_t sa = sizes[a->index], sb = sizes[b->index];
            if (sa != sb) return ascending ? sa < sb : sb < sa;
            return textLess(a, b, 0);
        });
    } else {
        std::sort(result.begin(), result.end(), [&](const Item* a, const Item* b) {
            if (a->isFolder != b->isFolder) return a->isFolder;
            return textLess(a, b, field);
        });
    }
    return result;
}
