// An invisible child of a tracked screen: being drawn tells its tracker that
// the screen was on view in that frame.
#pragma once

#include <irrlicht.h>

#include <string>

class AppTracker;

class TrackGUIElement : public irr::gui::IGUIElement {
public:
    TrackGUIElement(AppTracker* tracker, const std::string& name, irr::gui::IGUIEnvironment* environment,
                    irr::gui::IGUIElement* parent);
    ~TrackGUIElement() override;
    void draw() override;
    // The tracker is gone: nothing to tell any more.
    void detach() { tracker = nullptr; }

    const std::string& trackedName() const { return name; }

private:
    AppTracker* tracker;
    std::string name;
};
