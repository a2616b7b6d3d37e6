// The log playback window: play, pause, stop, loop, the replay speed and the
// position (1 to 1000) of a replayed flight log. The replay state lives in the
// sensor manager and the position in the primary seekable sensor; the window
// reads both back every frame.
#include "panels/menu/Menu.h"

#include "panels/PanelEnvironment.h"
#include "sensors/manager/ISeekableSensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/StringHelpers.h"

#include <IGUIButton.h>
#include <IGUICheckBox.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIScrollBar.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>

#include <cmath>

using namespace irr;

std::wstring safeSubstr(const std::wstring& s, size_t pos, size_t len) {
    if (s.empty() || pos >= s.size()) return L"";
    return s.substr(pos, len);
}

namespace {

int positionOf(float playPosition) { return static_cast<int>(std::round(playPosition * 999.0)) + 1; }
float playPositionOf(int position) { return static_cast<float>((position - 1) / 999.0); }

}  // namespace

void Menu::createPlaybackWindow() {
    const int w = sideWidth;
    const int bh = buttonHeight;
    const auto x = [w](double share) { return static_cast<s32>(share * w + 10); };
    SensorManager* sensors = environment.sensorManager();
    gui->addStaticText(L"Playback Options:", {10, 15, x(0.7), bh + 15}, false, false, playback, -1, false);
    playbackUI.loop = gui->addCheckBox(sensors && sensors->getPlaybackLoop(), {x(0.7), 10, w + 10, bh + 10}, playback,
                                       1, L"Loop");
    playbackUI.stop = gui->addButton({10, bh + 15, x(0.2), 2 * bh + 15}, playback, -1, L"Stop");
    playbackUI.playPause = gui->addButton({x(0.2), bh + 15, x(0.4), 2 * bh + 15}, playback, -1, L"Pause");
    playbackUI.slower = gui->addButton({x(0.4), bh + 15, x(0.6), 2 * bh + 15}, playback, -1, L"<<");
    const float speed = sensors ? sensors->getPlaybackSpeed() : 1.0f;
    playbackUI.speed = gui->addStaticText(convertToWString(speed).c_str(), {x(0.6), bh + 15, x(0.8), 2 * bh + 15},
                                          false, false, playback, -1, false);
    playbackUI.speed->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    playbackUI.faster = gui->addButton({x(0.8), bh + 15, w + 10, 2 * bh + 15}, playback, -1, L">>");
    playbackUI.position = gui->addEditBox(L"0001", {10, 2 * bh + 20, x(0.2), 3 * bh + 20}, true, playback, -1);
    playbackUI.bar = gui->addScrollBar(true, {x(0.2), 2 * bh + 20, w + 10, 3 * bh + 20}, playback, -1);
    playbackUI.bar->setMin(1);
    playbackUI.bar->setMax(1000);
    playbackUI.bar->setSmallStep(1);
    playbackUI.bar->setLargeStep(100);
}

void Menu::showPlaybackGUI() {
    playback->setRelativePosition(core::rect<s32>(screenWidth - sideWidth - 20, menuTop - 3 * buttonHeight - 30,
                                                  screenWidth, menuTop));
    playback->setVisible(!playback->isVisible());
    if (playback->isVisible()) bringToFront(gui, playback);
}

void Menu::setPlaybackSpeed(double speed) {
    SensorManager* sensors = environment.sensorManager();
    if (!sensors) return;
    float value = static_cast<float>(speed);
    sensors->setPlaybackSpeed(value);
    if (value > 0.9f) {
        value = std::trunc(value);
        sensors->setPlaybackSpeed(value);
    }
    playbackUI.speed->setText(safeSubstr(convertToWString(value), 0, 4).c_str());
}

bool Menu::onPlaybackEvent(const SEvent& event) {
    if (event.EventType != EET_GUI_EVENT) return true;
    const SEvent::SGUIEvent& e = event.GUIEvent;
    SensorManager* sensors = environment.sensorManager();
    if (!sensors) return true;
    ISeekableSensor* seekable = sensors->getPrimarySeekableSensor();
    if (e.EventType == gui::EGET_CHECKBOX_CHANGED && e.Caller == playbackUI.loop) {
        sensors->setPlaybackLoop(playbackUI.loop->isChecked());
        return false;
    }
    if (e.EventType == gui::EGET_SCROLL_BAR_CHANGED && e.Caller == playbackUI.bar) {
        const int position = playbackUI.bar->getPos();
        playbackUI.position->setText(convertToWString(position).c_str());
        if (seekable) seekable->setPlayPosition(playPositionOf(position));
        return false;
    }
    if (e.EventType == gui::EGET_EDITBOX_CHANGED && e.Caller == playbackUI.position) {
        int position = convertWStringTo<int>(playbackUI.position->getText());
        if (position < 1) {
            playbackUI.position->setText(L"1");
            position = 1;
        } else if (position > 1000) {
            playbackUI.position->setText(L"1000");
            position = 1000;
        }
        playbackUI.bar->setPos(position);
        if (seekable) seekable->setPlayPosition(playPositionOf(position));
        return false;
    }
    if (e.EventType != gui::EGET_BUTTON_CLICKED) return true;
    if (e.Caller == playbackUI.stop) {
        sensors->setPlaybackState(SensorManager::STOPPED);
        playbackUI.playPause->setText(L"Play");
    } else if (e.Caller == playbackUI.playPause) {
        const bool playing = sensors->getPlaybackState() == SensorManager::PLAYING;
        sensors->setPlaybackState(playing ? SensorManager::PAUSED : SensorManager::PLAYING);
        playbackUI.playPause->setText(playing ? L"Play" : L"Pause");
    } else if (e.Caller == playbackUI.faster) {
        setPlaybackSpeed(2.0 * sensors->getPlaybackSpeed());
    } else if (e.Caller == playbackUI.slower) {
        setPlaybackSpeed(0.5 * sensors->getPlaybackSpeed() + 0.1);
    } else {
        return true;
    }
    return false;
}

void Menu::refreshPlayback() {
    SensorManager* sensors = environment.sensorManager();
    ISeekableSensor* seekable = sensors ? sensors->getPrimarySeekableSensor() : nullptr;
    if (!seekable) return;
    const int position = positionOf(seekable->getPlayPosition());
    playbackUI.position->setText(convertToWString(position).c_str());
    playbackUI.bar->setPos(position);
    playbackUI.loop->setChecked(sensors->getPlaybackLoop());
    playbackUI.playPause->setText(sensors->getPlaybackState() != SensorManager::PLAYING ? L"Play" : L"Pause");
}
