// libFuzzer target for the external input device: arbitrary bytes of its
// serial line through the manager's sentence parser and its hook into a small
// GUI on the null device (a window with every focusable kind, a nested pane,
// a list box). Beyond "no crash, no leak, no undefined behaviour" it checks
// that the brightness stays within 0 ... 100, that the focus the walk leaves
// lies under the GUI root, and that the focus frame stays drawable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzRequire.h"
#include "FuzzNullDevice.h"
#include "gui/widgets/DrawFocusGUIElement.h"
#include "gui/widgets/EditType.h"
#include "sensors/devices/HWInputManager.h"
#include "sensors/wire/NMEA_Parser.h"

using namespace irr;

namespace {

gui::IGUIWindow* buildTree(gui::IGUIEnvironment* env) {
    gui::IGUIWindow* w = env->addWindow(core::rect<s32>(50, 50, 900, 650), false, L"w");
    env->addButton(core::rect<s32>(10, 40, 110, 80), w, -1, L"b");
    const s32 types[] = {STRING_EDIT, DESTINATION_EDIT, INT_EDIT, DOUBLE_EDIT, MULTILINE_STRING_EDIT};
    for (int i = 0; i < 5; ++i)
        env->addEditBox(L"A1", core::rect<s32>(120 + 60 * i, 40, 175 + 60 * i, 80), true, w, types[i]);
    env->addCheckBox(false, core::rect<s32>(10, 100, 110, 130), w);
    gui::IGUIComboBox* combo = env->addComboBox(core::rect<s32>(120, 100, 300, 130), w);
    combo->addItem(L"one");
    combo->addItem(L"two");
    gui::IGUIListBox* list = env->addListBox(core::rect<s32>(10, 150, 300, 250), w);
    for (int i = 0; i < 12; ++i) list->addItem(L"item");
    gui::IGUITab* pane = env->addTab(core::rect<s32>(320, 150, 600, 250), w);
    env->addButton(core::rect<s32>(10, 10, 100, 40), pane, -1, L"in");
    env->addButton(core::rect<s32>(10, 200, 100, 240), pane, -1, L"out");  // outside the pane
    env->addButton(core::rect<s32>(10, 10, 100, 40), nullptr, -1, L"root");
    return w;
}

bool underRoot(gui::IGUIElement* e, gui::IGUIElement* root) {
    for (; e; e = e->getParent())
        if (e == root) return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzNullDevice fuzz("/tmp/quarven-fuzz-input-XXXXXX");
    static HWInputManager* manager = [] {
        HWInputEnvironment environment;
        environment.configPath = fuzz.workingDir + "/builtInConfig.ini";  // never there
        environment.device = fuzz.device;
        return new HWInputManager(environment);
    }();
    gui::IGUIEnvironment* env = fuzz.device->getGUIEnvironment();
    buildTree(env);
    NMEA_Parser& parser = *manager->getSentenceParser();
    for (size_t i = 0; i < size; ++i) parser.doStep(static_cast<char>(data[i]));
    // A sentence after any noise is still read.
    for (char c : std::string("\r\n$EVROT,2,0,1*45\r\n")) parser.doStep(c);
    manager->update();
    env->drawAll();
    require(manager->getDesiredBrightness() >= 0 && manager->getDesiredBrightness() <= 100);
    gui::IGUIElement* focus = env->getFocus();
    require(!focus || focus == env->getRootGUIElement() || underRoot(focus, env->getRootGUIElement()));
    require(manager->getFocusFrame()->getParent() == env->getRootGUIElement());
    env->setFocus(nullptr);
    std::vector<gui::IGUIElement*> left;
    for (gui::IGUIElement* child : env->getRootGUIElement()->getChildren())
        if (child != manager->getFocusFrame()) left.push_back(child);
    for (gui::IGUIElement* child : left) child->remove();
    return 0;
}
