// The rating and feedback prompt: its schedule over starts, days and times
// asked kept in "rateMe.ini", a damaged state file, and the flow through the
// question, the rating request, the feedback box and its notices.
#include "gui/widgets/CMBox.h"
#include "gui/widgets/ConstantLanguagePhrases.h"
#include "gui/widgets/EditBoxDialog.h"
#include "online/stats/RateMeGUIElement.h"
#include "online/stats/RateMeManager.h"
#include "support/EngineFixtures.h"
#include "support/InputEvents.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

#include <IGUIEditBox.h>
#include <IGUIStaticText.h>
#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kFirst = 1700000000;  // the first start in most cases

// The state file's keys, as the INI text of its unnamed section.
std::string stateText(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string text;
    for (const auto& k : keys) text += k.first + " = " + k.second + "\n";
    return text;
}

class RateMeTest : public NullDeviceTest {
protected:
    void TearDown() override {
        manager.reset();
        NullDeviceTest::TearDown();
    }
    std::string file() const { return dir.path("rateMe.ini"); }
    // A start of the program at the time, over the state file as it is.
    RateMeManager& launch(int64_t at) {
        now = at;
        manager.reset();
        manager = std::make_unique<RateMeManager>(
            file(), 20, 20, 5, 40, device, [this] {
                rated.push_back(IniFile(file()).get("", "dontAsk"));
            },
            [this](const std::string& text) {
                sent.push_back(text);
                return serverAccepts;
            },
            [this] { return now; });
        return *manager;
    }
    std::string stored(const char* key) const { return IniFile(file()).get("", key, "(none)"); }

    // The prompt element under the root, or null.
    RateMeGUIElement* prompt() const {
        for (irr::gui::IGUIElement* child : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
            if (auto* found = dynamic_cast<RateMeGUIElement*>(child)) return found;
        return nullptr;
    }
    int prompts() const {
        int count = 0;
        for (irr::gui::IGUIElement* child : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
            count += dynamic_cast<RateMeGUIElement*>(child) != nullptr;
        return count;
    }
    void type(const std::wstring& text, bool send) {
        ASSERT_NE(prompt(), nullptr);
        EditBoxDialog* box = prompt()->getFeedbackBox();
        ASSERT_NE(box, nullptr);
        box->getEditBox()->setText(text.c_str());
        box->OnEvent(buttonClickEvent(send ? box->getOkButton() : box->getCancelButton()));
    }
    // The notice boxes that are not the ones the prompt waits for; closed by their "OK".
    std::vector<std::wstring> closeNotices() {
        std::vector<std::wstring> texts;
        if (!prompt()) return texts;
        std::vector<CMBox*> notices;
        for (irr::gui::IGUIElement* child : prompt()->getChildren())
            if (auto* box = dynamic_cast<CMBox*>(child); box && box != prompt()->getSuccessBox()) notices.push_back(box);
        for (CMBox* box : notices) {
            texts.push_back(box->getTextElement()->getText());
            box->OnPositive();
        }
        return texts;
    }

    TempDir dir;
    std::unique_ptr<RateMeManager> manager;
    int64_t now = kFirst;
    std::vector<std::string> rated;
    std::vector<std::string> sent;
    bool serverAccepts = true;
};

TEST_F(RateMeTest, TheFirstStartWritesOnlyTheStartCountAndItsTime) {
    RateMeManager& m = launch(kFirst);
    EXPECT_EQ(TempDir::read(file()), "firstLaunchUnixTime = 1700000000\nlaunchTimes = 1\n\n");
    EXPECT_EQ(m.getDaysSinceFirstLaunch(), 0);
    EXPECT_EQ(m.getDaysSinceLastFeedbackOnly(), 0);
    launch(kFirst + 3 * kDay + kDay / 2);
    EXPECT_EQ(stored("launchTimes"), "2");
    EXPECT_EQ(stored("firstLaunchUnixTime"), "1700000000") << "kept from the first start";
    EXPECT_EQ(manager->getDaysSinceFirstLaunch(), 3) << "whole days";
}

TEST_F(RateMeTest, TheScheduleOverStartsDaysAndTimesAsked) {
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, std::string>> state;  // before this start
        int64_t day;                                              // of this start, after the first
        bool question;
        bool feedbackOnly;
    } cases[] = {
        {"the 20th start on day 20", {{"launchTimes", "19"}}, 20, true, false},
        {"the 19th start", {{"launchTimes", "18"}}, 30, false, false},
        {"day 19", {{"launchTimes", "40"}}, 19, false, false},
        {"postponed on day 5: not on day 44", {{"launchTimes", "40"}, {"additionalWaitDays", "25"}}, 44, false, false},
        {"postponed on day 5: again on day 45", {{"launchTimes", "40"}, {"additionalWaitDays", "25"}}, 45, true, false},
        {"five times asked", {{"launchTimes", "40"}, {"askAmount", "5"}}, 100, false, false},
        {"four times asked", {{"launchTimes", "40"}, {"askAmount", "4"}}, 100, true, false},
        {"rated: any non-zero never again", {{"launchTimes", "40"}, {"dontAsk", "2"}}, 100, false, false},
        {"a clock set back: the wait counts as passed", {{"launchTimes", "40"}}, -2, true, false},
        {"rated, last prompt 40 days ago",
         {{"launchTimes", "40"}, {"dontAsk", "1"}, {"lastFeedbackOnlyUnixTime", std::to_string(kFirst + 60 * kDay)}},
         100, false, true},
        {"rated, last prompt 39 days ago",
         {{"launchTimes", "40"}, {"dontAsk", "1"}, {"lastFeedbackOnlyUnixTime", std::to_string(kFirst + 61 * kDay)}},
         100, false, false},
        {"rated, never prompted", {{"launchTimes", "40"}, {"dontAsk", "1"}}, 500, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto state = c.state;
        state.push_back({"firstLaunchUnixTime", std::to_string(kFirst)});
        dir.write("rateMe.ini", stateText(state));
        RateMeManager& m = launch(kFirst + c.day * kDay);
        const std::string askedBefore = stored("askAmount");
        EXPECT_EQ(m.isQuestionDue(), c.question);
        EXPECT_EQ(m.showIfConditionsMet(nullptr), c.question || c.feedbackOnly);
        if (c.question || c.feedbackOnly) {
            ASSERT_NE(prompt(), nullptr);
            EXPECT_EQ(prompt()->getLikeBox() != nullptr, c.question);
            EXPECT_EQ(prompt()->getFeedbackBox() != nullptr, c.feedbackOnly);
            EXPECT_EQ(stored("lastFeedbackOnlyUnixTime"), std::to_string(now)) << "renewed";
            prompt()->remove();
        } else {
            EXPECT_EQ(prompt(), nullptr);
        }
        if (c.question) {
            EXPECT_EQ(std::to_string(std::stoi(askedBefore == "(none)" ? "0" : askedBefore) + 1), stored("askAmount"));
        } else {
            EXPECT_EQ(stored("askAmount"), askedBefore);
        }
    }
}

TEST_F(RateMeTest, ADamagedStateFileReadsAsZerosAndIsWrittenBackSound) {
    struct Case {
        std::string text;
        unsigned launches;
        unsigned asked;
        bool dontAsk;
    } cases[] = {
        {"launchTimes = abc\naskAmount = 3\n", 1, 3, false},
        {"launchTimes = 4294967296\n", 1, 0, false},          // beyond 32 bits
        {"launchTimes = 4294967295\n", 4294967295u, 0, false},  // at the limit it stays
        {"askAmount = -1\ndontAsk = 1x\n", 1, 0, false},
        {"askAmount = 2 \ndontAsk = -7\n", 1, 0, true},
        {std::string("launchTimes = 5\0 junk\n", 21), 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dir.write("rateMe.ini", c.text);
        RateMeManager& m = launch(kFirst);
        EXPECT_EQ(m.getLaunchTimes(), c.launches);
        EXPECT_EQ(m.getAskAmount(), c.asked);
        EXPECT_EQ(m.getDontAsk(), c.dontAsk);
        IniFile again(file());
        for (const char* key : {"launchTimes", "askAmount", "dontAsk", "firstLaunchUnixTime"}) {
            const std::string& value = again.get("", key);
            EXPECT_TRUE(value.find_first_not_of("-0123456789") == std::string::npos) << key << " = " << value;
        }
    }
}

TEST_F(RateMeTest, YesThenRateNowSavesNeverAgainBeforeTheStorePageThenAsksForFeedback) {
    dir.write("rateMe.ini", stateText({{"launchTimes", "30"}, {"firstLaunchUnixTime", std::to_string(kFirst)}}));
    launch(kFirst + 25 * kDay).showIfConditionsMet(nullptr);
    ASSERT_NE(prompt(), nullptr);
    CMBox* like = prompt()->getLikeBox();
    ASSERT_NE(like, nullptr);
    EXPECT_EQ(std::wstring(like->getTextElement()->getText()), L"Do you enjoy this application?");
    like->OnPositive();
    ASSERT_EQ(prompt()->getLikeBox(), nullptr);
    CMBox* rate = prompt()->getRateBox();
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(std::wstring(rate->getPositiveButton()->getText()), L"Rate Now");
    rate->OnPositive();
    EXPECT_EQ(rated, std::vector<std::string>{"1"}) << "the store page opened once, after dontAsk was saved";
    EXPECT_TRUE(manager->getDontAsk());
    ASSERT_NE(prompt()->getFeedbackBox(), nullptr) << "the feedback box follows";
    EXPECT_EQ(prompt()->getFeedbackBox()->getEditBox()->getID(), RateMeGUIElement::kFeedbackEditId);
    // The box is fitted into the upper half of the screen, leaving the lower half to a keyboard
    // (the multi-line field then grows it by a third of the field's height).
    EXPECT_LT(prompt()->getFeedbackBox()->getWindow()->getAbsolutePosition().getCenter().Y, 720 / 2);
    type(L"", false);
    EXPECT_EQ(prompt(), nullptr) << "Cancel ends the prompt";
    EXPECT_TRUE(sent.empty());
    launch(kFirst + 400 * kDay);
    EXPECT_FALSE(manager->isQuestionDue());
}

TEST_F(RateMeTest, NoOrCancelPostponesByTheInitialWaitFromThatDayReplacingAnEarlierPostponement) {
    dir.write("rateMe.ini", stateText({{"launchTimes", "30"}, {"firstLaunchUnixTime", std::to_string(kFirst)},
                                       {"additionalWaitDays", "3"}}));
    launch(kFirst + 31 * kDay).showIfConditionsMet(nullptr);
    ASSERT_NE(prompt(), nullptr);
    prompt()->getLikeBox()->OnNegative();
    EXPECT_EQ(stored("additionalWaitDays"), "51") << "20 + 31, not added to the earlier 3";
    ASSERT_NE(prompt()->getFeedbackBox(), nullptr);
    type(L"", false);
    EXPECT_FALSE(launch(kFirst + 70 * kDay).isQuestionDue());
    EXPECT_TRUE(launch(kFirst + 71 * kDay).isQuestionDue()) << "twice the initial wait after the answer";

    manager->showIfConditionsMet(nullptr);
    prompt()->getLikeBox()->OnPositive();
    prompt()->getRateBox()->OnNegative();
    EXPECT_EQ(stored("additionalWaitDays"), "91");
    EXPECT_TRUE(rated.empty());
    EXPECT_NE(prompt()->getFeedbackBox(), nullptr);
}

TEST_F(RateMeTest, FeedbackIsSentFromTenCharactersAndARefusalKeepsTheText) {
    RateMeManager& m = launch(kFirst);
    const std::string before = TempDir::read(file());
    m.showProvideFeedback(nullptr);
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(TempDir::read(file()), before) << "the menu's box changes nothing in the file";

    type(L"123456789", true);
    EXPECT_EQ(closeNotices(), std::vector<std::wstring>{L"Feedback too short (less than 10 characters)."});
    ASSERT_NE(prompt()->getFeedbackBox(), nullptr) << "the box again";
    EXPECT_EQ(std::wstring(prompt()->getFeedbackBox()->getEditBox()->getText()), L"123456789");
    EXPECT_TRUE(sent.empty());

    serverAccepts = false;
    type(L"Two lines:\nthe map\u00e9", true);
    EXPECT_EQ(closeNotices(),
              std::vector<std::wstring>{L"Error while sending feedback. Please check your internet connection."});
    ASSERT_NE(prompt()->getFeedbackBox(), nullptr);
    EXPECT_EQ(std::wstring(prompt()->getFeedbackBox()->getEditBox()->getText()), L"Two lines:\nthe map\u00e9");

    serverAccepts = true;
    type(L"1234567890", true);
    EXPECT_EQ(sent, (std::vector<std::string>{"Two lines:\nthe map\xc3\xa9", "1234567890"})) << "UTF-8, lines intact";
    ASSERT_NE(prompt()->getSuccessBox(), nullptr);
    EXPECT_EQ(std::wstring(prompt()->getSuccessBox()->getTextElement()->getText()),
              L"Feedback successfully sent. Thank you for your feedback.");
    prompt()->getSuccessBox()->OnPositive();
    EXPECT_EQ(prompts(), 0) << "its OK closes the whole prompt";
    EXPECT_EQ(TempDir::read(file()), before);
}

TEST_F(RateMeTest, TheCurrentLanguageWinsAndAMissingKeyShowsTheEnglishDefault) {
    dir.write("rateMe.ini", stateText({{"launchTimes", "30"}, {"firstLaunchUnixTime", std::to_string(kFirst)}}));
    const ConstantLanguagePhrases german{{L"RateMeGUIElement::LIKE", L"Gef\u00e4llt Ihnen die Anwendung?"},
                                         {L"RateMeGUIElement::YES", L"Ja"}};
    launch(kFirst + 25 * kDay).showIfConditionsMet(&german);
    ASSERT_NE(prompt(), nullptr);
    CMBox* like = prompt()->getLikeBox();
    EXPECT_EQ(std::wstring(like->getTextElement()->getText()), L"Gef\u00e4llt Ihnen die Anwendung?");
    EXPECT_EQ(std::wstring(like->getPositiveButton()->getText()), L"Ja");
    EXPECT_EQ(std::wstring(like->getNegativeButton()->getText()), L"No");
    like->OnNegative();
    ASSERT_NE(prompt()->getFeedbackBox(), nullptr);
    EXPECT_EQ(std::wstring(prompt()->getFeedbackBox()->getOkButton()->getText()), L"Send");
}

}  // namespace
