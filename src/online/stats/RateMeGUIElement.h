// One rating or feedback prompt: an invisible full-screen element under the
// GUI root that owns the prompt's boxes (the question, the rating request,
// the feedback box and its notices), reacts to their buttons and reports the
// pilot's answers to its manager. Removing it closes the whole prompt.
#pragma once

#include <IGUIElement.h>

#include <functional>
#include <string>

class CMBox;
class EditBoxDialog;
class ILanguagePhrases;
class RateMeManager;
namespace irr { class IrrlichtDevice; }

class RateMeGUIElement : public irr::gui::IGUIElement {
public:
    // The element is the root's (it drops its own reference).
    RateMeGUIElement(irr::IrrlichtDevice* device, const std::function<void()>& rateCallback,
                     const std::function<bool(const std::string&)>& sendFeedbackCallback, RateMeManager* manager);

    // phrases null: the English defaults.
    void setPhrases(const ILanguagePhrases* table) { phrases = table; }
    // The question "Do you enjoy this application?" with "Yes" and "No".
    void startQuestion();
    void startFeedbackBox(const ILanguagePhrases* table, const std::wstring& initialText);

    bool OnEvent(const irr::SEvent& event) override;

    // For tests and the screen tour: the boxes waited for (null when none), the open feedback box.
    CMBox* getLikeBox() const { return likeBox; }
    CMBox* getRateBox() const { return rateBox; }
    CMBox* getSuccessBox() const { return successBox; }
    EditBoxDialog* getFeedbackBox() const { return feedbackBox; }

    // The feedback box's edit field carries this id: the on-screen keyboards show no preview line for it.
    static constexpr int kFeedbackEditId = -5;
    static constexpr size_t kMinFeedbackLength = 10;

private:
    const std::wstring& text(const wchar_t* key) const;
    CMBox* addBox(const std::wstring& message, float fraction, const std::wstring& yes, const wchar_t* no);
    void onFeedback(const ILanguagePhrases* table, const wchar_t* typed, bool ok);

    irr::IrrlichtDevice* device;
    std::function<void()> rateCallback;
    std::function<bool(const std::string&)> sendFeedbackCallback;
    const ILanguagePhrases* phrases = nullptr;
    CMBox* likeBox = nullptr;
    CMBox* rateBox = nullptr;
    CMBox* successBox = nullptr;
    EditBoxDialog* feedbackBox = nullptr;
    RateMeManager* manager;
};
