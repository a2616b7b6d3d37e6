// The HTI reader: any bytes must give a page (or none) without a fault, and the
// page must print, export and lay out with a font. The document works in an
// empty folder of its own, so no figure or link of the input reads a real file.
#include "FuzzNullDevice.h"

#include "gui/docs/Document.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

struct Setup : FuzzNullDevice {
    Setup() : FuzzNullDevice("/tmp/quarven-fuzz-hti-XXXXXX") {
        document = new Document(device, "none.hti", workingDir.c_str());  // only sets the folder
    }
    Document* document = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    Document& document = *setup.document;
    document.setHTI(reinterpret_cast<const char*>(data), static_cast<int>(size));
    // The print and the figures' notes go to standard output (the fuzz script hides it).
    document.print();
    const std::string html = document.toHTML("fuzz");
    if (html.rfind("<!DOCTYPE", 0) != 0 || html.size() < 200) abort();
    Style style(setup.font);
    style.drawFrame = size % 2 == 1;
    document.render(&style, irr::core::rect<irr::s32>(10, 10, 610, 410));
    document.render(&style, irr::core::rect<irr::s32>(0, 0, 97, 50));
    if (document.getRoot() && document.getLayoutWidth() != 97) abort();
    return 0;
}
