// Shared pieces of the widget tests: a hand-stepped widget clock, a skin that
// registers the application's styles and records what it is asked to draw,
// mouse event helpers, and an element that records the events reaching it.
#pragma once

#include "gui/draw/Drawer2D.h"
#include "gui/widgets/AggregateSkinExtension.h"
#include "gui/widgets/IAggregatableGUIElement.h"
#include "gui/widgets/IExtendableSkin.h"
#include "gui/widgets/ScrollBarSkinExtension.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <vector>

// ---------------------------------------------------------------------------
// Time: tests step the widget clock by hand.

struct TestClock {
    static double& now() {
        static double t = 100.0;
        return t;
    }
    static double read() { return now(); }
    static void install(double start = 100.0) {
        now() = start;
        setWidgetClock(&TestClock::read);
    }
    static void uninstall() { setWidgetClock(nullptr); }
    static void advance(double seconds) { now() += seconds; }
};

// ---------------------------------------------------------------------------
// Style ids the application's skin registers.

enum TestStyle : irr::s32 {
    kStyleItem = 0,          // highlight on, pressed highlight off
    kStyleScrollBar = 1,     // plain bar: thumb <= 0.1 screen scale, 0.3 bar length
    kStyleListPane = 2,      // highlight and pane
    kStylePaneOnly = 3,
    kStyleNeither = 4,
    kStyleHighlightOnly = 5,
    kStyleLightFill = 6,
    kStyleDarkFill = 7,
    kStyleOwnSunken = 8,     // derived extension drawing its own sunken pane
    kStyleBackground = 9,    // textured background pane
    kStyleModeScrollBar = 10,
    kStyleImageScrollBar = 11,
    kStyleUnregistered = 42,
};

// What the skin was asked to draw.
struct DrawCall {
    enum Kind { Rectangle, SunkenPane, OwnSunkenPane } kind;
    irr::gui::IGUIElement* element;
    irr::video::SColor color;
    irr::core::rect<irr::s32> rect;
    bool clipped;
};

class TestSkin;

// Id 8 of the application skin: draws its own pane (recorded here).
class OwnSunkenPaneExtension : public AggregateSkinExtension {
public:
    OwnSunkenPaneExtension(IExtendableSkin* skin, std::vector<DrawCall>* calls)
        : AggregateSkinExtension(skin, false, true, nullptr, nullptr, false), calls(calls) {}
    void drawSunkenPane(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                        const irr::core::rect<irr::s32>* clip) override {
        calls->push_back({DrawCall::OwnSunkenPane, element, irr::video::SColor(0), rect, clip != nullptr});
    }

private:
    std::vector<DrawCall>* calls;
};

class TestSkin : public IExtendableSkin {
public:
    static constexpr irr::u32 kThumbColor = 0xFF3070D0;
    static constexpr irr::u32 kTrackColor = 0xFF303030;

    // Takes over the reference of parent (as made by createSkin).
    TestSkin(irr::gui::IGUISkin* parent, Drawer2D* drawer, irr::IrrlichtDevice* device,
             irr::video::ITexture* listTexture = nullptr, irr::video::ITexture* ninePatch = nullptr)
        : IExtendableSkin(parent, drawer, device), parent(parent), listTexture(listTexture) {
        const irr::core::dimension2d<irr::u32> s = device->getVideoDriver()->getScreenSize();
        const irr::f32 scale = std::sqrt(static_cast<irr::f32>(s.Width) * static_cast<irr::f32>(s.Height));
        registerExtension(new IAggregatableSkinExtension(this, true, false), kStyleItem);
        registerExtension(new ScrollBarSkinExtension(this, {irr::video::SColor(kThumbColor), irr::video::SColor(kTrackColor)},
                                                     0.1f, 0.3f),
                          kStyleScrollBar);
        registerExtension(new OwnSunkenPaneExtension(this, &calls), kStyleOwnSunken);
        registerExtension(new AggregateSkinExtension(this, false, true, ninePatch, nullptr, false), kStyleBackground);
        registerExtension(new ScrollBarImageSkinExtension(this, {irr::video::SColor(kThumbColor),
                                                                 irr::video::SColor(kTrackColor)},
                                                          0.09f, 0.3f, drawer, 0.33f, 0.01f * scale, 0.0f, ninePatch,
                                                          ninePatch),
                          kStyleImageScrollBar);
        setMode(false);
    }
    ~TestSkin() override { parent->drop(); }

    // The light/dark switch: replaces ids 2 to 7 and 10.
    void setMode(bool dark) {
        const irr::video::SColor light(255, 230, 230, 230), darkFill(255, 40, 40, 40);
        registerExtension(new AggregateSkinExtension(this, true, true, listTexture, nullptr, false), kStyleListPane);
        registerExtension(new AggregateSkinExtension(this, false, true, listTexture, nullptr, false), kStylePaneOnly);
        registerExtension(new AggregateSkinExtension(this, false, false, listTexture, nullptr, false), kStyleNeither);
        registerExtension(new AggregateSkinExtension(this, true, false, listTexture, nullptr, false),
                          kStyleHighlightOnly);
        registerExtension(new AggregateSkinExtension(this, true, false, listTexture, &light, false), kStyleLightFill);
        registerExtension(new AggregateSkinExtension(this, true, false, listTexture, &darkFill, false), kStyleDarkFill);
        const irr::video::SColor handle = dark ? irr::video::SColor(255, 90, 90, 90) : irr::video::SColor(kThumbColor);
        registerExtension(new ScrollBarImageSkinExtension(this, {handle, irr::video::SColor(kTrackColor)}, 0.1f, 0.3f,
                                                          getDrawer2D(), 0.33f, 2.0f, 0.0f, nullptr, nullptr),
                          kStyleModeScrollBar);
    }

    void draw2DRectangle(irr::gui::IGUIElement* element, const irr::video::SColor& color,
                         const irr::core::rect<irr::s32>& pos, const irr::core::rect<irr::s32>* clip = 0) override {
        calls.push_back({DrawCall::Rectangle, element, color, pos, clip != nullptr});
        IExtendableSkin::draw2DRectangle(element, color, pos, clip);
    }
    void draw3DSunkenPane(irr::gui::IGUIElement* element, irr::video::SColor bgcolor, bool flat, bool fillBackGround,
                          const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip = 0) override {
        calls.push_back({DrawCall::SunkenPane, element, bgcolor, rect, clip != nullptr});
        IExtendableSkin::draw3DSunkenPane(element, bgcolor, flat, fillBackGround, rect, clip);
    }

    // Calls of one kind for one element.
    std::vector<DrawCall> callsFor(DrawCall::Kind kind, const irr::gui::IGUIElement* element) const {
        std::vector<DrawCall> out;
        for (const DrawCall& c : calls) {
            if (c.kind == kind && c.element == element) out.push_back(c);
        }
        return out;
    }

    std::vector<DrawCall> calls;

private:
    irr::gui::IGUISkin* parent;
    irr::video::ITexture* listTexture;
};

// ---------------------------------------------------------------------------
// Events

inline irr::SEvent widgetMouseEvent(irr::EMOUSE_INPUT_EVENT kind, irr::s32 x, irr::s32 y, irr::f32 wheel = 0.0f) {
    irr::SEvent e{};
    e.EventType = irr::EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = kind;
    e.MouseInput.X = x;
    e.MouseInput.Y = y;
    e.MouseInput.Wheel = wheel;
    e.MouseInput.ButtonStates = kind == irr::EMIE_LMOUSE_LEFT_UP ? 0 : irr::EMBSM_LEFT;
    return e;
}

// Records the GUI events that reach the top of the GUI (the device's receiver).
class GuiEventLog : public irr::IEventReceiver {
public:
    bool OnEvent(const irr::SEvent& event) override {
        if (event.EventType == irr::EET_GUI_EVENT) events.push_back(event.GUIEvent);
        return false;
    }
    int count(irr::gui::EGUI_EVENT_TYPE type) const {
        int n = 0;
        for (const auto& e : events) n += e.EventType == type ? 1 : 0;
        return n;
    }
    std::vector<irr::SEvent::SGUIEvent> events;
};

// A plain (not aggregatable) element that records every event handed to it.
class RecordingWidget : public irr::gui::IGUIElement {
public:
    RecordingWidget(irr::gui::IGUIEnvironment* env, const irr::core::rect<irr::s32>& r, bool consume = false)
        : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, r), consume(consume) {}
    bool OnEvent(const irr::SEvent& event) override {
        events.push_back(event);
        return consume;
    }
    int count(irr::EMOUSE_INPUT_EVENT kind) const {
        int n = 0;
        for (const auto& e : events) n += e.EventType == irr::EET_MOUSE_INPUT_EVENT && e.MouseInput.Event == kind;
        return n;
    }
    int countGui(irr::gui::EGUI_EVENT_TYPE type) const {
        int n = 0;
        for (const auto& e : events) n += e.EventType == irr::EET_GUI_EVENT && e.GUIEvent.EventType == type;
        return n;
    }
    std::vector<irr::SEvent> events;
    bool consume;
};

// ---------------------------------------------------------------------------
// A texture of a given size that the null driver cannot make (its textures
// report 0 x 0).

class FakeTexture : public irr::video::ITexture {
public:
    FakeTexture(irr::u32 w, irr::u32 h) : irr::video::ITexture("fake"), size(w, h) {}
    void* lock(irr::video::E_TEXTURE_LOCK_MODE = irr::video::ETLM_READ_WRITE, irr::u32 = 0) override {
        return nullptr;
    }
    void unlock() override {}
    const irr::core::dimension2d<irr::u32>& getOriginalSize() const override { return size; }
    const irr::core::dimension2d<irr::u32>& getSize() const override { return size; }
    irr::video::E_DRIVER_TYPE getDriverType() const override { return irr::video::EDT_NULL; }
    irr::video::ECOLOR_FORMAT getColorFormat() const override { return irr::video::ECF_A8R8G8B8; }
    irr::u32 getPitch() const override { return size.Width * 4; }
    void regenerateMipMapLevels(void* = 0) override {}

private:
    irr::core::dimension2d<irr::u32> size;
};

// ---------------------------------------------------------------------------
// A null device with the GUI, a drawer, the test skin and the test clock.

class WidgetTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        if (HasFatalFailure()) return;
        TestClock::install();
        device->setEventReceiver(&log);
        env = device->getGUIEnvironment();
        Drawer2D::initStaticVars();
        drawer = new Drawer2D(device);
        skin = new TestSkin(env->createSkin(irr::gui::EGST_WINDOWS_METALLIC), drawer, device);
        env->setSkin(skin);
        skin->drop();
        root = env->getRootGUIElement();
    }
    void TearDown() override {
        if (device) {
            env->clear();
            delete drawer;
            device->setEventReceiver(nullptr);
        }
        TestClock::uninstall();
        NullDeviceTest::TearDown();
    }

    void post(irr::EMOUSE_INPUT_EVENT kind, irr::s32 x, irr::s32 y, irr::f32 wheel = 0.0f) {
        device->postEventFromUser(widgetMouseEvent(kind, x, y, wheel));
    }
    void press(irr::s32 x, irr::s32 y) { post(irr::EMIE_LMOUSE_PRESSED_DOWN, x, y); }
    void moveTo(irr::s32 x, irr::s32 y) { post(irr::EMIE_MOUSE_MOVED, x, y); }
    void release(irr::s32 x, irr::s32 y) { post(irr::EMIE_LMOUSE_LEFT_UP, x, y); }
    void tap(irr::s32 x, irr::s32 y) {
        press(x, y);
        release(x, y);
    }
    void wheel(irr::s32 x, irr::s32 y, irr::f32 notches) { post(irr::EMIE_MOUSE_WHEEL, x, y, notches); }
    // One frame of the GUI at the current test time.
    void frame() {
        skin->calls.clear();
        env->drawAll();
    }
    // Steps the clock, then draws a frame.
    void frameAfter(double seconds) {
        TestClock::advance(seconds);
        frame();
    }

    // Widgets are made without parent (so they start under the root) and the
    // creator's reference is handed over to whoever holds them next.
    template <class T>
    static T* adopt(T* element) {
        element->drop();
        return element;
    }

    GuiEventLog log;
    irr::gui::IGUIEnvironment* env = nullptr;
    irr::gui::IGUIElement* root = nullptr;
    Drawer2D* drawer = nullptr;
    TestSkin* skin = nullptr;
};

inline irr::core::rect<irr::s32> R(irr::s32 x1, irr::s32 y1, irr::s32 x2, irr::s32 y2) {
    return irr::core::rect<irr::s32>(x1, y1, x2, y2);
}
