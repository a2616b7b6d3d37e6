// The message boxes (CMBox) open below a GUI element, for tests.
#pragma once

#include "gui/widgets/CMBox.h"

#include <IGUIElement.h>
#include <IGUIStaticText.h>

#include <string>
#include <vector>

// Their texts, in tree order.
inline std::vector<std::wstring> openMessageBoxTexts(irr::gui::IGUIElement* root) {
    std::vector<std::wstring> texts;
    for (irr::gui::IGUIElement* child : root->getChildren()) {
        if (auto* box = dynamic_cast<CMBox*>(child)) texts.push_back(box->getTextElement()->getText());
        for (const std::wstring& t : openMessageBoxTexts(child)) texts.push_back(t);
    }
    return texts;
}
