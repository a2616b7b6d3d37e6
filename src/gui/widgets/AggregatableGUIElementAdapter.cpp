#include "gui/widgets/AggregatableGUIElementAdapter.h"

#include <IGUIButton.h>
#include <IGUICheckBox.h>
#include <IGUIComboBox.h>
#include <IGUIEditBox.h>
#include <IGUIStaticText.h>

using namespace irr;

AggregatableGUIElementAdapter::AggregatableGUIElementAdapter(gui::IGUIEnvironment* env, f32 recommendedSpace_,
                                                             f32 aspectRatio_, bool maintainAspectRatio_,
                                                             gui::IGUIElement* element, bool activable_, s32 id,
                                                             void* data_, gui::IGUIElement* parent,
                                                             const core::rect<s32>& rectangle)
    : IAggregatableGUIElement(env, recommendedSpace_, aspectRatio_, recommendedSpace_, aspectRatio_,
                              maintainAspectRatio_, activable_, id, data_, parent, rectangle) {
    if (element && element != this) addChild(element);
}

AggregatableGUIElementAdapter::~AggregatableGUIElementAdapter() = default;

void AggregatableGUIElementAdapter::updateAbsolutePosition() {
    recalculateAbsolutePosition(false);
    const core::rect<s32> area(0, 0, AbsoluteRect.getWidth(), AbsoluteRect.getHeight());
    for (gui::IGUIElement* child : Children) {
        child->setRelativePosition(area);  // also recomputes a scaled child's scale rectangle
        child->updateAbsolutePosition();
    }
}

namespace {

const core::rect<s32> kNoArea(0, 0, 0, 0);

// The environment's root held the new element's only reference; the adapter takes it over.
AggregatableGUIElementAdapter* wrap(gui::IGUIEnvironment* env, gui::IGUIElement* element, f32 recommendedSpace) {
    return new AggregatableGUIElementAdapter(env, recommendedSpace, 1.0f, false, element, false, 0, nullptr, nullptr,
                                             kNoArea);
}

}  // namespace

AggregatableGUIElementAdapter* addAggregatableStaticText(gui::IGUIEnvironment* env, const wchar_t* text,
                                                         gui::EGUI_ALIGNMENT horizontal,
                                                         gui::EGUI_ALIGNMENT vertical, f32 recommendedSpace) {
    gui::IGUIStaticText* t = env->addStaticText(text, kNoArea, false, true, nullptr, -1, false);
    t->setTextAlignment(horizontal, vertical);
    return wrap(env, t, recommendedSpace);
}

AggregatableGUIElementAdapter* addAggregatableButton(gui::IGUIEnvironment* env, const wchar_t* text,
                                                     f32 recommendedSpace, s32 id) {
    return wrap(env, env->addButton(kNoArea, nullptr, id, text, nullptr), recommendedSpace);
}

AggregatableGUIElementAdapter* addAggregatableEditBox(gui::IGUIEnvironment* env, const wchar_t* text,
                                                      f32 recommendedSpace, bool border, s32 id) {
    return wrap(env, env->addEditBox(text, kNoArea, border, nullptr, id), recommendedSpace);
}

AggregatableGUIElementAdapter* addAggregatableCheckBox(gui::IGUIEnvironment* env, const wchar_t* text, bool checked,
                                                       f32 recommendedSpace, s32 id) {
    return wrap(env, env->addCheckBox(checked, kNoArea, nullptr, id, text), recommendedSpace);
}

AggregatableGUIElementAdapter* addAggregatableComboBox(gui::IGUIEnvironment* env, f32 recommendedSpace, s32 id) {
    return wrap(env, env->addComboBox(kNoArea, nullptr, id), recommendedSpace);
}

gui::IGUIElement* getFirstGUIElementChild(gui::IGUIElement* element) {
    if (!element || element->getChildren().empty()) return nullptr;
    return *element->getChildren().begin();
}
