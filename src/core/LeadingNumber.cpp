#include "core/LeadingNumber.h"

#include <cctype>

unsigned long readLeadingUnsigned(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    unsigned long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + static_cast<unsigned long>(text[i] - '0');
        if (value > 0xffffffffUL) return 0xffffffffUL;
    }
    return value;
}
