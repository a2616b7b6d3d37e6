// One way of entering text into the focused edit box (platform keyboard,
// on-screen keyboard, swipe input). The text input routing picks one by the
// edit box's edit-type id, draws it every frame and offers it every event first.
#pragma once

#include <IEventReceiver.h>
#include <SColor.h>

class IInput {
public:
    virtual void render() = 0;
    // False: the event is consumed and goes no further.
    virtual bool processEvent(const irr::SEvent& event) = 0;
    // The input is about to be shown.
    virtual void OnSelect() = 0;
    virtual void setColor(irr::video::SColor color) = 0;
    // The input is hidden.
    virtual void OnDeSelect() = 0;
    // Whether the input suits an edit box of that edit type.
    virtual bool isPreferredInput(int editType) = 0;
    virtual ~IInput();
};
