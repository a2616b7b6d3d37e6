#include "util/IniIterator.h"

IniIterator::IniIterator(const SectionMap* file) : file(file) {
    static const SectionMap none;
    if (!this->file) this->file = &none;
    currentSection = this->file->begin();
    if (currentSection != this->file->end()) currentKey = currentSection->second.begin();
}

bool IniIterator::isSectionAvail() const { return currentSection != file->end(); }

bool IniIterator::isValueAvail() const {
    return isSectionAvail() && currentKey != currentSection->second.end();
}

void IniIterator::gotoNextSection() {
    if (!isSectionAvail()) return;
    ++currentSection;
    if (currentSection != file->end()) currentKey = currentSection->second.begin();
}

void IniIterator::gotoNextValue() {
    if (isValueAvail()) ++currentKey;
}

const std::string& IniIterator::getCurrentSection() const { return currentSection->first; }

const std::string& IniIterator::getCurrentKey() const { return currentKey->first; }

const std::string& IniIterator::getCurrentValue() const { return currentKey->second; }
