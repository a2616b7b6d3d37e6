// The sync window's view of the application: the device, paths and skin, the
// aircraft manager, the flight plan's saved plans and the logbook as the three
// kinds of user data, the package manager's account, the account server's
// client and blocking caller, the file browser's icons and phrases, the manual.
#pragma once

#include "online/sync/ISyncManagerHost.h"

class Context;

class ContextSyncHost final : public ISyncManagerHost {
public:
    explicit ContextSyncHost(Context& context) : context(context) {}

    irr::IrrlichtDevice* device() override;
    Drawer2D* drawer() override;
    std::string path(const std::string& relative) override;
    int buttonHeight() override;
    int buttonStyle(const std::string& name) override;
    std::string exportKind(int kind) override;
    bool importKind(int kind, const std::string& text, bool merge, std::string& why) override;
    std::string accountId() override;
    std::string password() override;
    void setPassword(const std::string& password) override;
    IRPC* rpc() override;
    BlockingProcedureCaller* blockingCaller() override;
    IItemSelectIconSource* browserIcons() override;
    const ILanguagePhrases* phrases() override;
    void showHelp(const std::string& page) override;

private:
    Context& context;
};
