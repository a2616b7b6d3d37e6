// The flight log recorder's and replay's view of the application
// (LogFileEnvironment): the name dialog and the overwrite question, each in a
// frame loop of its own on the context's device, the message overlay, the
// replay's message boxes and the log.
#pragma once

#include <optional>
#include <string>

#include "sensors/links/LogFileEnvironment.h"

class Context;

LogFileEnvironment logFileEnvironmentOf(Context* context);

// The input dialog with the explanation and the preset text, modal, with
// "Ok" and "Cancel". Until the pilot answers, the sensors keep being read and
// the panels are drawn behind it. The typed text after Ok or Enter; nothing
// after Cancel, a screen change or when the window closes.
std::optional<std::wstring> runLogNameDialog(Context* context, const std::wstring& text, const std::wstring& preset);

// A message box with "Yes" and "No", run the same way; true for "Yes"
// ("No" also after a screen change or when the window closes).
bool runLogQuestion(Context* context, const std::wstring& question);
