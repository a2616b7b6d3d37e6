// The log-in and account-creation screens: their elements, the checks of
// what the pilot typed (nothing is sent before they pass), the log-in and
// the account creation with the server's nonce, each awaited with the
// blocking caller, and the password masks. The password goes to the server
// and, sealed, to the account file; it is never logged.
#include "online/packages/UpdateManager.h"
#include "online/packages/UpdateRequestIds.h"

#include "online/packages/ScreenElements.h"

#include "gui/draw/LoadTextureFile.h"
#include "gui/draw/font.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/ICommonAppContext.h"
#include "gui/widgets/SpinningGUIImage.h"
#include "online/packages/PackageLists.h"
#include "online/rpc/BlockingProcedureCaller.h"
#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "online/rpc/NonceChallenge.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <iostream>

using namespace irr;

namespace {

constexpr unsigned int kAuthenticateId = 0;
constexpr unsigned int kNonceId = 5;
constexpr unsigned int kCreateAccountId = 6;
constexpr wchar_t kMask = L'\u00B7';

std::string typedText(gui::IGUIEditBox* box) {
    return box && box->getText() ? convertWStringToUtf8String(box->getText()) : std::string();
}

// The integer code of a reply; -1 for a reply of another kind (which then succeeds nowhere).
long replyCode(const IRPCValue* result) {
    return result && result->getType() == IRPCValue::LONG_TYPE ? static_cast<const LongValue*>(result)->value : -1;
}

bool isBlankOrControl(unsigned char c) { return c <= 0x20; }

}  // namespace

std::wstring loginInputProblem(const std::string& account, const std::string& password) {
    if (account.empty()) return L"Error: No account id/name given.";
    if (password.empty()) return L"Error: Password must not be empty.";
    return std::wstring();
}

std::wstring newAccountInputProblem(const std::string& email, const std::string& password, const std::string& repeat) {
    const size_t at = email.find('@');
    if (email.empty() || at == std::string::npos || at == 0 || at + 1 == email.size() ||
        email.find('/') != std::string::npos)
        return L"Error: Invalid E-Mail";
    if (password.size() < 8) return L"Error: Password must have at least 8 characters.";
    if (isBlankOrControl(static_cast<unsigned char>(password.front())) ||
        isBlankOrControl(static_cast<unsigned char>(password.back())))
        return L"Error: Password must not have leading or trailing whitespaces.";
    if (password != repeat) return L"Error: Passwords are not equal.";
    return std::wstring();
}

void UpdateManager::buildAccountScreens() {
    IrrlichtDevice* device = host->getDevice();
    gui::IGUIEnvironment* environment = device->getGUIEnvironment();

    addFullscreenGUIWindow(device, host->getPath("media/GUI/login.gui"), loginWindow, loginGUI);
    loginWindow->grab();
    host->addGUIElementTracker("Login", loginWindow);
    GUI* layout = loginGUI.get();
    accountEdit = findLayoutElement<gui::IGUIEditBox>(layout, "accountEdit", gui::EGUIET_EDIT_BOX);
    passEdit = findLayoutElement<gui::IGUIEditBox>(layout, "passEdit", gui::EGUIET_EDIT_BOX);
    cancelButton = findLayoutElement<gui::IGUIButton>(layout, "cancelBut", gui::EGUIET_BUTTON);
    connectButton = findLayoutElement<gui::IGUIButton>(layout, "connectBut", gui::EGUIET_BUTTON);
    webpageButton = findLayoutElement<gui::IGUIButton>(layout, "webpageBut", gui::EGUIET_BUTTON);
    homepageText = findLayoutElement<gui::IGUIStaticText>(layout, "thomepage", gui::EGUIET_STATIC_TEXT);
    waitText = findLayoutElement<gui::IGUIStaticText>(layout, "twait", gui::EGUIET_STATIC_TEXT);
    showPassButton = findLayoutElement<gui::IGUIButton>(layout, "bshowpass", gui::EGUIET_BUTTON);
    if (webpageButton && webpageButton->getText()) {
        const std::wstring wrapped = makeWordWrappedText(
            webpageButton->getText(), static_cast<u32>(webpageButton->getRelativePosition().getWidth()),
            environment->getSkin()->getFont(), true, true);
        webpageButton->setText(wrapped.c_str());
    }
    if (homepageText && homepageText->getText())
        homepageText->setText((std::wstring(homepageText->getText()) + L" " + convertUtf8ToWString(host->getAccountPage()))
                                  .c_str());
    if (passEdit) passEdit->setPasswordBox(true, kMask);
    const core::rect<s32> waitRect = layout ? layout->getSpecialRectangle("swait") : core::rect<s32>();
    waitSpinner = nullptr;
    if (Drawer2D* drawer = host->getDrawer()) {
        video::ITexture* texture =
            loadTextureFile(device->getVideoDriver(), host->getPath("media/waiting.png").c_str());
        waitSpinner = new SpinningGUIImage(-0.3, drawer, texture, environment, 1.0f, true, -1,
                                           video::SColor(255, 255, 255, 255), nullptr, loginWindow, waitRect);
        waitSpinner->drop();  // the window holds it
    }
    setButtonStyle(showPassButton, host->getButtonStyle("eyeNormal"));
    updateCreateAccountGUI(createAccountInApp);
    setButtonStyle(cancelButton, host->getButtonStyle("cancellation"));
    setButtonStyle(connectButton, host->getButtonStyle("confirmation"));

    addFullscreenGUIWindow(device, host->getPath("media/GUI/createAccount.gui"), createAccountWindow, createAccountGUI);
    createAccountWindow->grab();
    host->addGUIElementTracker("CreateAccount", createAccountWindow);
    layout = createAccountGUI.get();
    newAccountEdit = findLayoutElement<gui::IGUIEditBox>(layout, "eaccountid", gui::EGUIET_EDIT_BOX);
    newPassEdit = findLayoutElement<gui::IGUIEditBox>(layout, "epass", gui::EGUIET_EDIT_BOX);
    repeatPassEdit = findLayoutElement<gui::IGUIEditBox>(layout, "erepeatpass", gui::EGUIET_EDIT_BOX);
    showNewPassButton = findLayoutElement<gui::IGUIButton>(layout, "bshow", gui::EGUIET_BUTTON);
    createCancelButton = findLayoutElement<gui::IGUIButton>(layout, "bcancel", gui::EGUIET_BUTTON);
    createButton = findLayoutElement<gui::IGUIButton>(layout, "bcreate", gui::EGUIET_BUTTON);
    setButtonStyle(createCancelButton, host->getButtonStyle("cancellation"));
    setButtonStyle(createButton, host->getButtonStyle("confirmation"));
    setButtonStyle(showNewPassButton, host->getButtonStyle("eyeNormal"));
    for (gui::IGUIEditBox* box : {newPassEdit, repeatPassEdit})
        if (box) box->setPasswordBox(true, kMask);

    createAccountWindow->setVisible(false);
    loginWindow->setVisible(false);
}

void UpdateManager::updateCreateAccountGUI(bool allowed) {
    std::cout << "createAccountInApp: " << (allowed ? 1 : 0) << "\n";
    createAccountInApp = allowed;
    showElement(webpageButton, allowed);
    showElement(homepageText, !allowed);
    showElement(waitText, false);
    showElement(waitSpinner, false);
}

bool UpdateManager::onAccountEvent(gui::IGUIElement* caller) {
    if (!caller) return false;
    gui::IGUIEnvironment* environment = host->getDevice()->getGUIEnvironment();
    if (caller == connectButton) {
        if (updateState == 0) login();
    } else if (caller == cancelButton) {
        showElement(loginWindow, false);
        keepRunningGUI = false;
    } else if (caller == webpageButton) {
        if (createAccountWindow) {
            createAccountWindow->setVisible(true);
            environment->setFocus(createAccountWindow);
            bringToFrontRecursive(createAccountWindow);
        }
    } else if (caller == createCancelButton) {
        showElement(createAccountWindow, false);
    } else if (caller == createButton) {
        createAccount();
    } else if (caller == showPassButton) {
        if (passEdit) {
            const bool masked = !passEdit->isPasswordBox();
            passEdit->setPasswordBox(masked, kMask);
            setButtonStyle(showPassButton, host->getButtonStyle(masked ? "eyeNormal" : "eyeCrossedNormal"));
        }
    } else if (caller == showNewPassButton) {
        if (newPassEdit) {
            const bool masked = !newPassEdit->isPasswordBox();
            for (gui::IGUIEditBox* box : {newPassEdit, repeatPassEdit})
                if (box) box->setPasswordBox(masked, kMask);
            setButtonStyle(showNewPassButton, host->getButtonStyle(masked ? "eyeNormal" : "eyeCrossedNormal"));
        }
    } else {
        return false;
    }
    return true;
}

void UpdateManager::login() {
    const std::string account = typedText(accountEdit);
    const std::string typedPassword = typedText(passEdit);
    const std::wstring problem = loginInputProblem(account, typedPassword);
    if (!problem.empty()) {
        showMessage(problem, 0.75f, 0.75f, false);
        return;
    }
    IRPC* rpc = host->getRPC();
    BlockingProcedureCaller* caller = host->getBlockingCaller();
    if (!rpc || !caller) return;
    const std::vector<IRPCValue*> params = {createRPCValue(account), createRPCValue(typedPassword),
                                            createRPCValue(deviceId)};
    if (!rpc->callRemoteProcedure("authenticate", params, caller, kAuthenticateId, true)) {
        for (IRPCValue* value : params) delete value;
        return;
    }
    const bool loggedIn = caller->blockForResult(kAuthenticateId, [this](IRPCValue* result, unsigned int) {
        const long code = replyCode(result);
        delete result;
        if (code == 1) showMessage(L"Incorrect password. Please try again...", 0.75f, 0.75f, true);
        if (code == 2) showMessage(L"Incorrect account id. Please try again...", 0.75f, 0.75f, true);
        return code == 0;
    });
    if (loggedIn) saveSubId(account, typedPassword);
}

void UpdateManager::createAccount() {
    const std::string email = trimString(typedText(newAccountEdit));
    const std::string newPassword = typedText(newPassEdit);
    const std::wstring problem = newAccountInputProblem(email, newPassword, typedText(repeatPassEdit));
    if (!problem.empty()) {
        showMessage(problem, 0.75f, 0.75f, true);
        return;
    }
    IRPC* rpc = host->getRPC();
    BlockingProcedureCaller* caller = host->getBlockingCaller();
    if (!rpc || !caller) return;
    std::string nonce;
    getNonce(rpc, caller, kNonceId);
    const bool gotNonce = caller->blockForResult(kNonceId, [&nonce](IRPCValue* result, unsigned int) {
        const bool isText = result && result->getType() == IRPCValue::STRING_TYPE;
        if (isText) nonce = static_cast<StringValue*>(result)->value;
        delete result;
        return isText;
    });
    if (!gotNonce) return;
    const std::vector<IRPCValue*> params = {createRPCValue(email), createRPCValue(newPassword), createRPCValue(nonce),
                                            createRPCValue(solveNonceChallenge(nonce))};
    if (!rpc->callRemoteProcedure("createAccount", params, caller, kCreateAccountId, true)) {
        for (IRPCValue* value : params) delete value;
        return;
    }
    const bool created = caller->blockForResult(kCreateAccountId, [this](IRPCValue* result, unsigned int) {
        const long code = replyCode(result);
        delete result;
        if (code == 0) showMessage(L"Error: Bad nonce, please try again.", 0.75f, 0.75f, true);
        if (code == 1)
            showMessage(L"Error: Account already exists. Please try to log in instead creating a new account.\n"
                        L"In case you forgot your password please reset it via " +
                            convertUtf8ToWString(host->getLoginPage()) + L" or contact " +
                            convertUtf8ToWString(kSupportAddress) + L" .",
                        0.75f, 0.75f, true);
        return code == 2;
    });
    if (created) saveSubId(email, newPassword);
}
