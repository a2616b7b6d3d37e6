// The rating and feedback prompt: when to ask the pilot whether they enjoy the
// program (enough starts and days since the first one, fewer questions than
// the limit, not "Rate Now" before), the feedback-only box every so many days,
// and the feedback box that the help list opens at any time. The schedule is
// kept in its state file ("data/rateMe.ini": starts, first start, questions
// asked, the postponed wait, never again, the last prompt). The prompts
// themselves are RateMeGUIElement. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ConstantLanguagePhrases;
class ILanguagePhrases;
class IniFile;
namespace irr { class IrrlichtDevice; }

// The prompt's English texts ("RateMeGUIElement::..."), the fallback of every lookup.
const ConstantLanguagePhrases& defaultPhrases();

class RateMeManager {
public:
    // Seconds since 1970-01-01 UTC; the wall clock unless a test steps its own.
    using EpochClock = std::function<int64_t()>;

    // Counts this start and saves the state file; the first start's time is
    // taken when the file has none. A value that is not a number reads as 0
    // (one line on standard output names the keys).
    RateMeManager(const std::string& stateFile, unsigned int initialWaitDays, unsigned int minLaunchTimes,
                  unsigned int maxAskAmount, unsigned int feedbackOnlyDays, irr::IrrlichtDevice* device,
                  const std::function<void()>& openStorePage,
                  const std::function<bool(const std::string& feedback)>& sendFeedback, EpochClock now = {});
    ~RateMeManager();
    RateMeManager(const RateMeManager&) = delete;
    RateMeManager& operator=(const RateMeManager&) = delete;

    // Opens the question or the feedback-only box when one is due; the texts
    // of the table (null: English). True when a prompt was opened.
    bool showIfConditionsMet(const ILanguagePhrases* phrases);
    // Opens the feedback box at once, whatever the schedule; changes nothing in the file.
    void showProvideFeedback(const ILanguagePhrases* phrases = nullptr);
    // Whether the question itself is due now.
    bool isQuestionDue() const;

    // The pilot's answers (the prompt calls them).
    void setAskMeLater();
    void setDontAskAgain();
    void resetFeedbackOnlyAndSaveIni();

    // For tests.
    unsigned int getLaunchTimes() const { return launchTimes; }
    unsigned int getAskAmount() const { return askAmount; }
    unsigned int getAdditionalWaitDays() const { return additionalWaitDays; }
    bool getDontAsk() const { return dontAsk; }
    int32_t getDaysSinceFirstLaunch() const { return daysSinceFirstLaunch; }
    int32_t getDaysSinceLastFeedbackOnly() const { return daysSinceLastFeedbackOnly; }

private:
    void openPrompt(const ILanguagePhrases* phrases, bool question);
    void save();

    unsigned int initialWaitDays;
    unsigned int minLaunchTimes;
    unsigned int maxAskAmount;
    unsigned int feedbackOnlyDays;
    unsigned int additionalWaitDays = 0;
    bool dontAsk = false;
    irr::IrrlichtDevice* device;
    std::function<void()> rateCallback;
    std::function<bool(const std::string&)> sendFeedbackCallback;
    EpochClock now;
    int32_t daysSinceFirstLaunch = 0;
    unsigned int launchTimes = 0;
    unsigned int askAmount = 0;
    int32_t daysSinceLastFeedbackOnly = 0;
    std::unique_ptr<IniFile> iniFile;
    std::string iniFileName;
};
