// The stand-in input device's keys and sentences: what each typed key sends,
// and the lighting level read from what the cockpit sends back.
#pragma once

#include <string>

// "$<body>*<checksum>\r\n".
std::string deviceSentence(const std::string& body);

// The sentences a key sends; empty for a key without a meaning.
//   n / p        rotary 2 forward / backward: the next / previous element
//   + / -        rotary 0, the large ring: step the last character, the list, the brightness
//   > / <        rotary 1, the small ring: type / erase
//   0 ... 9      button 0 ... 9 pressed and released (F1 ... F10)
//   Return, r    button 10 pressed and released (Return)
std::string sentencesForKey(char key);

// The level of a "$BRLED," sentence line with a good checksum; -1 otherwise.
int lightingLevel(const std::string& line);
