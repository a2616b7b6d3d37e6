// The behaviour attached to one element that a layout text created: the plain
// kind does nothing, an edit box restores its default text, a check box shows,
// hides, enables and disables groups of elements and unchecks the other boxes
// of its exclusive group.
#pragma once

#include <IEventReceiver.h>

#include <list>
#include <map>
#include <string>

namespace irr::gui { class IGUIElement; }

class ExtendedGUIElement;
using ExtendedGUIElementMap = std::map<std::string, ExtendedGUIElement*>;

class ExtendedGUIElement {
public:
    // Holds a reference on the element, so it can always be removed safely.
    ExtendedGUIElement(irr::gui::IGUIElement* element, irr::s32 visibilityDomain, const std::string& defaultValue);
    // Removes the element from its parent.
    virtual ~ExtendedGUIElement();
    ExtendedGUIElement(const ExtendedGUIElement&) = delete;
    ExtendedGUIElement& operator=(const ExtendedGUIElement&) = delete;

    virtual void setDefaults() {}
    virtual void OnEvent(const irr::SEvent::SGUIEvent& event) { (void)event; }
    // All elements of the layout exist: connect to them.
    virtual void OnFinish(ExtendedGUIElementMap* elements) { (void)elements; }
    virtual void sendIntMessage(ExtendedGUIElement* sender, int message) {
        (void)sender;
        (void)message;
    }

    irr::gui::IGUIElement* element;
    irr::s32 visibilityDomain;
    std::string defaultValue;
};

class ExtendedEditBox : public ExtendedGUIElement {
public:
    using ExtendedGUIElement::ExtendedGUIElement;
    // The text becomes the default value.
    void setDefaults() override;
};

class ExtendedCheckBox : public ExtendedGUIElement {
public:
    // Sent to the other boxes of an exclusive group when this one gets checked.
    static constexpr int kUncheckMessage = 666;

    ExtendedCheckBox(irr::gui::IGUIElement* element, irr::s32 visibilityDomain, const std::string& defaultValue,
                     irr::s32 hides, irr::s32 switches, const std::list<std::string>& counterpartNames);

    void setDefaults() override;
    void OnEvent(const irr::SEvent::SGUIEvent& event) override;
    void OnFinish(ExtendedGUIElementMap* elements) override;
    void sendIntMessage(ExtendedGUIElement* sender, int message) override;

    irr::s32 hides;     // domain visible exactly while checked
    irr::s32 switches;  // domain enabled exactly while checked
    std::list<std::string> counterpartNames;
    std::list<ExtendedGUIElement*> hiddenElements;
    std::list<ExtendedGUIElement*> switchedElements;
    std::list<ExtendedGUIElement*> counterparts;

private:
    bool isChecked() const;
    void setChecked(bool checked);
    void applyState(bool checked);
};
