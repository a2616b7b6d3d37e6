// What the flight log recorder, the replay and their factories use of the
// application: the clocks, the name dialog and the overwrite question (each in
// a frame loop of its own), the message overlay, message boxes and the log.
// The application core hands in one on its device (logFileEnvironmentOf);
// tests step the clocks and answer the dialogs themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct LogFileEnvironment {
    // How long the recorder's overlay messages (a log not created, a recording stopped) stay.
    static constexpr int kMessageMillis = 60000;
    static constexpr int kRed = 3;

    // The program clocks; no dialogs (they answer "no"), no messages, no log.
    static LogFileEnvironment standalone();

    // Milliseconds, low 32 bits: record times of the recorder, the pace of the replay.
    std::function<uint32_t()> milliSecs;
    // Seconds: how long a replayed data type stays offered.
    std::function<double()> secs;
    // The one-line name dialog (explanation, preset text) until the pilot
    // answers: the typed text after Ok or Enter, nothing after Cancel, a
    // screen change or when the window closes. The sensors keep being read
    // and the panels drawn meanwhile.
    std::function<std::optional<std::wstring>(const std::wstring&, const std::wstring&)> askName;
    // A question with "Yes" and "No" until the pilot answers; true for "Yes".
    std::function<bool(const std::wstring&)> askYesNo;
    // Overlay message: owner key, text, colour class (3 red), duration in ms.
    std::function<void(void*, const std::wstring&, int, int)> message;
    // A modal box with the text and one "Ok" button, three quarters of the screen large.
    std::function<void(const std::wstring&)> messageBox;
    std::function<void(const std::string&)> log;
};
