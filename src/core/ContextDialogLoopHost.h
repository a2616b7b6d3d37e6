// The dialog loop services over the context, once for every host that offers
// them: the sensor manager's and the flight plan's hosts both derive from it
// (with their own interface as Interface, itself an IDialogLoopHost).
// Every member of the context may be gone at shutdown: the answers are then empty.
#pragma once

#include "gui/widgets/IDialogLoopHost.h"

class Context;

template <class Interface>
class ContextDialogLoopHost : public Interface {
public:
    explicit ContextDialogLoopHost(Context* context) : context(context) {}

    // The events come from the context's queue; the panel manager sees each first.
    ICommonAppContext* getAppContext() override;
    bool runDevice() override;
    bool isWindowActive() override;
    bool takeEvent(irr::SEvent& event) override;
    void pollSensors() override;
    int yieldAndUpdate() override;
    void setBackButton(irr::gui::IGUIButton* button) override;
    void drawDialogFrame(const std::function<void()>& overGUI = nullptr) override;
    void setAttitudeOverlay(bool visible, const irr::core::rect<irr::s32>& rect) override;
    void setCompassOverlay(bool visible, const irr::core::rect<irr::s32>& rect) override;
    void setMessage(void* owner, const std::wstring& text, int colourClass, int durationMs) override;
    bool isAcceptMessagesEnabled() override;
    void setAcceptMessagesEnabled(bool enabled) override;
    bool isModalDialog() override;
    void setModalDialog(bool open) override;
    void gotoURL(const std::string& address) override;
    bool isPortrait() override;
    int getButtonStyle(const std::string& name) override;
    void grabResizeLock() override;
    void dropResizeLock() override;
    bool isResizeLocked() override;
    void showHelpPage(const std::string& file) override;
    bool isManualVisible() override;
    void showMessageBox(const std::wstring& text, float width, float height) override;

protected:
    Context* context;
};
