// The platform's own keyboard as an input: showing and hiding it asks the
// application to show or hide the system's soft keyboard; on the desktop the
// physical keyboard types into the focused box by itself.
#pragma once

#include "gui/widgets/IInput.h"

class ICommonAppContext;

class KeyInput : public IInput {
public:
    KeyInput(ICommonAppContext* context, bool preferred) : context(context), preferred(preferred) {}

    void render() override {}
    bool processEvent(const irr::SEvent&) override { return true; }
    void OnSelect() override;
    void setColor(irr::video::SColor) override {}
    void OnDeSelect() override;
    // The preferred flag, whatever the edit type.
    bool isPreferredInput(int) override { return preferred; }

    void setPreferred(bool p) { preferred = p; }
    bool isPreferred() const { return preferred; }

private:
    ICommonAppContext* context;
    bool preferred;
};
