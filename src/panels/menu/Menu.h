// The menu panel: the bar of buttons and the settings windows it opens.
//
// Not built yet: there is no bar and no window; the operations other panels
// call exist and do nothing.
#pragma once

class Menu {
public:
    virtual ~Menu() = default;

    // Opens the altimeter setting window in front of the panels.
    virtual void showAltimeterSettings() {}
    // Shows or hides the bar (the details view hides it while it is open).
    virtual void setVisible(bool visible) { (void)visible; }
    // Shows the log playback controls (play, pause, seek, speed).
    virtual void showPlaybackGUI() {}
};
