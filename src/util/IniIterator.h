// Walks the sections of an IniFile and the keys of each section in order.
//
//   while (it->isSectionAvail()) {
//       ... it->getCurrentSection() ...
//       while (it->isValueAvail()) { ... getCurrentKey/Value ...; it->gotoNextValue(); }
//       it->gotoNextSection();
//   }
//
// Valid while the section and key it stands on are not removed; never changes the file.
#pragma once

#include <map>
#include <string>

class IniIterator {
public:
    using Section = std::map<std::string, std::string>;
    using SectionMap = std::map<std::string, Section>;

    explicit IniIterator(const SectionMap* file);

    bool isSectionAvail() const;
    bool isValueAvail() const;
    void gotoNextSection();
    void gotoNextValue();

    const std::string& getCurrentSection() const;
    const std::string& getCurrentKey() const;
    const std::string& getCurrentValue() const;

private:
    const SectionMap* file;
    SectionMap::const_iterator currentSection;
    Section::const_iterator currentKey;
};
