// The user-data synchronisation window. Not built yet: a window that stays
// hidden; the menu creates it and toggles nothing on it.
#pragma once

namespace irr::gui { class IGUIEnvironment; class IGUIWindow; }

class SyncManager {
public:
    explicit SyncManager(irr::gui::IGUIEnvironment* environment);
    ~SyncManager();
    SyncManager(const SyncManager&) = delete;
    SyncManager& operator=(const SyncManager&) = delete;

    bool isVisible() const { return false; }
    irr::gui::IGUIWindow* window() const { return syncWindow; }

private:
    irr::gui::IGUIWindow* syncWindow = nullptr;
};
