// The sentences of the external input device turned into input for the GUI.
// "EVBTN" (a button changed state) becomes a key event: buttons 0 to 9 are
// F1 to F10, buttons 10 and 11 Return. "EVROT" (a rotary moved one step):
// rotary 0, the large ring, steps the last character of the focused edit
// box, the selection of the focused list box, or else the brightness;
// rotary 1 types or erases in the focused edit box; rotary 2 walks the
// focus in reading order. Every event goes through the engine device, so it
// takes the road of keyboard and mouse input: the application's receiver
// first, then the GUI.
#pragma once

#include <irrlicht.h>

#include <string>
#include <vector>

#include "gui/widgets/FocusWalk.h"
#include "sensors/wire/IAdditionalParser.h"

class HWInputManager;

class NMEAEventParser : public IAdditionalParser {
public:
    NMEAEventParser(irr::IrrlichtDevice* device, irr::gui::IGUIEnvironment* environment, HWInputManager* owner);

    // True for a handled "EVBTN" sentence; false for everything else,
    // "EVROT" included, and for a bad checksum or too few fields.
    bool parse(const std::vector<std::string>& fields, bool checksumGood) override;

    void processLargeRing(bool forward);
    void processSmallRing(bool forward);
    // Moves the GUI focus to the next or previous focusable element; with no
    // focus, to the deepest focusable element of the whole GUI.
    void processFocusRing(bool forward);

    FocusWalk& getFocusWalk() { return walk; }
    // The key event kept from sentence to sentence.
    const irr::SEvent& getKeyEvent() const { return keyEvent; }

private:
    void postKeyPress(wchar_t character, irr::EKEY_CODE key);

    irr::IrrlichtDevice* device;
    irr::gui::IGUIEnvironment* environment;
    irr::SEvent keyEvent;
    HWInputManager* owner;
    FocusWalk walk;
};
