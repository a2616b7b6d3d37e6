// Windows described by INI layout texts. A layout's unnamed section gives
// "EleCount" and "Ratio" (width / height); sections "E0", "E1", ... describe one
// element each by "Type", "Id", "Rect" (left, top, right, bottom as fractions of
// the layout area) and further keys. GUI builds the engine elements of a layout
// inside a parent, finds them again by Id and runs the check boxes that show,
// hide, enable and exclude other elements.
#pragma once

#include "gui/widgets/EditType.h"
#include "gui/widgets/ExtendedGUIElement.h"
#include "gui/widgets/IGUIDefinition.h"

#include <irrTypes.h>  // before EGUIAlignment.h, which needs it
#include <EGUIAlignment.h>
#include <IEventReceiver.h>
#include <rect.h>

#include <list>
#include <map>
#include <string>

class IniFile;
namespace irr::gui { class IGUIElement; class IGUIEnvironment; class IGUIWindow; }

// The largest rectangle of the ratio (width / height) centred in the area.
irr::core::rect<int> calcRatioRect(irr::core::rect<int> area, double ratio);

// A window without title bar and close button of the layout's Ratio, as large
// as fits, centred in the area.
irr::gui::IGUIWindow* addWindowForRatio(irr::gui::IGUIEnvironment* environment, IniFile* layout,
                                        irr::core::rect<int> area, bool modal, irr::gui::IGUIElement* parent,
                                        int id);

// Reads the common keys of one element section; relativeRect starts as the caller set it.
void readGuiElement(IniFile* layout, std::string section, int& visibilityDomain,
                    irr::core::rect<float>& relativeRect, irr::gui::EGUI_ALIGNMENT& horizontal,
                    irr::gui::EGUI_ALIGNMENT& vertical, std::string& text, std::string& id,
                    std::string& defaultValue);

class GUI : public IGUIDefinition {
public:
    // Builds every element of the layout as a child of parent, the layout's
    // unit square mapped onto area (parent coordinates). With keepAspect every
    // element keeps the shape it has in an area of the layout's Ratio.
    GUI(irr::gui::IGUIEnvironment* environment, IniFile* layout, irr::core::rect<int> area,
        irr::gui::IGUIElement* parent, bool keepAspect);
    // Removes the created elements; the parent stays.
    ~GUI() override;
    GUI(const GUI&) = delete;
    GUI& operator=(const GUI&) = delete;

    irr::gui::IGUIElement* getElement(const std::string& id) override;
    irr::core::rect<int> getSpecialRectangle(const std::string& id) override;
    const std::map<std::string, irr::core::rect<int>>& getAllSpecialRectangles() const { return specialRectangles; }

    // Dialogs pass every GUI event they receive.
    void Update(const irr::SEvent::SGUIEvent& event);
    // Initial check states and edit texts again (the groups keep their state).
    void setDefaults();
    void setVisible(bool visible);
    // Of the element with the smallest Id; false without elements.
    bool isVisible() const;

private:
    irr::core::rect<int> elementRect(const irr::core::rect<float>& relative, double ratio) const;
    void store(const std::string& id, ExtendedGUIElement* behaviour);

    irr::core::rect<int> area;
    bool keepAspect;
    ExtendedGUIElementMap elements;  // owned
    std::map<std::string, irr::core::rect<int>> specialRectangles;
    // Behaviours replaced by a later element of the same Id: unreachable, but
    // owned until the end, when their elements are removed with the others.
    std::list<ExtendedGUIElement*> replacedElements;
};
