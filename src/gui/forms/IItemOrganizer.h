// The model behind the file browser and the record store dialog: a tree of
// folders and items with a current folder, named starting places, a listing of
// the current folder sorted by one of its display fields, and folder creation.
// The browser talks to nothing else, so other trees can be browsed the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ILanguagePhrases;

class IItemOrganizer {
public:
    struct Item {
        bool isFolder = false;
        std::string name;                  // UTF-8, without any path
        std::vector<std::wstring> fields;  // one display text per field label
        uint64_t data = 0;
        uint32_t index = 0;  // position in the organizer's listing
    };

    struct Place {
        std::wstring label;
        std::string path;  // UTF-8
    };

    virtual ~IItemOrganizer() = default;

    // The absolute path of the entry of that name in the current folder.
    virtual std::string getAbsolutePath(const std::string& name) const = 0;
    virtual std::string getAbsolutePath(const Item* item) const { return getAbsolutePath(item->name); }
    virtual bool doesExist(const std::string& path) const = 0;
    virtual const std::vector<Place>& getPlaces() const = 0;
    // Field and place labels from the table; phrases must not be null.
    virtual void setLanguage(const ILanguagePhrases* phrases) = 0;
    virtual const std::vector<std::wstring>& getItemFieldLabels() const = 0;
    // Absolute or relative to the current folder; false changes nothing.
    virtual bool cd(const std::string& path) = 0;
    virtual bool mkdir(const std::string& path) = 0;
    virtual const std::string& pwd() const = 0;
    // Every item of the current folder, folders first, sorted by the field.
    // The pointers stay valid until the listing is rebuilt.
    virtual std::vector<Item*> ls(uint32_t field, bool ascending) = 0;
    virtual const std::vector<char>& getPathDelimeter() const = 0;
};
