// The account password is never stored in clear: "data/data.ini" keeps a
// sealed value (AES-256-GCM; the prefix marks the form) whose key lives in a
// file of its own, readable by the owner only.
#pragma once

#include <string>

// The prefix of a sealed value.
extern const char* const kSealedPasswordPrefix;

// The sealed text of the password under the key in keyFile (made with mode
// 0600 when missing); empty for an empty password or when no key could be had.
std::string sealPassword(const std::string& clear, const std::string& keyFile);

// The password of a stored value. A value without the prefix is an older
// clear one and comes back as it is, with wasClear set. False when a sealed
// value does not open under the key (damaged, or another key).
bool unsealPassword(const std::string& stored, const std::string& keyFile, std::string& clear, bool& wasClear);
