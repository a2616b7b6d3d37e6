// The AML reader: any bytes go through the XML parser into the builder of an
// AML view on a null device whose skin draws with the hand-written test font.
// Every input must end in a page or an error text without a fault. The view
// works in an empty folder of its own, so no picture of the input reads a real
// file there, and no link is ever clicked.
#include "FuzzNullDevice.h"

#include "gui/docs/AMLGUIElement.h"
#include "gui/widgets/ICommonAppContext.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class FuzzContext : public ICommonAppContext {
public:
    explicit FuzzContext(irr::IrrlichtDevice* device) : device(device) {}
    EventReceiver* getEventReceiver() override { return nullptr; }
    Drawer2D* getDrawer() override { return nullptr; }
    irr::IrrlichtDevice* getIrrlichtDevice() override { return device; }
    FlexibleFont* getFlexibleFont() override { return nullptr; }
    int getRecommendedButtonWidth() override { return 100; }
    int getRecommendedButtonHeight() override { return 40; }
    std::string getPath(const std::string& path) override { return path; }
    void setSoftInputVisibility(bool) override {}
    void gotoURL(const std::string&) override { abort(); }  // nothing is clicked

    irr::IrrlichtDevice* device;
};

struct Setup : FuzzNullDevice {
    Setup() : FuzzNullDevice("/tmp/quarven-fuzz-aml-XXXXXX"), context(device) {
        device->getGUIEnvironment()->getSkin()->setFont(font);
    }
    FuzzContext context;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    irr::gui::IGUIEnvironment* env = setup.device->getGUIEnvironment();
    auto* view = new AMLGUIElement(&setup.context, 1.0f, 1.0f, false, 1, 4, 10, setup.workingDir, "German", nullptr,
                                   env->getRootGUIElement(), irr::core::rect<irr::s32>(0, 0, 800, 600), -1, nullptr);
    view->drop();
    view->setCode(std::string(reinterpret_cast<const char*>(data), size), true);
    view->changeZoom(1.5f);  // a rebuild keeps the scroll positions
    view->setLanguage("");
    view->remove();
    return 0;
}
