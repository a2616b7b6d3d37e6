// The general settings form: its own frame loop, then save, apply and reload.
#include "panels/menu/Menu.h"

#include "core/EventReceiver.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/InputSystem.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelEnvironment.h"
#include "panels/PanelManager.h"
#include "panels/menu/GeneralSetup.h"
#include "panels/menu/IniEditor.h"
#include "panels/menu/MenuHost.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"

#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <memory>

using namespace irr;

namespace {

// Every way out of the form gives back the resize lock and the acceptance of
// overlay messages, or warnings would stay dropped and the screen would never turn.
class GeneralSetupGuard {
public:
    explicit GeneralSetupGuard(PanelEnvironment& environment)
        : environment(environment), overlay(environment.messageOverlay()) {
        environment.grabResizeLock();
    }
    ~GeneralSetupGuard() {
        if (overlay && silenced) overlay->setAcceptMessagesEnabled(accepted);
        environment.dropResizeLock();
    }
    GeneralSetupGuard(const GeneralSetupGuard&) = delete;
    GeneralSetupGuard& operator=(const GeneralSetupGuard&) = delete;

    void silenceMessages() {
        if (!overlay || silenced) return;
        accepted = overlay->isAcceptMessagesEnabled();
        overlay->setAcceptMessagesEnabled(false);
        silenced = true;
    }
    void restoreMessages() {
        if (overlay && silenced) overlay->setAcceptMessagesEnabled(accepted);
        silenced = false;
    }

private:
    PanelEnvironment& environment;
    MessageOverlay* overlay;
    bool accepted = true;
    bool silenced = false;
};

void drawPleaseWait(video::IVideoDriver* driver, gui::IGUIEnvironment* gui) {
    beginSceneClearColorAndDepth(driver, video::SColor(255, 0, 0, 0));
    gui::IGUIFont* font = gui->getSkin() ? gui->getSkin()->getFont() : nullptr;
    if (font) font->draw(L"Please wait...", driver->getViewPort(), video::SColor(255, 255, 255, 255), true, true);
    driver->endScene();
}

}  // namespace

bool Menu::generalSetup() {
    // The reload deletes this menu: what is needed after it is held locally.
    PanelEnvironment& env = environment;
    MenuHost& menuHost = host;
    IrrlichtDevice* dev = device;
    video::IVideoDriver* videoDriver = driver;
    gui::IGUIEnvironment* guiEnvironment = gui;

    GeneralSetupGuard guard(env);
    const std::string configPath = env.getPath("data/config.ini");
    IniFile file(configPath);
    IniFile fontList;
    readIniWithAssetSupport(dev->getFileSystem(), env.getPath("media/sdff/fonts.ini"), fontList);
    const std::wstring descriptor = generalSetupDescriptor(fontNamesOf(fontList));
    const std::string screenModeBefore = file.get("", "screenMode");

    auto editor = std::make_unique<IniEditor>(env, "", descriptor, "GeneralSetup.hti");
    editor->edit(&file);
    guard.silenceMessages();

    // Closed, the form reads no more input: the engine hands input to its GUI as it reads it, and a tap read
    // here once the form has gone would meet the menu bar still disabled and be lost.
    while (editor->isVisible() && dev->run()) {
        if (SensorManager* sensors = env.sensorManager()) sensors->Update();
        EventReceiver* events = env.eventReceiver();
        while (events && events->isEventAvailable() && editor->isVisible()) {
            const SEvent event = events->popEvent();
            if (PanelManager* shell = env.panelManager()) shell->processEvent(event);
            editor->processEvent(event);
        }
        // A screen change (processed or waiting for the lock) ends the form like Cancel.
        if (env.yieldAndUpdate() != 0) break;
        beginSceneClearColorAndDepth(videoDriver, video::SColor(255, 128, 128, 128));
        guiEnvironment->drawAll();
        editor->render();
        env.renderAfterGUI();
        if (InputSystem* input = env.inputSystem()) input->render();
        videoDriver->endScene();
    }
    guard.restoreMessages();

    if (!editor->lastSuccess()) return false;

    env.yieldAndUpdate();
    drawPleaseWait(videoDriver, guiEnvironment);
    if (!file.save(configPath)) {
        // Applying settings that the next start would not find would mislead the pilot.
        menuHost.showMessageBox(L"The settings could not be saved.", 0.75f, 0.75f);
        return false;
    }
    const std::string screenModeAfter = file.get("", "screenMode");
    menuHost.setScreenModePreference(screenModePreferenceOf(screenModeAfter));
    menuHost.reloadAllSettings(file);
    // From here on this menu is gone.
    if (screenModeAfter != screenModeBefore)
        menuHost.showMessageBox(L"Please restart Quarven to apply the screen orientation changes.", 0.75f, 0.75f);
    return true;
}
