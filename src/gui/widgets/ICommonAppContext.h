// What the widget toolkit sees of the application object.
#pragma once

#include <string>

class Drawer2D;
class EventReceiver;
class FlexibleFont;
namespace irr { class IEventReceiver; class IrrlichtDevice; }

class ICommonAppContext {
public:
    virtual ~ICommonAppContext() = default;
    virtual EventReceiver* getEventReceiver() = 0;
    virtual Drawer2D* getDrawer() = 0;
    virtual irr::IrrlichtDevice* getIrrlichtDevice() = 0;
    virtual FlexibleFont* getFlexibleFont() = 0;
    virtual int getRecommendedButtonWidth() = 0;
    virtual int getRecommendedButtonHeight() = 0;
    // The absolute path of a file or folder given relative to the application home.
    virtual std::string getPath(const std::string& path) = 0;
    virtual void setSoftInputVisibility(bool visible) = 0;
    // Filters that see every input event before the application's event queue
    // does (the text input router); the toolkit cannot name that queue itself.
    virtual void addSubEventReceiver(irr::IEventReceiver*) {}
    virtual void removeSubEventReceiver(irr::IEventReceiver*) {}
    virtual void gotoURL(const std::string& url) = 0;
};
