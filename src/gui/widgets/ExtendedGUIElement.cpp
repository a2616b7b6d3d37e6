#include "gui/widgets/ExtendedGUIElement.h"

#include "util/StringHelpers.h"

#include <IGUICheckBox.h>
#include <IGUIElement.h>

using namespace irr;

ExtendedGUIElement::ExtendedGUIElement(gui::IGUIElement* element, s32 visibilityDomain,
                                       const std::string& defaultValue)
    : element(element), visibilityDomain(visibilityDomain), defaultValue(defaultValue) {
    if (element) element->grab();
}

ExtendedGUIElement::~ExtendedGUIElement() {
    if (!element) return;
    element->remove();
    element->drop();
}

void ExtendedEditBox::setDefaults() { element->setText(convertUtf8ToWString(defaultValue).c_str()); }

ExtendedCheckBox::ExtendedCheckBox(gui::IGUIElement* element, s32 visibilityDomain, const std::string& defaultValue,
                                   s32 hides, s32 switches, const std::list<std::string>& counterpartNames)
    : ExtendedGUIElement(element, visibilityDomain, defaultValue),
      hides(hides),
      switches(switches),
      counterpartNames(counterpartNames) {}

bool ExtendedCheckBox::isChecked() const { return static_cast<gui::IGUICheckBox*>(element)->isChecked(); }

void ExtendedCheckBox::setChecked(bool checked) { static_cast<gui::IGUICheckBox*>(element)->setChecked(checked); }

void ExtendedCheckBox::applyState(bool checked) {
    for (ExtendedGUIElement* e : hiddenElements) e->element->setVisible(checked);
    for (ExtendedGUIElement* e : switchedElements) e->element->setEnabled(checked);
}

void ExtendedCheckBox::setDefaults() { setChecked(convertStringTo<int>(defaultValue) != 0); }

void ExtendedCheckBox::OnFinish(ExtendedGUIElementMap* elements) {
    const bool checked = isChecked();
    for (const std::string& name : counterpartNames) {
        const auto it = elements->find(name);
        if (it == elements->end()) continue;
        // Only check boxes can be unchecked; a name of any other element is ignored.
        ExtendedCheckBox* counterpart = dynamic_cast<ExtendedCheckBox*>(it->second);
        if (!counterpart) continue;
        counterpart->setChecked(counterpart->isChecked() && !checked);
        counterparts.push_back(counterpart);
    }
    for (const auto& entry : *elements) {
        ExtendedGUIElement* e = entry.second;
        if (e->visibilityDomain == hides) {
            e->element->setVisible(checked);
            hiddenElements.push_back(e);
        }
        if (e->visibilityDomain == switches) {
            e->element->setEnabled(checked);
            switchedElements.push_back(e);
        }
    }
}

void ExtendedCheckBox::OnEvent(const SEvent::SGUIEvent& event) {
    if (event.Caller != element || event.EventType != gui::EGET_CHECKBOX_CHANGED) return;
    // A box of an exclusive group works like a radio button: clicking it never unchecks it.
    if (!counterparts.empty()) setChecked(true);
    applyState(isChecked());
    for (ExtendedGUIElement* counterpart : counterparts) counterpart->sendIntMessage(this, kUncheckMessage);
}

void ExtendedCheckBox::sendIntMessage(ExtendedGUIElement*, int message) {
    if (message != kUncheckMessage) return;
    setChecked(false);
    for (ExtendedGUIElement* e : hiddenElements) e->element->setVisible(false);
    for (ExtendedGUIElement* e : switchedElements) e->element->setEnabled(false);
}
