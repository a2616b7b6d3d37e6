// Takes over the screen while a long job runs on the main thread: a black page
// with the job's text, a progress bar, the turning waiting symbol, a rough
// remaining time and a Cancel button. The job blocks the frame loop, so each
// redraw lets the device process window messages and empties the event queue
// (the queue belongs to the dialog while it exists).
//
// Typical use: construct; hideOtherGUI(); setGUIVisible(true); call renderAll
// in the job's loop and stop when it returns true; delete the dialog (which
// shows the hidden GUI again). Other code may get the dialog as its
// IProgressOutput instead; it cannot be cancelled through that.
#pragma once

#include "core/IProgressOutput.h"
#include "util/RemainingTimeCalculator.h"

#include <functional>
#include <string>
#include <vector>

class Context;
namespace irr {
namespace gui { class IGUIButton; class IGUIElement; class IGUIEnvironment; }
namespace video { class ITexture; class IVideoDriver; }
}

class ProgressDialog : public IProgressOutput {
public:
    explicit ProgressDialog(Context* context);
    ~ProgressDialog() override;
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    // Shows or hides Cancel; callers show it while the job can be cancelled.
    void setGUIVisible(bool visible);
    // Every visible direct child of the GUI root except Cancel is hidden (and remembered).
    void hideOtherGUI();
    // The remembered elements are shown again, in the order they were hidden.
    void showOtherGUI();
    // Feeds the estimator on every call and redraws at most every 50 ms; true
    // when the pilot pressed Cancel since the previous drawing call.
    bool renderAll(const wchar_t* text, double progress, bool unused = false);
    // Draws without Cancel; the button's visibility stays as it was.
    void putOutProgress(const wchar_t* text, double progress) override;

    irr::gui::IGUIButton* getCancelButton() const { return cancelButton; }
    // What the last drawing call showed above the bar, and how many calls drew.
    const std::wstring& getLastText() const { return lastText; }
    int getDrawCount() const { return drawCount; }
    // The clock in seconds (getSecs unless replaced; tests step it by hand).
    // Replacing it starts the estimate again at the new clock's present.
    void setClock(std::function<double()> clock);

private:
    std::function<double()> clock;
    double lastDrawTime;
    Context* context;
    irr::video::IVideoDriver* driver;
    irr::gui::IGUIEnvironment* environment;
    irr::gui::IGUIButton* cancelButton;
    irr::video::ITexture* waitingTexture;
    RemainingTimeCalculator estimator;
    std::vector<irr::gui::IGUIElement*> hiddenElements;
    std::wstring lastText;
    int drawCount = 0;
};
