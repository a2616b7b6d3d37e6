// The item organizer of the local file system, through the engine's file
// system object. Its current folder is the process's working directory: cd
// changes it for the whole process, and the browser restores it when it ends.
// Fields: name, size, modification time.
#pragma once

#include "gui/forms/IItemOrganizer.h"
#include "gui/widgets/ConstantLanguagePhrases.h"

namespace irr {
class IrrlichtDevice;
namespace io { class IFileSystem; }
}

class FileSystemItemOrganizer : public IItemOrganizer {
public:
    // The first listing is the working directory at this moment.
    explicit FileSystemItemOrganizer(irr::IrrlichtDevice* device);
    ~FileSystemItemOrganizer() override = default;

    using IItemOrganizer::getAbsolutePath;
    // Also in the root folder the separator is added ("//etc").
    std::string getAbsolutePath(const std::string& name) const override;
    bool doesExist(const std::string& path) const override;
    const std::vector<Place>& getPlaces() const override { return places; }
    void setLanguage(const ILanguagePhrases* phrases) override;
    const std::vector<std::wstring>& getItemFieldLabels() const override { return fieldLabels; }
    bool cd(const std::string& path) override;
    // Permission bits 0770 under the process's umask; the listing is not reloaded.
    bool mkdir(const std::string& path) override;
    const std::string& pwd() const override { return currentPath; }
    std::vector<Item*> ls(uint32_t field, bool ascending) override;
    const std::vector<char>& getPathDelimeter() const override { return delimeter; }

    // Rebuilds the path and the listing from the working directory.
    void updateContent();

    static const ConstantLanguagePhrases defaultPhrases;
    static const std::vector<char> delimeter;

    // The display texts of a size in bytes and of a modification time (local time).
    static std::wstring sizeText(uint64_t bytes);
    static std::wstring timeText(int64_t secondsSinceEpoch);

private:
    irr::io::IFileSystem* fileSystem;
    std::vector<std::wstring> fieldKeys;
    std::vector<std::wstring> fieldLabels;
    std::vector<Item> items;
    std::vector<uint64_t> sizes;
    std::string currentPath;
    std::vector<std::wstring> placeKeys;
    std::vector<Place> places;
};
