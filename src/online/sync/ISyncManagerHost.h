// What the user-data synchronisation window needs of the program: the device
// and drawer, paths, the screen's button height and the skin's button styles,
// the three kinds of user data (aircraft profiles with checklists, saved flight
// plans, the logbook), the account of the package manager, the account
// server's client and its blocking caller, the file browser's icons and
// phrases, and the manual. The core fills it over the context
// (core/ContextSyncHost); tests give one over temporary homes. Main thread only.
#pragma once

#include <string>

class BlockingProcedureCaller;
class Drawer2D;
class IItemSelectIconSource;
class ILanguagePhrases;
class IRPC;
namespace irr { class IrrlichtDevice; }

class ISyncManagerHost {
public:
    virtual ~ISyncManagerHost() = default;

    virtual irr::IrrlichtDevice* device() = 0;
    virtual Drawer2D* drawer() = 0;
    // The absolute path of a path below the home (or a data folder's storage).
    virtual std::string path(const std::string& relative) = 0;
    virtual int buttonHeight() = 0;
    // The skin's style index of that name, -1 when there is none.
    virtual int buttonStyle(const std::string& name) = 0;

    // Kind 0 aircraft profiles with checklists, 1 saved flight plans, 2 the logbook.
    // The kind's data as text.
    virtual std::string exportKind(int kind) = 0;
    // Takes the kind's data from the text, merged with the present data or
    // replacing it, and stores it. False, with why (for the pilot), when
    // nothing was taken: the present data is then unchanged.
    virtual bool importKind(int kind, const std::string& text, bool merge, std::string& why) = 0;

    // The account of the package manager; an empty id means no account.
    virtual std::string accountId() = 0;
    virtual std::string password() = 0;
    // Stores the password with the account ("data/data.ini").
    virtual void setPassword(const std::string& password) = 0;

    virtual IRPC* rpc() = 0;
    virtual BlockingProcedureCaller* blockingCaller() = 0;

    // Null for none.
    virtual IItemSelectIconSource* browserIcons() = 0;
    // Null: the browser's built-in English.
    virtual const ILanguagePhrases* phrases() = 0;
    // Opens the manual on the page.
    virtual void showHelp(const std::string& page) = 0;
};
