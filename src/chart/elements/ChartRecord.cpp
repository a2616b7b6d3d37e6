#include "chart/elements/ChartRecord.h"

bool readUnalignedString(std::string& target, const char* buffer, unsigned& offset, unsigned length) {
    PackedReader in(buffer, length, offset);
    std::string text;
    in.string(text);
    if (!finishRead(in, offset)) return false;
    target.swap(text);
    return true;
}
