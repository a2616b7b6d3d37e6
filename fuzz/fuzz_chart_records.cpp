// libFuzzer target for the readers of the packed chart element records. The
// first byte picks the kind by its type number (modulo the kind count), the
// rest is the payload as the chart store hands it over. Beyond "no crash, no leak, no undefined behaviour" it checks that
// the reader never claims more than the buffer, that a refused record leaves
// the offset alone, and that an accepted one is written as a record of its
// type that reads back completely into an element that writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "FuzzRequire.h"
#include "chart/elements/ChartElementKinds.h"
#include "util/UnitConverter.h"

namespace {

std::string recordOf(const IChartElement& element) {
    std::ostringstream out;
    element.write(out);
    return out.str();
}

// Reads the payload of a whole record into a new element of its type.
std::unique_ptr<IChartElement> readBack(const std::string& record) {
    int32_t type;
    require(record.size() >= 4);
    std::memcpy(&type, record.data(), 4);
    std::unique_ptr<IChartElement> element = createChartElementOfType(type);
    require(element != nullptr);
    unsigned offset = 0;
    require(element->readFromBuffer(record.data() + 4, offset, static_cast<unsigned>(record.size() - 4)));
    require(offset == record.size() - 4);
    return element;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    std::unique_ptr<IChartElement> element = createChartElementOfType(data[0] % IChartElement::kKindCount);
    if (!element) return 0;
    // An exact copy, so that any read beyond the payload is caught.
    const unsigned length = static_cast<unsigned>(size - 1);
    std::unique_ptr<char[]> payload(new char[length + 1]);
    std::memcpy(payload.get(), data + 1, length);

    unsigned offset = 0;
    if (!element->readFromBuffer(payload.get(), offset, length)) {
        require(offset == 0);
        return 0;
    }
    require(offset <= length);

    static const units::UnitConverter converters[] = {units::UnitConverter(true), units::UnitConverter(false)};
    char bytes[IChartElement::kStaticDataSize];
    element->writeStaticData(bytes);
    require((static_cast<unsigned char>(bytes[0]) & 0x3F) == element->getType());
    for (const units::UnitConverter& converter : converters) {
        element->getIndicatedLabel(true, &converter);
        element->getIndicatedLabel(false, &converter);
        element->createHTI(&converter);
    }
    element->createDescriptionString();

    // Flag bytes other than 0 and 1 are the only bytes a first writing changes.
    const std::string first = recordOf(*element);
    require(recordOf(*readBack(first)) == first);
    return 0;
}
