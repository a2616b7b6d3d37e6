// The preset chooser: a full-screen modal screen with the presets as a
// scrolling grid of cells under their section titles. A tapped cell applies
// its preset to the configuration object and saves "data/config.ini"; "Use
// Last Settings" leaves everything as it was. A screen change rebuilds it at
// the new size.
#include "sensors/manager/SensorManager.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include <irrlicht.h>

#include "gui/draw/LoadTextureFile.h"
#include "gui/draw/font.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/AggregatableGUIElementAdapter.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/ICommonAppContext.h"
#include "gui/widgets/ScrollBar.h"
#include "sensors/manager/ChooserGrid.h"
#include "sensors/manager/IConfigOverride.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "util/CheckedIniReader.h"
#include "util/DebugOutput.h"

using namespace irr;

namespace {

const wchar_t* const kHelpText =
    L"Here you can select the most common sensor configuration profiles.\nIn case you need a more sophisticated "
    L"configuration (e.g. combinations of multiple sensor data sources, more configuration parameters, etc..) "
    L"please select \"Custom\" and set up your configuration in the Advanced Sensor Setup.";

// A missing or non-numeric "SensorCount" counts as 0 (nothing configured either).
int sensorCount(IniFile* config) {
    return CheckedIniReader(*config, "data/config.ini", nullptr).readInt("", "SensorCount", INT_MIN, INT_MAX, 0);
}

// A preset's name wrapped to its text's own width and, when the lines are
// too many for the cell, drawn smaller: a name cut at the cell's edge, running
// into its neighbour's or crowding the button below cannot be read. A little
// room is kept on every side.
void fitPresetName(BeautifulGUIText* text, const std::wstring& name, gui::IGUIFont* font) {
    const core::rect<s32> box = text->getAbsolutePosition();
    const f32 width = 0.92f * static_cast<f32>(box.getWidth());
    const f32 height = 0.92f * static_cast<f32>(box.getHeight());
    if (!font || width <= 0.0f || height <= 0.0f) return;
    constexpr f32 kSmallest = 0.5f;
    for (f32 scale = 1.0f;; scale -= 0.05f) {
        const std::wstring wrapped = makeWordWrappedText(name, static_cast<u32>(width / scale), font, false, false);
        const core::dimension2d<u32> size = font->getDimension(wrapped.c_str());
        if ((scale * static_cast<f32>(size.Width) <= width && scale * static_cast<f32>(size.Height) <= height) ||
            scale - 0.05f < kSmallest) {
            text->setText(wrapped.c_str());
            text->setScale(scale);
            return;
        }
    }
}

CMBox* messageBox(IrrlichtDevice* device, const std::wstring& text, const wchar_t* first, const wchar_t* second) {
    return new CMBox(device, text, 0.75f, 0.75f, first, second, -1, -1, true, gui::EGUIA_UPPERLEFT,
                     gui::EGUIA_UPPERLEFT);
}

}  // namespace

void SensorManager::buildChooser(IniFile* config) {
    ICommonAppContext* app = host->getAppContext();
    IrrlichtDevice* dev = app->getIrrlichtDevice();
    gui::IGUIEnvironment* env = dev->getGUIEnvironment();
    const s32 w = screenWidth, h = screenHeight;
    const double d = std::sqrt(static_cast<double>(w) * h);
    ChooserScreen& c = *chooser;
    c.margin = static_cast<int>(std::lround(0.01 * d));
    c.cellWidth = static_cast<int>(std::lround(0.25 * d));
    c.columns = c.cellWidth > 0 ? (w - 2 * c.margin) / c.cellWidth : 1;
    // A screen narrower than one cell still shows one column.
    if (c.columns < 1) c.columns = 1;
    c.buttonHeight = app->getRecommendedButtonHeight();
    const s32 m = c.margin, b = c.buttonHeight;
    const double columnWidth = static_cast<double>(w - 2 * m) / c.columns;
    c.cellShare = 1.0f / c.columns;
    c.rowShare = static_cast<float>(0.9 * columnWidth / (h - 2 * m - 2 * b));

    c.window = env->addWindow(core::rect<s32>(0, 0, w, h), true, L"", nullptr, -1);
    c.window->getCloseButton()->setVisible(false);
    c.window->setDraggable(false);
    c.window->setDrawTitlebar(false);
    host->addGUIElementTracker("SensorConfig", c.window);
    gui::IGUIStaticText* question = env->addStaticText(L"What do you want to do?", core::rect<s32>(m, 0, w - m, b),
                                                       false, false, c.window, -1, false);
    question->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    c.useLastButton = env->addButton(core::rect<s32>(w / 10, h - m - b, 2 * w / 5, h - m), c.window, -1,
                                     L"Use Last Settings");
    c.helpButton = env->addButton(core::rect<s32>(3 * w / 5, h - m - b, 9 * w / 10, h - m), c.window, -1, L"Help");
    if (sensorCount(config) == 1) {
        c.useLastButton->setVisible(false);
        c.helpButton->setRelativePosition(core::rect<s32>(w / 10, h - m - b, 9 * w / 10, h - m));
    }
    video::ITexture* defaultIcon = loadTextureFile(dev->getVideoDriver(), app->getPath("media/gear.png").c_str());

    auto* frame = new AggregateGUIElement(env, 1, 1, 1, 1, false, true, false, {}, {}, false, 4, nullptr, c.window,
                                          core::rect<s32>(m, b, w - m, h - 2 * m - b));
    c.column = new AggregateGUIElement(env, 0.97f, 1, 1, 1, false, false, true, {}, {}, false, 4, nullptr, nullptr,
                                       core::rect<s32>(0, 0, 0, 0));
    auto* bar = new ScrollBar(env, 0.03f, false, 10, nullptr, nullptr, core::rect<s32>(0, 0, 0, 0));
    bar->linkToScrollable(c.column);
    frame->addSubElement(c.column);
    frame->addSubElement(bar);
    c.column->drop();
    bar->drop();

    // New widgets hold their creation reference until their parents take them.
    gui::IGUIFont* font = env->getSkin()->getFont();
    const video::SColor textColour = env->getSkin()->getColor(gui::EGDC_BUTTON_TEXT);
    const float r = c.cellShare, rowShare = c.rowShare;
    const size_t presets = configOverrides.size();
    c.cells.assign(presets, nullptr);
    c.detailsButtons.assign(presets, nullptr);
    std::vector<unsigned int> starts;
    for (const auto& section : configOverrideSections) starts.push_back(section.second);
    const auto adopt = [](AggregateGUIElement* parent, IAggregatableGUIElement* child) {
        parent->addSubElement(child);
        child->drop();
    };
    const auto title = [&](int section, float share) {
        return new BeautifulGUIText(configOverrideSections[section].first.c_str(), textColour, 0.0f, nullptr, false,
                                    true, env, share, -1, 1.5f, nullptr, nullptr, core::rect<s32>(0, 0, 0, 0));
    };
    std::vector<std::pair<BeautifulGUIText*, std::wstring>> names;
    for (const ChooserGridLine& line : planChooserGrid(starts, static_cast<unsigned int>(presets), c.columns)) {
        if (line.kind == ChooserGridLine::SPACER) {
            adopt(c.column, new EmptyGUIElement(env, 0.1f * rowShare, 1, 1, 1, false, false, -1, nullptr, nullptr,
                                                core::rect<s32>(0, 0, 0, 0)));
            continue;
        }
        const float lineShare = line.kind == ChooserGridLine::TITLE_ROW ? 0.3f * rowShare : rowShare;
        auto* row = new AggregateGUIElement(env, lineShare, 1, lineShare, 1, false, true, false, {}, {}, false, 5,
                                            nullptr, nullptr, core::rect<s32>(0, 0, 0, 0));
        for (const ChooserGridItem& item : line.items) {
            if (item.kind == ChooserGridItem::TITLE) {
                adopt(row, title(item.index, item.cells * r));
            } else if (item.kind == ChooserGridItem::GAP) {
                adopt(row, new EmptyGUIElement(env, item.cells * r, 1, 1, 1, false, false, -1, nullptr, nullptr,
                                               core::rect<s32>(0, 0, 0, 0)));
            } else {
                IConfigOverride* preset = configOverrides[item.index];
                gui::IGUIButton* details =
                    env->addButton(core::rect<s32>(0, 0, 0, 0), nullptr, -1, L"More Details");
                c.detailsButtons[item.index] = details;
                video::ITexture* icon = preset->getIcon();
                auto* image = new BeautifulGUIImage(app->getDrawer(), icon ? icon : defaultIcon, env, 3.0f, true, 0,
                                                    video::SColor(255, 255, 255, 255), nullptr, nullptr,
                                                    core::rect<s32>(0, 0, 0, 0));
                auto* text = new BeautifulGUIText(preset->getName().c_str(), textColour, 0.0f, nullptr, true, true,
                                                  env, 1.7f, -1, 1.0f, nullptr, nullptr, core::rect<s32>(0, 0, 0, 0));
                names.push_back({text, preset->getName()});
                auto* adapter = new AggregatableGUIElementAdapter(env, 1.125f, 4.0f, true, details, false, 0, nullptr,
                                                                  nullptr, core::rect<s32>(0, 0, 0, 0));
                auto* cell = new AggregateGUIElement(env, r, 1, r, 1, false, false, false, {image, text, adapter}, {},
                                                     true, 5, nullptr, nullptr, core::rect<s32>(0, 0, 0, 0));
                image->drop();
                text->drop();
                adapter->drop();
                c.cells[item.index] = cell;
                adopt(row, cell);
            }
        }
        adopt(c.column, row);
    }
    // The names fit the places the grid gave their texts.
    frame->updateAbsolutePosition();
    for (const auto& [text, name] : names) fitPresetName(text, name, font);
    frame->drop();

    if (sensorCount(config) <= 1) {
        debugPrint("Create AMLBox\n");
        std::fflush(stdout);
        c.welcomeBox = host->openWelcomeBox();
    }
}

bool SensorManager::onChooserEvent(const SEvent& event) {
    ChooserScreen& c = *chooser;
    IrrlichtDevice* dev = host->getAppContext()->getIrrlichtDevice();
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    const bool clicked = event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED;
    if (clicked && caller == c.useLastButton) return false;
    if (clicked && caller == c.helpButton) {
        messageBox(dev, kHelpText, L"OK", nullptr);
        return true;
    }
    if (clicked) {
        for (size_t i = 0; i < c.detailsButtons.size(); ++i) {
            if (caller != c.detailsButtons[i]) continue;
            IConfigOverride* preset = configOverrides[i];
            if (preset->isApplicableWebsiteURL()) {
                c.websiteBox =
                    messageBox(dev, preset->getDescription(), L"Ok", preset->getWebsiteButtonLabel().c_str());
                c.websitePreset = static_cast<int>(i);
            } else {
                messageBox(dev, preset->getDescription(), L"OK", nullptr);
            }
            return true;
        }
    }
    if (c.websiteBox && caller == c.websiteBox) {
        c.websiteBox = nullptr;
        if (event.GUIEvent.EventType == gui::EGET_MESSAGEBOX_NO)
            host->getAppContext()->gotoURL(configOverrides[c.websitePreset]->getWebsiteURL());
    }
    return true;
}

namespace {
bool holds(gui::IGUIElement* tree, const gui::IGUIElement* element) {
    if (tree == element) return true;
    for (gui::IGUIElement* child : tree->getChildren())
        if (holds(child, element)) return true;
    return false;
}
}  // namespace

void SensorManager::scrollChooserByWheel(const SEvent& event) {
    ChooserScreen& c = *chooser;
    IrrlichtDevice* dev = host->getAppContext()->getIrrlichtDevice();
    gui::IGUIEnvironment* env = dev->getGUIEnvironment();
    gui::IGUIElement* frame = c.column ? c.column->getParent() : nullptr;
    if (!frame || !c.window->isVisible()) return;
    if (!frame->getAbsolutePosition().isPointInside(core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y)))
        return;
    // The welcome box lies over the chooser while it is open: the wheel is its own.
    if (c.welcomeBox && holds(env->getRootGUIElement(), c.welcomeBox)) return;
    // The engine gives the wheel to the focused element, which is the window
    // as the chooser opens: the presets did not scroll. From inside the column
    // the engine has scrolled it already.
    for (gui::IGUIElement* e = env->getFocus(); e; e = e->getParent())
        if (e == c.column) return;
    c.column->OnEvent(event);
}

bool SensorManager::applyTappedPreset(IniFile* config, bool& running) {
    ChooserScreen& c = *chooser;
    for (size_t i = 0; i < c.cells.size(); ++i) {
        AggregateGUIElement* cell = c.cells[i];
        if (!cell || !cell->isActive()) continue;
        cell->setActive(false);
        c.window->setVisible(false);
        running = false;
        if (configOverrides[i]->OnConfigChosen(config)) {
            const std::string path = host->getPath("data/config.ini");
            if (!host->saveConfiguration(*config, "the chosen sensor set-up")) {
                // The set-up still runs now; the pilot must learn it is not kept.
                host->log("Could not save " + path + ": the chosen sensor set-up is not kept for the next start.");
                messageBox(host->getAppContext()->getIrrlichtDevice(),
                           L"The sensor set-up could not be saved. It is used now, but not kept for the next start.",
                           L"OK", nullptr);
            }
        } else {
            running = true;
        }
        c.window->setVisible(true);
        return true;
    }
    return false;
}

namespace {

// Takes the pilot's mouse and key input away from everything else.
class InputSwallower : public IEventReceiver {
public:
    bool OnEvent(const SEvent& event) override {
        return event.EventType == EET_MOUSE_INPUT_EVENT || event.EventType == EET_KEY_INPUT_EVENT;
    }
};

// The engine reads window input only inside run(). Taps made while the start-up
// picture was still showing wait in the window system's queue; delivered to the
// freshly built chooser they would press a button the pilot never saw (and a
// preset would be applied and saved unseen). They are read and dropped here,
// right after the chooser's first frame is on the screen: drawing that frame
// takes a software renderer a fifth of a second, and taps made meanwhile still
// fall on the start-up picture. Asking the window system where the pointer is
// waits for its answer, which comes after the frame is shown and after all the
// input made before it; one run() then reads all that (the engine reads on
// while events are pending).
void dropInputMadeBeforeTheChooserShowed(IrrlichtDevice* dev) {
    if (gui::ICursorControl* pointer = dev->getCursorControl()) pointer->getPosition();
    InputSwallower swallower;
    IEventReceiver* previous = dev->getEventReceiver();
    dev->setEventReceiver(&swallower);
    dev->run();
    dev->setEventReceiver(previous);
}

}  // namespace

void SensorManager::chooseSensorConfigOverride(IniFile* config) {
    ICommonAppContext* app = host->getAppContext();
    IrrlichtDevice* dev = app ? app->getIrrlichtDevice() : nullptr;
    if (!dev) return;
    bool restart = true;
    while (restart) {
        restart = false;
        chooser = new ChooserScreen();
        buildChooser(config);
        host->drawModalFrame();
        dropInputMadeBeforeTheChooserShowed(dev);
        // From here every tap is the pilot's (a test's taps wait for this line).
        debugPrint("Chooser takes input\n");
        std::fflush(stdout);
        bool running = true;
        while (running && dev->run()) {
            SEvent event;
            while (running && host->takeEvent(event)) {
                if (event.EventType == EET_GUI_EVENT) running = onChooserEvent(event);
                else if (event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_MOUSE_WHEEL)
                    scrollChooserByWheel(event);
            }
            if (running) applyTappedPreset(config, running);
            if (!running) break;
            if (host->yieldAndUpdate() == 1) {
                running = false;
                restart = true;
                break;
            }
            host->drawModalFrame();
        }
        showState(dev, L"Please wait...");
        // The modal screen is the window's parent: removing it takes everything built above.
        gui::IGUIElement* modal = chooser->window->getParent();
        (modal && modal != dev->getGUIEnvironment()->getRootGUIElement() ? modal : chooser->window)->remove();
        delete chooser;
        chooser = nullptr;
    }
}
