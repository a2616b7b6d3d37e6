// The menu panel: the bar of buttons and the settings windows it opens.
//
// Stand-in until the menu arrives: the operations other panels call exist and
// do nothing yet.
#pragma once

class Menu {
public:
    virtual ~Menu() = default;

    // Opens the altimeter setting window in front of the panels.
    virtual void showAltimeterSettings() {}
};
