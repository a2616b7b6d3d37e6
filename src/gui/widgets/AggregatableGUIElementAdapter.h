// Lets a plain engine element (a stock button, edit box, combo box, check box,
// static text or any other) take part in the toolkit's rows and columns: the
// adapter is the aggregatable widget, the engine element its only child,
// stretched over the adapter whenever the adapter is laid out. The element's
// own events to its parent (a stock button's click) reach the adapter, which
// hands them on to its own parent unchanged.
#pragma once

#include "gui/widgets/IAggregatableGUIElement.h"

#include <IGUIElement.h>

class AggregatableGUIElementAdapter : public IAggregatableGUIElement {
public:
    // element may be null; otherwise it is taken out of its parent and held by the adapter.
    AggregatableGUIElementAdapter(irr::gui::IGUIEnvironment* env, irr::f32 recommendedSpace, irr::f32 aspectRatio,
                                  bool maintainAspectRatio, irr::gui::IGUIElement* element, bool activable,
                                  irr::s32 id, void* data, irr::gui::IGUIElement* parent,
                                  const irr::core::rect<irr::s32>& rectangle);
    ~AggregatableGUIElementAdapter() override;

    // Lays itself out and stretches every child over its whole rectangle.
    void updateAbsolutePosition() override;
};

// Stock elements in an adapter, made in one call. Element and adapter have
// zero rectangles until a container lays the adapter out; the id goes to the
// stock element. The caller owns the returned adapter's creation reference.
AggregatableGUIElementAdapter* addAggregatableStaticText(irr::gui::IGUIEnvironment* env, const wchar_t* text,
                                                         irr::gui::EGUI_ALIGNMENT horizontal,
                                                         irr::gui::EGUI_ALIGNMENT vertical,
                                                         irr::f32 recommendedSpace);
AggregatableGUIElementAdapter* addAggregatableButton(irr::gui::IGUIEnvironment* env, const wchar_t* text,
                                                     irr::f32 recommendedSpace, irr::s32 id);
AggregatableGUIElementAdapter* addAggregatableEditBox(irr::gui::IGUIEnvironment* env, const wchar_t* text,
                                                      irr::f32 recommendedSpace, bool border, irr::s32 id);
AggregatableGUIElementAdapter* addAggregatableCheckBox(irr::gui::IGUIEnvironment* env, const wchar_t* text,
                                                       bool checked, irr::f32 recommendedSpace, irr::s32 id);
AggregatableGUIElementAdapter* addAggregatableComboBox(irr::gui::IGUIEnvironment* env, irr::f32 recommendedSpace,
                                                       irr::s32 id);

// The first child of element (an adapter's wrapped element); null for a null
// element or one without children. No reference is taken.
irr::gui::IGUIElement* getFirstGUIElementChild(irr::gui::IGUIElement* element);
