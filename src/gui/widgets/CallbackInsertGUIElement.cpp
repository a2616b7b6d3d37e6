#include "gui/widgets/CallbackInsertGUIElement.h"

using namespace irr;

namespace {

// Without a parent the element goes under the root, so it covers the root.
core::rect<s32> wholeOf(gui::IGUIEnvironment* env, gui::IGUIElement* parent) {
    if (!parent) parent = env->getRootGUIElement();
    const core::rect<s32> r = parent->getRelativePosition();
    return core::rect<s32>(0, 0, r.getWidth(), r.getHeight());
}

}  // namespace

CallbackInsertGUIElement::CallbackInsertGUIElement(gui::IGUIEnvironment* env, f32 recommendedSpace_, f32 aspectRatio_,
                                                   f32 recommendedActiveSpace_, f32 activeAspectRatio_,
                                                   bool maintainAspectRatio_, bool activable_,
                                                   const Callback& drawCallback_,
                                                   const EventCallback& onEventCallback_,
                                                   const PostRenderCallback& onPostRenderCallback_,
                                                   const Callback& deleteCallback_, s32 id, void* data_,
                                                   gui::IGUIElement* parent, const core::rect<s32>& rectangle)
    : IAggregatableGUIElement(env, recommendedSpace_, aspectRatio_, recommendedActiveSpace_, activeAspectRatio_,
                              maintainAspectRatio_, activable_, id, data_, parent, rectangle),
      onEventCallback(onEventCallback_),
      onPostRenderCallback(onPostRenderCallback_),
      drawCallback(drawCallback_),
      deleteCallback(deleteCallback_) {}

CallbackInsertGUIElement::CallbackInsertGUIElement(gui::IGUIEnvironment* env, gui::IGUIElement* parent,
                                                   const Callback& drawCallback_,
                                                   const EventCallback& onEventCallback_,
                                                   const PostRenderCallback& onPostRenderCallback_,
                                                   const Callback& deleteCallback_)
    : CallbackInsertGUIElement(env, 1.0f, 1.0f, 1.0f, 1.0f, false, false, drawCallback_, onEventCallback_,
                               onPostRenderCallback_, deleteCallback_, -1, nullptr, parent, wholeOf(env, parent)) {}

CallbackInsertGUIElement::~CallbackInsertGUIElement() {
    // An empty callback means "nothing to do", as everywhere else in the program.
    if (deleteCallback) deleteCallback();
}

bool CallbackInsertGUIElement::OnEvent(const SEvent& event) {
    if (onEventCallback && onEventCallback(event)) return true;
    return IAggregatableGUIElement::OnEvent(event);
}

void CallbackInsertGUIElement::draw() {
    if (!isVisible()) return;
    if (drawCallback) drawCallback();
    IAggregatableGUIElement::draw();
}

void CallbackInsertGUIElement::OnPostRender(u32 timeMs) {
    if (onPostRenderCallback) onPostRenderCallback(timeMs);
    if (isVisible()) gui::IGUIElement::OnPostRender(timeMs);
}
