// The sync window over a temporary home with the real aircraft manager, saved
// flight plans and logbook as its three kinds, talking to the local account
// server through the real JSON-RPC client and blocking caller.
#pragma once

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "aircraft/LogbookManager.h"
#include "gui/forms/IItemSelectIconSource.h"
#include "gui/forms/ItemSelectElement.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/EditBoxDialog.h"
#include "navigation/DirectProcedureFactory.h"
#include "navigation/NullProcedureFactory.h"
#include "navigation/PlanTestSupport.h"
#include "online/rpc/BlockingProcedureCaller.h"
#include "online/rpc/CURLRequestSender.h"
#include "online/rpc/NonceChallenge.h"
#include "online/rpc/RequestBasedJSONRPC2Client.h"
#include "online/sync/ISyncManagerHost.h"
#include "online/sync/SyncManager.h"
#include "support/AccountServer.h"
#include "support/EngineFixtures.h"
#include "support/InputEvents.h"
#include "support/LogbookFakeHost.h"
#include "support/MessageBoxes.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace synctest {

using Names = std::set<std::string>;

// One row of the logbook's CSV text, with its header.
inline std::string logbookText(const std::string& date) {
    return "\"Date\",\"Aircraft Model\",\"Registration\",\"Departure Place\",\"Departure Time\n(UTC)\",\"Arrival "
           "Place\",\"Arrival Time\n(UTC)\",\"Total Time\",\"Total Time\n(decimal)\",\"#Landings\",\"Remarks\"\r\n\"" +
           date + "\",\"C172\",\"D-EABC\",\"LOWI\",\"10:00\",\"LOWS\",\"11:00\",\"\",\"\",\"1\",\"\"\r\n";
}

// A saved flight plan of one direct leg.
inline std::string planText(const std::string& name, double latitude) {
    return "[" + name + "]\ncnt = 1\nproc[0].name = Direct\nproc[0].loctype = 1\nproc[0].locpos.latitude = " +
           std::to_string(latitude) + "\nproc[0].locpos.longitude = 11.0\n";
}

inline std::string sourceFile(const std::string& relative) {
    return TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/" + relative);
}

// A home of the cockpit: its files below a temporary folder, the three kinds' managers over them.
class SyncHome : public ISyncManagerHost, public plantest::PlanSetup {
public:
    SyncHome(irr::IrrlichtDevice* device, IRPC* client, BlockingProcedureCaller* caller)
        : irrDevice(device), client(client), caller(caller) {
        std::filesystem::create_directories(dir.path("data"));
        std::filesystem::create_directories(dir.path("Logs"));
        std::filesystem::create_directories(dir.path("media/GUI"));
        for (const char* layout : {"media/GUI/sync.gui", "media/GUI/sync_portrait.gui"})
            dir.write(layout, sourceFile(layout));
        reopen();
    }

    // The managers anew over the files of the home, as at the next start.
    void reopen() {
        aircraft.reset();
        logbook.reset();
        plan.reset();
        host.home = dir.path("");
        plan = std::make_unique<ProcedureManager>(&host);
        plan->addProcedureFactory(new NullProcedureFactory());
        plan->addProcedureFactory(new DirectProcedureFactory(&host));
        aircraft = std::make_unique<AircraftManager>(std::make_unique<AircraftFakeHost>(dir.path("")));
        logbook = std::make_unique<LogbookManager>(std::make_unique<LogbookFakeHost>(dir.path("")));
    }

    Names aircraftNames() const {
        Names names;
        for (int i = 0; i < aircraft->getAircraftCount(); ++i) names.insert(aircraft->getAircraft(i)->name);
        return names;
    }
    Names planNames() {
        Names names;
        for (const auto& section : plan->getSavedFlightPlans()->sections)
            if (!section.first.empty()) names.insert(section.first);
        return names;
    }
    Names logbookDates() const {
        Names names;
        for (const auto& entry : logbook->getEntries()) names.insert(entry.second[0]);
        return names;
    }
    // The kind's names: aircraft, plan names or logbook dates.
    Names names(int kind) { return kind == 0 ? aircraftNames() : kind == 1 ? planNames() : logbookDates(); }
    // The three files the kinds live in.
    std::string files() const {
        std::string all;
        for (const char* file : {"data/aircrafts.ini", "data/fpl.ini", "data/logbook.csv"}) {
            std::error_code error;
            all += std::string(file) + ":" +
                   (std::filesystem::exists(dir.path(file), error) ? TempDir::read(dir.path(file)) : "") + "\n";
        }
        return all;
    }

    irr::IrrlichtDevice* device() override { return irrDevice; }
    Drawer2D* drawer() override { return nullptr; }
    std::string path(const std::string& relative) override { return dir.path(relative); }
    int buttonHeight() override { return 40; }
    int buttonStyle(const std::string& name) override { return name == "cancellation" ? 7 : -1; }
    std::string exportKind(int kind) override {
        return kind == 0 ? aircraft->exportData() : kind == 1 ? plan->exportData() : logbook->exportCSV();
    }
    bool importKind(int kind, const std::string& text, bool merge, std::string& why) override {
        imports.push_back(text);
        if (kind == 0) return aircraft->importData(text, merge, &why);
        why = kind == 1 ? "no plan" : "no entry";
        if (kind == 1) return plan->importData(text, merge);
        return logbook->importCSV(text, merge) > 0 && logbook->save();
    }
    std::string accountId() override { return account; }
    std::string password() override { return storedPassword; }
    void setPassword(const std::string& password) override {
        storedPassword = password;
        passwordsStored.push_back(password);
    }
    IRPC* rpc() override { return client; }
    BlockingProcedureCaller* blockingCaller() override { return caller; }
    IItemSelectIconSource* browserIcons() override { return &icons; }
    const ILanguagePhrases* phrases() override { return nullptr; }
    void showHelp(const std::string& page) override { helpPages.push_back(page); }

    TempDir dir;
    irr::IrrlichtDevice* irrDevice;
    IRPC* client;
    BlockingProcedureCaller* caller;
    std::unique_ptr<AircraftManager> aircraft;
    std::unique_ptr<LogbookManager> logbook;
    std::string account = "pilot-1";
    std::string storedPassword = "right horse";
    std::vector<std::string> passwordsStored;
    std::vector<std::string> helpPages;
    std::vector<std::string> imports;
    IItemSelectIconSource icons{nullptr, nullptr, nullptr, nullptr, nullptr};
};

// A null device, the local account server with the given accounts (the --sync
// file's JSON), its client and blocking caller, and the window over a home.
class SyncTest : public NullDeviceTest {
protected:
    void start(const std::string& syncJSON = R"({"accounts": {"pilot-1": "right horse"}})") {
        setNonceHandshakeText(IniFile(std::string(QUARVEN_SOURCE_DIR) + "/media/account.ini").get("", "nonceHandshake"));
        server = std::make_unique<AccountServer>("", false,
                                                 std::vector<std::string>{"--sync", files.write("sync.json", syncJSON)});
        ASSERT_TRUE(server->ready()) << server->log();
        sender = std::make_unique<CURLRequestSender>(server->url(), false, false, false);
        ASSERT_TRUE(sender->addTrustedCAFile(testcerts::caFile()));
        client = std::make_unique<RequestBasedJSONRPC2Client>(sender.get(), 1, false);
        caller = std::make_unique<BlockingProcedureCaller>(client.get(), device, nullptr, nullptr);
        home = makeHome();
        open(*home);
    }
    void TearDown() override {
        if (window) window->remove();
        window = nullptr;
        homes.clear();
        caller.reset();
        client.reset();
        sender.reset();
        server.reset();
        NullDeviceTest::TearDown();
    }

    SyncHome* makeHome() {
        homes.push_back(std::make_unique<SyncHome>(device, client.get(), caller.get()));
        return homes.back().get();
    }
    // The window over the home, shown; a window before it goes.
    void open(SyncHome& over) {
        if (window) window->remove();
        window = new SyncManager(over);
        window->setVisible(true);
    }

    irr::gui::IGUIElement* root() { return device->getGUIEnvironment()->getRootGUIElement(); }
    // A click on the element as the engine reports it: to its parent, which passes it on.
    void click(irr::gui::IGUIElement* element) {
        ASSERT_NE(element, nullptr);
        element->getParent()->OnEvent(buttonClickEvent(element));
    }
    void press(const char* id) { click(window->getButton(id)); }
    // Picks the kind in the list, then presses the button.
    void act(int kind, const char* id) {
        window->getKindList()->setSelected(kind);
        press(id);
    }
    // 0 "Delete all", 1 "Merge with remote data", 2 "Cancel".
    void choose(size_t option) {
        ASSERT_EQ(window->getChoiceButtons().size(), 3u);
        click(window->getChoiceButtons()[option]);
    }
    void answerPassword(const wchar_t* text, bool ok) {
        EditBoxDialog* dialog = window->getPasswordDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->getEditBox()->setText(text);
        dialog->OnEvent(buttonClickEvent(ok ? dialog->getOkButton() : dialog->getCancelButton()));
    }
    // The texts of the open message boxes; the boxes are closed.
    std::vector<std::wstring> takeMessages() {
        std::vector<std::wstring> texts = openMessageBoxTexts(root());
        std::vector<CMBox*> boxes;
        collectBoxes(root(), boxes);
        for (CMBox* box : boxes) box->remove();
        return texts;
    }
    ItemSelectElement* browser() { return findBrowser(root()); }
    // The requests the server received, by method, in order.
    std::vector<std::string> methods() const {
        std::vector<std::string> found;
        for (const std::string& post : server->posts()) {
            for (size_t at = post.find("\"method\": \""); at != std::string::npos;
                 at = post.find("\"method\": \"", at + 1)) {
                const size_t begin = at + 11;
                found.push_back(post.substr(begin, post.find('"', begin) - begin));
            }
        }
        return found;
    }

    TempDir files;
    std::unique_ptr<AccountServer> server;
    std::unique_ptr<CURLRequestSender> sender;
    std::unique_ptr<RequestBasedJSONRPC2Client> client;
    std::unique_ptr<BlockingProcedureCaller> caller;
    std::vector<std::unique_ptr<SyncHome>> homes;
    SyncHome* home = nullptr;
    SyncManager* window = nullptr;

private:
    static void collectBoxes(irr::gui::IGUIElement* element, std::vector<CMBox*>& boxes) {
        for (irr::gui::IGUIElement* child : element->getChildren()) {
            if (auto* box = dynamic_cast<CMBox*>(child)) boxes.push_back(box);
            collectBoxes(child, boxes);
        }
    }
    static ItemSelectElement* findBrowser(irr::gui::IGUIElement* element) {
        for (irr::gui::IGUIElement* child : element->getChildren()) {
            if (auto* found = dynamic_cast<ItemSelectElement*>(child)) return found;
            if (ItemSelectElement* deeper = findBrowser(child)) return deeper;
        }
        return nullptr;
    }
};

}  // namespace synctest
