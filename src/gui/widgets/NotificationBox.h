// A message box that answers itself when the pilot does not: it counts down on
// its default button (the positive one unless told otherwise), shows the
// remaining seconds in that button's caption, and when the time is up acts as
// if that button had been pressed. The countdown starts with the first drawn
// frame. Create it with new and let go of it, as a CMBox.
#pragma once

#include "gui/widgets/CMBox.h"

class NotificationBox : public CMBox {
public:
    NotificationBox(irr::u32 durationMs, irr::IrrlichtDevice* device, std::wstring text, float widthFraction,
                    float heightFraction, const wchar_t* positiveCaption, const wchar_t* negativeCaption,
                    int positiveId, int negativeId, bool modal, irr::gui::EGUI_ALIGNMENT alignX,
                    irr::gui::EGUI_ALIGNMENT alignY);
    ~NotificationBox() override;

    // The countdown runs on the negative button and the time-out answers "no"
    // (for questions whose unattended answer must be the harmless one).
    // Without a negative button nothing changes.
    void countDownOnNegative();

    void OnPostRender(irr::u32 timeMs) override;

private:
    static constexpr irr::u32 kNotStarted = 0xFFFFFFFFu;

    irr::u32 duration;
    irr::u32 start = kNotStarted;
    std::wstring baseCaption;
    bool onNegative = false;
    bool timedOut = false;
};
