#include "online/stats/RateMeManager.h"

#include "gui/widgets/ConstantLanguagePhrases.h"
#include "online/stats/RateMeGUIElement.h"
#include "util/IniFile.h"
#include "util/timing.h"

#include <charconv>
#include <iostream>
#include <limits>
#include <vector>

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Whole days from then to now, truncated toward zero, in 32 bits as stored.
int32_t wholeDays(int64_t then, int64_t now) { return static_cast<int32_t>((now - then) / kSecondsPerDay); }

// The decimal number of the whole text within [low, high]; false for anything else.
bool readNumber(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    int64_t parsed = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, parsed);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

}  // namespace

const ConstantLanguagePhrases& defaultPhrases() {
    static const ConstantLanguagePhrases table{
        {L"RateMeGUIElement::LIKE", L"Do you enjoy this application?"},
        {L"RateMeGUIElement::YES", L"Yes"},
        {L"RateMeGUIElement::NO", L"No"},
        {L"RateMeGUIElement::CANCEL", L"Cancel"},
        {L"RateMeGUIElement::SEND", L"Send"},
        {L"RateMeGUIElement::RATE_NOW", L"Rate Now"},
        {L"RateMeGUIElement::RATE", L"Please leave a positive rating/review. Our success depends on it."},
        {L"RateMeGUIElement::FEEDBACK",
         L"Please send feedback directly to the developers to influence future development according to your "
         L"needs:"},
        {L"RateMeGUIElement::SEND_ERROR", L"Error while sending feedback. Please check your internet connection."},
        {L"RateMeGUIElement::SEND_SUCCESS", L"Feedback successfully sent. Thank you for your feedback."},
        {L"RateMeGUIElement::FEEDBACK_TOO_SHORT", L"Feedback too short (less than 10 characters)."},
    };
    return table;
}

RateMeManager::RateMeManager(const std::string& stateFile, unsigned int initialWaitDays, unsigned int minLaunchTimes,
                             unsigned int maxAskAmount, unsigned int feedbackOnlyDays, irr::IrrlichtDevice* device,
                             const std::function<void()>& openStorePage,
                             const std::function<bool(const std::string&)>& sendFeedback, EpochClock clock)
    : initialWaitDays(initialWaitDays),
      minLaunchTimes(minLaunchTimes),
      maxAskAmount(maxAskAmount),
      feedbackOnlyDays(feedbackOnlyDays),
      device(device),
      rateCallback(openStorePage),
      sendFeedbackCallback(sendFeedback),
      now(clock ? std::move(clock) : EpochClock([] { return getEpochSecs(); })),
      iniFile(std::make_unique<IniFile>(stateFile)),
      iniFileName(stateFile) {
    std::vector<std::string> bad;
    // A missing key is 0 without a word; a value that is no number of its kind is 0 and named once.
    auto read = [&](const char* key, int64_t low, int64_t high) -> int64_t {
        const std::string text = iniFile->get("", key, "0");  // a copy: the default is a temporary
        int64_t value = 0;
        if (!readNumber(text, low, high, value)) {
            bad.push_back(key);
            return 0;
        }
        return value;
    };
    constexpr int64_t kU32 = std::numeric_limits<uint32_t>::max();
    constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();
    constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
    // A start count at the limit stays there instead of starting again at 0.
    const int64_t stored = read("launchTimes", 0, kU32);
    launchTimes = static_cast<unsigned int>(stored < kU32 ? stored + 1 : stored);
    askAmount = static_cast<unsigned int>(read("askAmount", 0, kU32));
    additionalWaitDays = static_cast<unsigned int>(read("additionalWaitDays", 0, kU32));
    dontAsk = read("dontAsk", kI64Min, kI64Max) != 0;
    iniFile->set("", "launchTimes", std::to_string(launchTimes));
    const int64_t current = now();
    int64_t firstLaunch = read("firstLaunchUnixTime", kI64Min, kI64Max);
    if (firstLaunch == 0) {
        firstLaunch = current;
        iniFile->set("", "firstLaunchUnixTime", std::to_string(current));
    }
    const int64_t lastPrompt = read("lastFeedbackOnlyUnixTime", kI64Min, kI64Max);
    // A bad value is written back as the 0 it was taken for.
    for (const std::string& key : bad)
        if (key != "launchTimes" && key != "firstLaunchUnixTime") iniFile->set("", key, "0");
    if (!bad.empty()) {
        std::cout << "rateMe.ini: not a number, taken as 0:";
        for (const std::string& key : bad) std::cout << ' ' << key;
        std::cout << std::endl;
    }
    save();
    daysSinceFirstLaunch = wholeDays(firstLaunch, current);
    daysSinceLastFeedbackOnly = lastPrompt != 0 ? wholeDays(lastPrompt, current) : 0;
}

RateMeManager::~RateMeManager() = default;

void RateMeManager::save() { iniFile->save(iniFileName); }

bool RateMeManager::isQuestionDue() const {
    return !dontAsk && launchTimes >= minLaunchTimes &&
           static_cast<uint32_t>(daysSinceFirstLaunch) >= additionalWaitDays + initialWaitDays &&
           askAmount < maxAskAmount;
}

bool RateMeManager::showIfConditionsMet(const ILanguagePhrases* phrases) {
    std::cout << "feedbackOnlyDays: " << feedbackOnlyDays
              << " daysSinceLastFeedbackOnly: " << static_cast<uint32_t>(daysSinceLastFeedbackOnly) << std::endl;
    if (isQuestionDue()) {
        ++askAmount;
        iniFile->set("", "askAmount", std::to_string(askAmount));
        resetFeedbackOnlyAndSaveIni();
        openPrompt(phrases, true);
        return true;
    }
    if (feedbackOnlyDays == 0 || static_cast<uint32_t>(daysSinceLastFeedbackOnly) < feedbackOnlyDays) return false;
    resetFeedbackOnlyAndSaveIni();
    openPrompt(phrases, false);
    return true;
}

void RateMeManager::showProvideFeedback(const ILanguagePhrases* phrases) { openPrompt(phrases, false); }

void RateMeManager::openPrompt(const ILanguagePhrases* phrases, bool question) {
    if (!device) return;
    auto* prompt = new RateMeGUIElement(device, rateCallback, sendFeedbackCallback, this);
    prompt->setPhrases(phrases);
    if (question) {
        prompt->startQuestion();
    } else {
        prompt->startFeedbackBox(phrases, L"");
    }
}

void RateMeManager::setAskMeLater() {
    additionalWaitDays = initialWaitDays + static_cast<uint32_t>(daysSinceFirstLaunch);
    iniFile->set("", "additionalWaitDays", std::to_string(additionalWaitDays));
    save();
}

void RateMeManager::setDontAskAgain() {
    dontAsk = true;
    iniFile->set("", "dontAsk", "1");
    save();
}

void RateMeManager::resetFeedbackOnlyAndSaveIni() {
    daysSinceLastFeedbackOnly = 0;
    iniFile->set("", "lastFeedbackOnlyUnixTime", std::to_string(now()));
    save();
}
