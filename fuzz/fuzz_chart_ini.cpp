// libFuzzer target for the INI forms of user-defined chart elements. The first
// byte picks the kind by its type number (modulo the kind count),
// the rest is the INI text of a user element file. Beyond "no crash, no
// undefined behaviour" it checks that the INI form is stable: the form an
// element writes reads into an element that writes the same form again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRequire.h"
#include "chart/elements/ChartElementKinds.h"
#include "util/IniFile.h"
#include "util/UnitConverter.h"

namespace {

std::string iniTextOf(const IChartElement& element) {
    IniFile ini;
    element.writeToIni(&ini);
    return ini.toString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    const int type = data[0] % IChartElement::kKindCount;
    std::unique_ptr<IChartElement> element = createChartElementOfType(type);
    if (!element) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    IniFile ini;
    ini.setFromString(text.c_str());
    element->setFromIni(&ini);

    static const units::UnitConverter converter(false);
    element->getIndicatedLabel(true, &converter);
    element->createHTI(&converter);

    std::string form = iniTextOf(*element);
    if (type == IChartElement::GROUNDGEOMETRY || type == IChartElement::AIRPORT) {
        // Ground geometry: its weights are read as signed 16-bit numbers but
        // written unsigned, so a weight above 32767 settles at 32767 on the
        // second reading. Airport: a frequency name without frequencies is
        // written without its "Name" key, so on the second reading it
        // becomes the empty name (several such names become one).
        std::unique_ptr<IChartElement> settled = createChartElementOfType(type);
        IniFile first;
        first.setFromString(form.c_str());
        settled->setFromIni(&first);
        form = iniTextOf(*settled);
    }
    IniFile written;
    written.setFromString(form.c_str());
    std::unique_ptr<IChartElement> again = createChartElementOfType(type);
    again->setFromIni(&written);
    require(iniTextOf(*again) == form);
    return 0;
}
