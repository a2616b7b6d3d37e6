// The data packages and the account: the installed packages and those that
// wait for their download, the download thread (started paused, released by
// continueUpgrades), the account id and password, the program-update query
// and the map-tile update prompt; the server's answers (the account's package
// list and what it offers, the information files, the global features, the
// program-update notice), the frame update that takes over finished files and
// packages and installs them, the progress box, removal and the renames that
// wait for the next start. The screens come later: the offered rows are kept
// here as plain rows that a list box shows.
#pragma once

#include <IEventReceiver.h>
#include <rect.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "online/packages/ITileUpdateUI.h"
#include "online/packages/IUpdateManagerHost.h"
#include "online/packages/PackageLists.h"
#include "online/rpc/IRemoteProcedureCaller.h"

class CMBox;
class GUI;
class IniFile;
namespace irr {
namespace gui { class IGUIButton; class IGUICheckBox; class IGUIComboBox; class IGUIEditBox; class IGUIElement; class IGUIListBox; class IGUIStaticText; class IGUIWindow; }
namespace video { class ITexture; class IVideoDriver; }
}
class IPv4UDPSocket;
class SpinningGUIImage;

// What is wrong with a log-in before anything is sent; empty when nothing is.
std::wstring loginInputProblem(const std::string& account, const std::string& password);
// What is wrong with a new account's e-mail address (trimmed) and password
// (typed twice) before anything is sent; empty when nothing is.
std::wstring newAccountInputProblem(const std::string& email, const std::string& password, const std::string& repeat);

// One world area of the first-run chooser: its packages (tiles, terrain,
// chart data) and the countries it covers.
struct EasyDefinition {
    std::wstring areaName;
    std::vector<std::string> tilePackageNames;
    std::vector<std::string> terrainPackageNames;
    std::vector<std::string> dataPackageNames;
    std::wstring countryList;
};
// The twenty areas, in the chooser's order.
const std::vector<EasyDefinition>& easyDefinitions();

// The tag a LAN web cache sends by UDP to announce itself.
extern const char* const kWebCacheTag;

// The progress box's text: package name, percent, speed (bytes per second),
// the packages after this one and, while terrain is replaced, the terrain note.
std::wstring downloadProgressText(const std::string& name, double progress, double bytesPerSecond, size_t remaining,
                                  bool terrainPaused);
// The progress box over the bottom button row, centred, of the text's size.
irr::core::rect<irr::s32> downloadProgressRect(irr::s32 screenWidth, irr::s32 screenHeight, irr::s32 buttonRowHeight,
                                               irr::s32 textWidth, irr::s32 textHeight);
// Whether an address from the server may be opened: https, no quotes, blanks or control characters.
bool isOpenableUpgradeURL(const std::string& url);
// An image file resampled to the largest power-of-two size not above width x height, added to the driver under its name.
irr::video::ITexture* loadTextureScaled(irr::video::IVideoDriver* driver, const std::string& name, int width, int height);
// A full-screen window without title bar holding the layout file's elements.
void addFullscreenGUIWindow(irr::IrrlichtDevice* device, const std::string& layoutFile, irr::gui::IGUIWindow*& window,
                            std::unique_ptr<GUI>& layout);

class UpdateManager : public IRemoteProcedureCaller {
public:
    // tileUpdateUI (owned, may be null) is built by the caller before
    // everything else of the manager, since the map owns its type.
    UpdateManager(std::unique_ptr<ITileUpdateUI> tileUpdateUI, std::unique_ptr<IUpdateManagerHost> host);
    // Stops and joins the download thread first.
    ~UpdateManager() override;

    void checkInstalled();
    // Offers the waiting packages (with ask, in a question the pilot answers)
    // and releases the download thread.
    void continueUpgrades(bool ask);
    void Update();
    void processEvent(const irr::SEvent& event);
    void Render();
    void OnScreenChanged();
    // Waits for the answer of the box (one of the box members) while frames go on.
    void blockForCMBox(CMBox** box);
    // Waits for the reply to the caller id while frames go on.
    void blockForMethodReturn(int callerId);
    static void getGlobalFeatures(IRPC* rpc, IRemoteProcedureCaller* caller, unsigned int callerId);

    void installFinishedPackage(const std::string& infoPath, IniFile& info);
    void markForDelete(const std::string& name);
    void renameOnStart();
    int getDownloadIndicationY() const { return downloadIndicationY; }
    // Runs the updates screen until the pilot leaves it or a download starts.
    void startGUI();
    // Builds the screens anew (the constructor and every screen change).
    void initScreenRelated();
    void fillInstalledListGUI();
    // An update of an installed package starts checked.
    bool mustPreselectPackage(const SubscriptionDataElement& offered) const;
    // Stops the screen loop after its current pass.
    void stopGUI() { keepRunningGUI = false; }
    // Shows the in-app account creation (allowed) or the hint where accounts are made.
    void updateCreateAccountGUI(bool allowed);
    // The first-run chooser of world areas, when nothing is installed and the updates window is shown.
    void showEasyGUI();
    // The free space of the location chosen in the move-data screen's list.
    void updateSpace();

    void OnProcedureResult(IRPCValue* result, unsigned int callerId) override;
    void OnProcedureError(int code, const std::string& message, IRPCValue* data, unsigned int callerId) override;

    // Reads "data/Packages/" again: the installed list anew, the waiting packages queued.
    void readPackageLists();
    // A new account after a login or an account creation, kept in "data/data.ini".
    void saveSubId(const std::string& accountId, const std::string& newPassword);
    void setPassword(const std::string& newPassword, bool save);

    ITileUpdateUI* getTileUpdateUI() const { return tileUpdateUI.get(); }
    const std::vector<SubscriptionDataElement>& getInstalledPackages() const { return installedPackages; }
    PackageDownloader& getDownloader() { return *downloader; }
    int getUpdateState() const { return updateState; }
    // While packages download, their progress box changes every frame.
    bool changesOnScreen() const { return updateState == 3; }

    // One row of the list of offered packages: a section title, its dashes or a package.
    struct AvailableRow {
        std::wstring text;
        int icon;
    };
    static constexpr int kNoIcon = -1;
    static constexpr int checkedSpriteIndex = 0;
    static constexpr int uncheckedSpriteIndex = 1;
    const std::vector<AvailableRow>& getAvailableRows() const { return availList; }
    // The pilot's tick on a package row.
    void setRowIcon(size_t row, int icon);
    const std::vector<SubscriptionDataElement>& getOfferedPackages() const { return offeredPackages; }
    const std::vector<size_t>& getOfferedRowIndices() const { return offeredRowIndices; }
    const std::map<std::string, std::string>& getGlobalFeatureValues() const { return globalFeatures; }
    bool isCreateAccountInApp() const { return createAccountInApp; }
    // What the screens and the answers ask of the next Update.
    void requestPackageList() { requestSubscriptionData = subscriptionRequestPending = true; }
    void requestChosenInfoFiles() { requestInfoFiles = true; }
    // The UDP port the web-cache socket listens on; 0 when there is none.
    int getWebCachePort() const;

    // The screens' elements (the engine owns the windows; null before the first build).
    irr::gui::IGUIWindow* getUpdatesWindow() const { return updatesWindow; }
    irr::gui::IGUIWindow* getMoveWindow() const { return moveWindow; }
    irr::gui::IGUIWindow* getLoginWindow() const { return loginWindow; }
    irr::gui::IGUIWindow* getCreateAccountWindow() const { return createAccountWindow; }
    GUI* getUpdatesGUI() const { return updatesGUI.get(); }
    GUI* getMoveGUI() const { return moveGUI.get(); }
    GUI* getLoginGUI() const { return loginGUI.get(); }
    GUI* getCreateAccountGUI() const { return createAccountGUI.get(); }
    SpinningGUIImage* getWaitSpinner() const { return waitSpinner; }
    irr::gui::IGUIListBox* getAvailListBox() const { return availListBox; }
    irr::gui::IGUIListBox* getInstalledListBox() const { return installedListBox; }
    irr::gui::IGUIButton* getDownloadButton() const { return downloadButton; }
    int getCheckedSprite() const { return checkedSprite; }
    int getUncheckedSprite() const { return uncheckedSprite; }
    // The name and space text of the storage location of terrain, chart and image data.
    const std::wstring& getTerrainLocation() const { return terrainLocationName; }
    const std::wstring& getChartLocation() const { return chartLocationName; }
    const std::wstring& getImageLocation() const { return imageLocationName; }
    const std::wstring& getTerrainSpace() const { return terrainSpaceText; }
    const std::wstring& getChartSpace() const { return chartSpaceText; }
    const std::wstring& getImageSpace() const { return imageSpaceText; }

    // Read by the user-data synchronisation; an empty subId means no account.
    std::string subId;
    std::string password;

private:
    void onPackageList(const IRPCValue* result);
    void onInfoFiles(const IRPCValue* result);
    void onGlobalFeatures(const IRPCValue* result);
    void onUpgradeInfo(const IRPCValue* result);
    void fillAvailableRows();
    // The offered rows into the list box, with the check icons of the sprite bank.
    void showAvailableRows();
    void onScreenEvent(const irr::SEvent& event);
    // The log-in and account-creation screens' buttons; true when the event was theirs.
    bool onAccountEvent(irr::gui::IGUIElement* caller);
    void buildAccountScreens();
    void login();
    void createAccount();
    // The move-data screen: the request on "Move", the move on its "Yes", the copy on its "Yes".
    void requestMove();
    void moveData();
    void copyData();
    IUpdateManagerHost::DataKind chosenKind() const;
    void toggleSelectedRow();
    void refreshLocationTexts();
    void findLocations();
    void deleteScreens();
    void showMessage(const std::wstring& text, float width, float height, bool modal);
    CMBox* openQuestion(const std::wstring& text, const wchar_t* yes, const wchar_t* no);
    void listenForWebCache();
    void sendRequests();
    void takeOverDownloads();
    // At most one of the download thread's messages per frame.
    void showNextMessage();
    void takeOverFinishedFiles(const std::vector<std::string>& files, bool terrainUpgrading);
    void endRun(int state, bool queueWasEmpty);
    void reloadAfterInstallation();
    void flushDatRenameLog();
    std::string absolutePath(const std::string& folder) const;

    // Destroyed last: stops and joins the tile update thread.
    std::unique_ptr<ITileUpdateUI> tileUpdateUI;
    std::unique_ptr<IUpdateManagerHost> host;
    int updateState = 0;
    bool requestSubscriptionData = false;
    bool requestInfoFiles = false;
    bool subscriptionRequestPending = false;
    std::vector<SubscriptionDataElement> installedPackages;
    std::string deviceId;
    int downloadIndicationY = 0;
    PackageStorage storage;
    std::unique_ptr<PackageDownloader> downloader;
    int awaitedCallId = -1;
    std::vector<SubscriptionDataElement> offeredPackages;
    std::vector<size_t> offeredRowIndices;
    std::vector<AvailableRow> availList;
    std::map<std::string, std::string> globalFeatures;
    bool createAccountInApp = false;
    std::string upgradeUrl;
    CMBox* updatesAvailableBox = nullptr;
    CMBox* programUpdateBox = nullptr;
    CMBox* downloadsFinishedBox = nullptr;
    CMBox* removeAllBox = nullptr;
    bool removeAllAnswer = false;
    std::string datRenameLog;
    // Temporary files that could not take their final name in this run: their package is not stamped.
    std::set<std::string> failedRenames;
    // Packages marked for deletion in this run: their files go at the next start.
    std::set<std::string> removedPackages;
    bool terrainThreadPaused = false;
    std::vector<std::wstring> pendingMessages;
    std::unique_ptr<IPv4UDPSocket> webCacheSocket;
    std::string mirrorOverride;
    // The owner key of the web-cache message, apart from the manager's other messages.
    char webCacheMessageKey = 0;

    // The screens.
    irr::gui::IGUIWindow* updatesWindow = nullptr;
    std::unique_ptr<GUI> updatesGUI;
    irr::gui::IGUIWindow* moveWindow = nullptr;
    std::unique_ptr<GUI> moveGUI;
    irr::gui::IGUIStaticText* deviceAccountText = nullptr;
    irr::gui::IGUIButton* changeButton = nullptr;
    irr::gui::IGUIButton* closeButton = nullptr;
    irr::gui::IGUIButton* checkButton = nullptr;
    irr::gui::IGUIButton* helpButton = nullptr;
    irr::gui::IGUIButton* moveDataButton = nullptr;
    irr::gui::IGUIListBox* availListBox = nullptr;
    irr::gui::IGUIButton* downloadButton = nullptr;
    irr::gui::IGUIListBox* installedListBox = nullptr;
    irr::gui::IGUIButton* removeButton = nullptr;
    irr::gui::IGUICheckBox* terrainCheck = nullptr;
    irr::gui::IGUICheckBox* imageCheck = nullptr;
    irr::gui::IGUIStaticText* locationText = nullptr;
    irr::gui::IGUIStaticText* freeText = nullptr;
    irr::gui::IGUIButton* moveCloseButton = nullptr;
    irr::gui::IGUIComboBox* locationList = nullptr;
    int checkedSprite = -1;
    int uncheckedSprite = -1;
    // Which fill of the offered rows the list box shows.
    unsigned availRevision = 0;
    unsigned shownAvailRevision = ~0u;
    std::vector<IUpdateManagerHost::StorageLocation> usableDirs;
    std::wstring terrainLocationName, chartLocationName, imageLocationName;
    std::wstring terrainSpaceText, chartSpaceText, imageSpaceText;
    bool keepRunningGUI = false;
    CMBox* powerWarningBox = nullptr;
    CMBox* removeConfirmBox = nullptr;

    // The move-data screen's further elements and the move in progress.
    irr::gui::IGUICheckBox* chartCheck = nullptr;
    irr::gui::IGUIButton* moveButton = nullptr;
    irr::gui::IGUIStaticText* newFreeText = nullptr;
    IUpdateManagerHost::StorageLocation selectedDir;
    std::string moveSourcePath, moveTargetBase, moveTargetPath;
    CMBox* moveConfirmBox = nullptr;
    CMBox* copyConfirmBox = nullptr;

    // The log-in screen.
    irr::gui::IGUIWindow* loginWindow = nullptr;
    std::unique_ptr<GUI> loginGUI;
    irr::gui::IGUIEditBox* accountEdit = nullptr;
    irr::gui::IGUIEditBox* passEdit = nullptr;
    irr::gui::IGUIButton* cancelButton = nullptr;
    irr::gui::IGUIButton* connectButton = nullptr;
    irr::gui::IGUIButton* webpageButton = nullptr;
    irr::gui::IGUIStaticText* homepageText = nullptr;
    irr::gui::IGUIStaticText* waitText = nullptr;
    irr::gui::IGUIButton* showPassButton = nullptr;
    SpinningGUIImage* waitSpinner = nullptr;
    // The account-creation screen.
    irr::gui::IGUIWindow* createAccountWindow = nullptr;
    std::unique_ptr<GUI> createAccountGUI;
    irr::gui::IGUIEditBox* newAccountEdit = nullptr;
    irr::gui::IGUIEditBox* newPassEdit = nullptr;
    irr::gui::IGUIEditBox* repeatPassEdit = nullptr;
    irr::gui::IGUIButton* showNewPassButton = nullptr;
    irr::gui::IGUIButton* createCancelButton = nullptr;
    irr::gui::IGUIButton* createButton = nullptr;
};
