// A partially started application on a 1280 x 720 null device with its text
// input router and real inputs (platform keyboard, text keyboard, keypad, swipe
// input); events are posted through the device into the event queue, and the
// widget clock is stepped by hand.
#pragma once

#include "ContextFixture.h"
#include "gui/widgets/DialogTestSupport.h"
#include "gui/widgets/InputSystem.h"
#include "gui/widgets/TextInputTestSupport.h"
#include "gui/widgets/TouchKeyboard.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <iterator>
#include <string>
#include <vector>

enum InputIndex { kPlatform = 0, kTextKeyboard = 1, kKeypad = 2, kSwipe = 3 };

class InputSystemTest : public ContextTest {
protected:
    void SetUp() override {
        ContextTest::SetUp();
        env = device->getGUIEnvironment();
        newPage();
    }
    void TearDown() override {
        if (page) page->remove();
        ContextTest::TearDown();
    }

    // The test's boxes live on a page of their own; the context's windows stay.
    void newPage() {
        if (page) page->remove();
        page = new irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1,
                                         irr::core::rect<irr::s32>(0, 0, 1280, 720));
        page->drop();
    }

    InputSystem* router() const { return context->inputSystem(); }
    void newRouter() {
        context->setInputSystem(nullptr);
        context->setInputSystem(context->createInputSystem());
    }
    // Edit boxes lie in a row well above both keyboards and right of the change key.
    irr::gui::IGUIEditBox* box(int editType, const wchar_t* text = L"", irr::s32 x = 300) {
        return env->addEditBox(text, irr::core::rect<irr::s32>(x, 100, x + 200, 140), true, page, editType);
    }
    void frame() {
        env->drawAll();
        router()->render();
    }
    void tapOn(irr::gui::IGUIElement* element) {
        const irr::core::position2d<irr::s32> p = element->getAbsolutePosition().getCenter();
        text_input_test::pressAt(device, p);
        frame();
        text_input_test::releaseAt(device, p);
        frame();
    }
    void focusOnly(irr::gui::IGUIElement* element) {
        env->setFocus(element);
        frame();
    }
    void unfocus() {
        env->removeFocus(env->getFocus());
        frame();
    }
    void typeText(const std::wstring& text) {
        for (wchar_t c : text) {
            const irr::EKEY_CODE code =
                c >= L'0' && c <= L'9' ? static_cast<irr::EKEY_CODE>(irr::KEY_KEY_0 + (c - L'0')) : irr::KEY_KEY_X;
            typeKey(device, code, c);
        }
    }
    std::vector<irr::SEvent> drainQueue() {
        std::vector<irr::SEvent> out;
        while (context->getEventReceiver()->isEventAvailable()) out.push_back(context->getEventReceiver()->popEvent());
        return out;
    }
    static std::vector<irr::SEvent::SKeyInput> keyPresses(const std::vector<irr::SEvent>& events) {
        std::vector<irr::SEvent::SKeyInput> out;
        for (const irr::SEvent& e : events) {
            if (e.EventType == irr::EET_KEY_INPUT_EVENT && e.KeyInput.PressedDown) out.push_back(e.KeyInput);
        }
        return out;
    }
    TouchKeyboard* keyboard(int index) const { return dynamic_cast<TouchKeyboard*>(router()->getInputs()[index]); }
    const TouchKey& keyOf(int input, size_t row, size_t index) const {
        return *std::next(keyboard(input)->getRows()[row].begin(), static_cast<long>(index));
    }
    // A tap on an on-screen key through the device, then a frame (which shows the shift state).
    void tapKey(const TouchKey& key) {
        const irr::core::position2d<irr::s32> p = key.getRectangle().getCenter();
        text_input_test::pressAt(device, p);
        text_input_test::releaseAt(device, p);
        frame();
    }

    text_input_test::SteppedKeyClock clock;
    irr::gui::IGUIEnvironment* env = nullptr;
    irr::gui::IGUIElement* page = nullptr;
};

