// The log-in and account-creation screens on the null device, driven through
// the package manager's screen loop by queued GUI events against the local
// account server: the input checks (nothing is sent when they fail), each
// result code of "authenticate" and "createAccount" with its box, the nonce
// handshake, a server error, the global feature that switches in-app
// creation on or off, the password masks and a screen change while the
// log-in screen is shown.
#include "online/packages/UpdateManager.h"

#include "gui/widgets/GUI.h"
#include "gui/widgets/SpinningGUIImage.h"
#include "online/packages/PackageLists.h"
#include "online/rpc/BlockingProcedureCaller.h"
#include "online/rpc/CURLRequestSender.h"
#include "online/rpc/NonceChallenge.h"
#include "online/rpc/RequestBasedJSONRPC2Client.h"
#include "online/rpc/URLLibrary.h"
#include "support/AccountServer.h"
#include "support/EngineFixtures.h"
#include "support/MessageBoxes.h"
#include "util/IniFile.h"
#include "ScreenSteps.h"
#include "UpdateManagerFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace irr;
using namespace updatefakes;
using screensteps::guiEvent;

namespace {

TEST(AccountInput, LoginAndNewAccountChecksRefuseBeforeAnythingIsSent) {
    struct Login {
        std::string account, password;
        std::wstring problem;
    };
    for (const Login& c : {Login{"", "", L"Error: No account id/name given."},
                           Login{"", "secret", L"Error: No account id/name given."},
                           Login{"pilot", "", L"Error: Password must not be empty."},
                           Login{" pilot ", " x", L""}}) {
        SCOPED_TRACE(c.account + "/" + c.password);
        EXPECT_EQ(loginInputProblem(c.account, c.password), c.problem);
    }

    const std::wstring badMail = L"Error: Invalid E-Mail", shortPass = L"Error: Password must have at least 8 characters.",
                       blanks = L"Error: Password must not have leading or trailing whitespaces.",
                       unequal = L"Error: Passwords are not equal.";
    struct NewAccount {
        std::string typedEmail, password, repeat;
        std::wstring problem;
    };
    const std::string eight = "abcdefgh";
    for (const NewAccount& c : {
             NewAccount{"a@b", eight, eight, L""},
             NewAccount{"  pilot@example.org\t", eight, eight, L""},  // trimmed before the check
             NewAccount{"a@b@c", eight, eight, L""},                  // only the first at sign counts
             NewAccount{"", eight, eight, badMail},
             NewAccount{"@example.org", eight, eight, badMail},
             NewAccount{"pilot@", eight, eight, badMail},
             NewAccount{"pilot.example.org", eight, eight, badMail},
             NewAccount{"pi/lot@example.org", eight, eight, badMail},
             NewAccount{"a@b", "abcdefg", "abcdefg", shortPass},
             NewAccount{"a@b", "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f", "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f", L""},  // 8 bytes
             NewAccount{"a@b", "abcdefg ", "abcdefg ", blanks},
             NewAccount{"a@b", " abcdefg", " abcdefg", blanks},
             NewAccount{"a@b", "abcdefg\t", "abcdefg\t", blanks},
             NewAccount{"a@b", "abc defg", "abc defg", L""},
             NewAccount{"a@b", "\xc3\xa4" "bcdefg\xc3\xa4", "\xc3\xa4" "bcdefg\xc3\xa4", L""},
             NewAccount{"a@b", eight, "abcdefgH", unequal},
         }) {
        SCOPED_TRACE(c.typedEmail + "/" + c.password);
        EXPECT_EQ(newAccountInputProblem(trimString(c.typedEmail), c.password, c.repeat), c.problem);
    }
}

class AccountHost : public FakeHost {
public:
    using FakeHost::FakeHost;
    BlockingProcedureCaller* getBlockingCaller() override { return blocking; }
    std::string getLoginPage() override { return "https://quarven.invalid/login"; }
    int getButtonStyle(const std::string& name) override {
        return name == "eyeNormal" ? 101 : name == "eyeCrossedNormal" ? 102 : -1;
    }
    bool isPortrait() override { return portrait; }
    BlockingProcedureCaller* blocking = nullptr;
    bool portrait = false;
};

class AccountScreens : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        initURLLibraryGlobally();
        screensteps::copyScreenMedia(home);
        setNonceHandshakeText(
            IniFile(std::string(QUARVEN_SOURCE_DIR) + "/media/account.ini").get("", "nonceHandshake"));
    }
    void TearDown() override {
        manager.reset();
        blocking.reset();
        client.reset();
        sender.reset();
        server.reset();
        setNonceHandshakeText("");
        cleanupURLLibraryGlobally();
        NullDeviceTest::TearDown();
    }
    // The local server with the pilot's account (password "right-pass") and the feature switch given.
    void serve(bool createInApp, const std::string& script = "") {
        accountFile = served.write("account.json",
                                   std::string("{\"accounts\": {\"pilot@example.org\": []}, \"passwords\": "
                                               "{\"pilot@example.org\": \"right-pass\"}, \"features\": "
                                               "{\"Default.createAccountInApp\": \"") +
                                       (createInApp ? "1" : "0") + "\"}}");
        server = std::make_unique<AccountServer>(script, false, std::vector<std::string>{"--account", accountFile});
        ASSERT_TRUE(server->ready()) << server->log();
        sender = std::make_unique<CURLRequestSender>(server->url(), false, false, false);
        ASSERT_TRUE(sender->addTrustedCAFile(testcerts::caFile()));
        client = std::make_unique<RequestBasedJSONRPC2Client>(sender.get(), 1, false);
        blocking = std::make_unique<BlockingProcedureCaller>(client.get(), device, nullptr, nullptr);
    }
    // The manager of a home without an account; its screen loop runs the steps, one per pass, then "Close".
    void start(bool realClientAtOnce = true) {
        host = new AccountHost(home, rpc, device, gui::EGET_MESSAGEBOX_NO);
        host->blocking = blocking.get();
        if (realClientAtOnce) host->realRPC = client.get();
        runner.everyPass = [this] {
            if (client) client->update();
        };
        runner.install(host, [this] { return manager.get(); });
        manager = std::make_unique<UpdateManager>(std::make_unique<FakeTileUI>(tileAsks),
                                                  std::unique_ptr<IUpdateManagerHost>(host));
    }
    gui::IGUIElement* loginElement(const std::string& id) { return manager->getLoginGUI()->getElement(id); }
    gui::IGUIElement* createElement(const std::string& id) { return manager->getCreateAccountGUI()->getElement(id); }
    void click(gui::IGUIElement* element) { host->queued.push_back(guiEvent(element, gui::EGET_BUTTON_CLICKED)); }
    void type(gui::IGUIElement* box, const std::wstring& text) { box->setText(text.c_str()); }
    std::vector<std::wstring> boxes() { return openMessageBoxTexts(device->getGUIEnvironment()->getRootGUIElement()); }
    // The methods the server was sent, in order.
    std::vector<std::string> methodsSent() {
        std::vector<std::string> methods;
        for (const std::string& line : server->posts())
            for (const char* method : {"authenticate", "getNonce", "createAccount", "getGlobalFeatures", "getSubscriptionData"})
                if (line.find(std::string("\"method\": \"") + method + "\"") != std::string::npos) methods.push_back(method);
        return methods;
    }
    // Passes until the feature reply has replaced the wait text (a minute at most).
    void waitForFeatures() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        steps.push_back([this, deadline] { waitStep(deadline); });
    }
    void waitStep(std::chrono::steady_clock::time_point deadline) {
        if (loginElement("twait")->isVisible() && std::chrono::steady_clock::now() < deadline)
            steps.push_front([this, deadline] { waitStep(deadline); });
    }

    TempDir home, served;
    std::string accountFile;
    FakeRPC rpc;
    std::unique_ptr<AccountServer> server;
    std::unique_ptr<CURLRequestSender> sender;
    std::unique_ptr<RequestBasedJSONRPC2Client> client;
    std::unique_ptr<BlockingProcedureCaller> blocking;
    AccountHost* host = nullptr;
    std::vector<bool> tileAsks;
    std::unique_ptr<UpdateManager> manager;
    screensteps::StepRunner runner;
    std::deque<std::function<void()>>& steps = runner.steps;
    bool& closeQueued = runner.closeQueued;
};

TEST_F(AccountScreens, EachLoginAnswerShowsItsBoxAndOnlySuccessStoresTheSealedAccount) {
    struct Case {
        std::wstring account, password;
        std::vector<std::wstring> boxes;
        bool loggedIn;
    };
    for (const Case& c : {Case{L"pilot@example.org", L"wrong-pass", {L"Incorrect password. Please try again..."}, false},
                          Case{L"nobody@example.org", L"right-pass", {L"Incorrect account id. Please try again..."}, false},
                          Case{L"pilot@example.org", L"", {L"Error: Password must not be empty."}, false},
                          Case{L"pilot@example.org", L"right-pass", {}, true}}) {
        SCOPED_TRACE(convertWStringToUtf8String(c.account + L"/" + c.password));
        serve(false);
        closeQueued = false;
        start();
        std::vector<std::wstring> seen;
        bool loginShownAtStart = false, loginShownAfter = true;
        std::wstring accountAfter;
        steps = {
            [&] {
                loginShownAtStart = manager->getLoginWindow()->isVisible();
                type(loginElement("accountEdit"), c.account);
                type(loginElement("passEdit"), c.password);
                click(loginElement("connectBut"));
            },
            [&] {
                seen = boxes();
                loginShownAfter = manager->getLoginWindow()->isVisible();
                accountAfter = loginElement("accountEdit")->getText();
            },
        };
        manager->startGUI();
        EXPECT_TRUE(loginShownAtStart);
        EXPECT_EQ(seen, c.boxes);
        EXPECT_EQ(loginShownAfter, !c.loggedIn);
        const IniFile account(home.path("data/data.ini"));
        if (c.loggedIn) {
            EXPECT_EQ(manager->subId, "pilot@example.org");
            EXPECT_EQ(manager->password, "right-pass");
            EXPECT_EQ(account.get("", "SubId"), "pilot@example.org");
            EXPECT_FALSE(account.get("", "password").empty());
            EXPECT_EQ(TempDir::read(home.path("data/data.ini")).find("right-pass"), std::string::npos);
            EXPECT_EQ(std::wstring(manager->getUpdatesGUI()->getElement("subId")->getText()),
                      L"Device Account Id: pilot@example.org");
            // The account's package list is asked for next (its answer may have come already).
            const std::vector<std::string> sent = methodsSent();
            EXPECT_TRUE(manager->getUpdateState() == 1 ||
                        std::count(sent.begin(), sent.end(), "getSubscriptionData") == 1);
        } else {
            // The screen stays as typed for another try; nothing is stored.
            EXPECT_EQ(accountAfter, c.account);
            EXPECT_TRUE(manager->subId.empty());
            EXPECT_EQ(account.get("", "SubId"), "");
        }
        const std::vector<std::string> sent = methodsSent();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "authenticate"), c.password.empty() ? 0 : 1);
        manager.reset();
        device->getGUIEnvironment()->clear();
        fs::remove(home.path("data/data.ini"));
    }
}

TEST_F(AccountScreens, AServerErrorDuringLoginShowsTheCallersBoxAndKeepsTheScreen) {
    serve(false, "[{\"status\": 500, \"body\": \"down for maintenance\"}]");
    start(false);  // the feature query goes to the recording client: the scripted failure meets the log-in
    std::vector<std::wstring> seen;
    bool stillShown = false;
    steps = {
        [&] {
            host->realRPC = client.get();
            type(loginElement("accountEdit"), L"pilot@example.org");
            type(loginElement("passEdit"), L"right-pass");
            click(loginElement("connectBut"));
        },
        [&] {
            seen = boxes();
            stillShown = manager->getLoginWindow()->isVisible();
        },
    };
    manager->startGUI();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find(L"Bad response from server."), std::wstring::npos) << convertWStringToUtf8String(seen[0]);
    EXPECT_TRUE(stillShown);
    EXPECT_TRUE(manager->subId.empty());
    EXPECT_FALSE(fs::exists(home.path("data/data.ini")));
}

TEST_F(AccountScreens, TheGlobalFeatureSwitchesBetweenInAppCreationAndTheWebPageHint) {
    for (bool inApp : {false, true}) {
        SCOPED_TRACE(inApp);
        serve(inApp);
        closeQueued = false;
        start();
        bool waitShownAtStart = false, spinnerHidden = false;
        bool creationShown = !inApp, hintShown = inApp;
        std::wstring hint;
        steps = {[&] {
            waitShownAtStart = loginElement("twait")->isVisible();
        }};
        waitForFeatures();
        steps.push_back([&] {
            creationShown = loginElement("webpageBut")->isVisible();
            hintShown = loginElement("thomepage")->isVisible();
            hint = loginElement("thomepage")->getText();
            spinnerHidden = !loginElement("twait")->isVisible();
            // "Change" hides both until the next feature answer.
            click(manager->getUpdatesGUI()->getElement("Change"));
        });
        bool afterChange = true;
        steps.push_back([&] {
            afterChange = loginElement("webpageBut")->isVisible() || loginElement("thomepage")->isVisible();
        });
        manager->startGUI();
        EXPECT_TRUE(waitShownAtStart);
        EXPECT_TRUE(spinnerHidden);
        EXPECT_EQ(creationShown, inApp);
        EXPECT_EQ(hintShown, !inApp);
        EXPECT_EQ(manager->isCreateAccountInApp(), inApp);
        EXPECT_NE(hint.find(L"https://quarven.invalid/account"), std::wstring::npos);
        EXPECT_FALSE(afterChange);
        manager.reset();
        device->getGUIEnvironment()->clear();
    }
}

TEST_F(AccountScreens, AccountCreationAnswersTheNonceAndEachResultShowsItsBox) {
    struct Case {
        std::string name;
        std::wstring email, password, repeat;
        std::string handshake;  // the client's; the server knows the product's
        std::vector<std::wstring> boxes;
        std::vector<std::string> sent;
        bool created;
    };
    const std::string product = IniFile(std::string(QUARVEN_SOURCE_DIR) + "/media/account.ini").get("", "nonceHandshake");
    const std::wstring exists =
        L"Error: Account already exists. Please try to log in instead creating a new account.\nIn case you forgot "
        L"your password please reset it via https://quarven.invalid/login or contact support@quarven.example .";
    for (const Case& c : {
             Case{"mismatch", L"new@example.org", L"long-enough", L"long-enougH", product,
                  {L"Error: Passwords are not equal."}, {}, false},
             Case{"bad nonce", L"new@example.org", L"long-enough", L"long-enough", "not the server's",
                  {L"Error: Bad nonce, please try again."}, {"getNonce", "createAccount"}, false},
             Case{"exists", L"pilot@example.org", L"long-enough", L"long-enough", product, {exists},
                  {"getNonce", "createAccount"}, false},
             Case{"created", L" new@example.org ", L"long-enough", L"long-enough", product, {},
                  {"getNonce", "createAccount"}, true},
         }) {
        SCOPED_TRACE(c.name);
        serve(true);
        setNonceHandshakeText(c.handshake);
        closeQueued = false;
        start();
        std::vector<std::wstring> seen;
        bool createShown = false, createShownAfter = true;
        waitForFeatures();
        steps.push_back([&] { click(loginElement("webpageBut")); });
        steps.push_back([&] {
            createShown = manager->getCreateAccountWindow()->isVisible();
            type(createElement("eaccountid"), c.email);
            type(createElement("epass"), c.password);
            type(createElement("erepeatpass"), c.repeat);
            click(createElement("bcreate"));
        });
        steps.push_back([&] {
            seen = boxes();
            createShownAfter = manager->getCreateAccountWindow()->isVisible();
        });
        manager->startGUI();
        EXPECT_TRUE(createShown);
        EXPECT_EQ(seen, c.boxes);
        std::vector<std::string> sent = methodsSent();
        sent.erase(std::remove_if(sent.begin(), sent.end(),
                                  [](const std::string& m) { return m == "getGlobalFeatures" || m == "getSubscriptionData"; }),
                   sent.end());
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(createShownAfter, !c.created);
        EXPECT_EQ(manager->subId, c.created ? "new@example.org" : "");
        // The server holds the new account from now on; the others leave it unchanged.
        EXPECT_EQ(TempDir::read(accountFile).find("new@example.org") != std::string::npos, c.created);
        if (c.created) {
            EXPECT_FALSE(manager->getLoginWindow()->isVisible());
            EXPECT_EQ(IniFile(home.path("data/data.ini")).get("", "SubId"), "new@example.org");
        }
        manager.reset();
        device->getGUIEnvironment()->clear();
        fs::remove(home.path("data/data.ini"));
    }
}

TEST_F(AccountScreens, PasswordBoxesAreMaskedUntilTheEyeButtonShowsThem) {
    serve(false);
    start();
    auto masked = [&](gui::IGUIElement* box) { return static_cast<gui::IGUIEditBox*>(box)->isPasswordBox(); };
    std::vector<bool> login, creation;
    std::vector<s32> loginStyles;
    steps = {
        [&] {
            login.push_back(masked(loginElement("passEdit")));
            creation.push_back(masked(createElement("epass")) && masked(createElement("erepeatpass")));
            loginStyles.push_back(loginElement("bshowpass")->getID());
            click(loginElement("bshowpass"));
            click(createElement("bshow"));
        },
        [&] {
            login.push_back(masked(loginElement("passEdit")));
            creation.push_back(masked(createElement("epass")) || masked(createElement("erepeatpass")));
            loginStyles.push_back(loginElement("bshowpass")->getID());
            click(loginElement("bshowpass"));
        },
        [&] {
            login.push_back(masked(loginElement("passEdit")));
            loginStyles.push_back(loginElement("bshowpass")->getID());
        },
    };
    manager->startGUI();
    EXPECT_EQ(login, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(creation, (std::vector<bool>{true, false}));
    EXPECT_EQ(loginStyles, (std::vector<s32>{101, 102, 101}));
}

TEST_F(AccountScreens, AScreenChangeKeepsTheLoginScreenShownAndFocusedAndAsksForNoPackageList) {
    serve(false);
    start();
    bool loginShown = false, focused = false;
    steps = {[&] {
        host->portrait = true;
        manager->OnScreenChanged();
        loginShown = manager->getLoginWindow()->isVisible();
        focused = device->getGUIEnvironment()->getFocus() == manager->getLoginWindow();
    }};
    manager->startGUI();
    EXPECT_TRUE(loginShown);
    EXPECT_TRUE(focused);
    EXPECT_EQ(manager->getUpdateState(), 0);
}

}  // namespace
