// An edit box dialog's callback that hands the result to a function object.
#pragma once

#include "gui/widgets/EditBoxDialog.h"

#include <functional>

class LambdaEditBoxCallback : public IEditBoxDialogCallback {
public:
    using Function = std::function<void(EditBoxDialog* dialog, const wchar_t* text, bool confirmed)>;

    explicit LambdaEditBoxCallback(Function function) : function(std::move(function)) {}
    void OnResult(EditBoxDialog* dialog, const wchar_t* text, bool confirmed) override {
        if (function) function(dialog, text, confirmed);
    }

private:
    Function function;
};
