// The INI form of user-defined chart elements: an element's own keys lie in
// the unnamed section (the default `section` of the readers and writers),
// repeated sub-records in numbered sections of their own. Numbers are decimal
// text: integers plain, doubles with six significant digits (11.786086 is
// stored as 11.7861, so a position read back moves by up to half a unit in the
// sixth digit), flags "0" or "1".
// Readers take the leading decimal number of a value; a missing key or a
// value without a number reads as 0. Values that are huge, NaN or infinite
// give defined results (documented per reader), never undefined conversions.
#pragma once

#include <cstdint>
#include <string>

#include "util/ChartPosition.h"
#include "util/IniFile.h"

// Leading decimal number of the key's value (stream conversion, so an
// overflow gives the largest finite double of that sign); 0 when there is none.
double readIniDouble(const IniFile* ini, const std::string& key, const std::string& section = "");
// readIniDouble narrowed to float, clamped to the float range first (narrowing
// a larger double is undefined).
float readIniFloat(const IniFile* ini, const std::string& key, const std::string& section = "");
// The low 32 bits of the key's leading decimal integer (taken as 64 bits,
// clamped there), as a signed number.
int32_t readIniLow32(const IniFile* ini, const std::string& key, const std::string& section = "");
// True when readIniLow32 is not 0 ("2" is set, "4294967296" is not).
bool readIniFlag(const IniFile* ini, const std::string& key, const std::string& section = "");
// The leading decimal integer, clamped to the 16-bit signed range.
int16_t readIniClamped16(const IniFile* ini, const std::string& key);
// A count of INI sub-records: the leading decimal integer, or 0 when it is
// missing, negative or above kMaxIniCount (far beyond real data, so that a
// damaged file cannot make a reader allocate without bound).
constexpr int32_t kMaxIniCount = 10000;
int32_t readIniCount(const IniFile* ini, const std::string& key, const std::string& section = "");
// All entries of one element's form together, the counts inside counts
// included (an airport's runways, their approaches, its frequency names and
// frequencies): each count alone may be in range while their products are
// not. Real airports have tens.
constexpr int64_t kMaxIniEntries = 10000;
// The value as it stands ("" when missing).
std::string readIniText(const IniFile* ini, const std::string& key, const std::string& section = "");

void writeIniText(IniFile* ini, const std::string& key, const std::string& value, const std::string& section = "");
void writeIniFlag(IniFile* ini, const std::string& key, bool value, const std::string& section = "");
template <class T>
void writeIniNumber(IniFile* ini, const std::string& key, T value, const std::string& section = "") {
    ini->set(section, key, convertToString<T>(value));
}

// The single position of a point kind, keys "Long" and "Lat".
void readIniPosition(const IniFile* ini, ChartPosition& position);
void writeIniPosition(IniFile* ini, const ChartPosition& position);
