// An aggregatable element without a look of its own: its owner supplies its
// event handling, drawing, per-frame post-render step and clean-up as
// callbacks, to put custom drawing and input into a layout without a widget class.
#pragma once

#include "gui/widgets/IAggregatableGUIElement.h"

#include <functional>

class CallbackInsertGUIElement : public IAggregatableGUIElement {
public:
    // True: the event is consumed and goes no further.
    using EventCallback = std::function<bool(const irr::SEvent&)>;
    // The engine's time in milliseconds.
    using PostRenderCallback = std::function<void(irr::u32)>;
    using Callback = std::function<void()>;

    CallbackInsertGUIElement(irr::gui::IGUIEnvironment* env, irr::f32 recommendedSpace, irr::f32 aspectRatio,
                             irr::f32 recommendedActiveSpace, irr::f32 activeAspectRatio, bool maintainAspectRatio,
                             bool activable, const Callback& drawCallback, const EventCallback& onEventCallback,
                             const PostRenderCallback& onPostRenderCallback, const Callback& deleteCallback,
                             irr::s32 id, void* data, irr::gui::IGUIElement* parent,
                             const irr::core::rect<irr::s32>& rectangle);
    // Covers the whole of parent.
    CallbackInsertGUIElement(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                             const Callback& drawCallback, const EventCallback& onEventCallback,
                             const PostRenderCallback& onPostRenderCallback, const Callback& deleteCallback);
    // Runs the delete callback first, while the element is still whole.
    ~CallbackInsertGUIElement() override;

    void setOnEventCallback(const EventCallback& callback) { onEventCallback = callback; }
    void setOnPostRenderCallback(const PostRenderCallback& callback) { onPostRenderCallback = callback; }
    void setDrawCallback(const Callback& callback) { drawCallback = callback; }
    void setDeleteCallback(const Callback& callback) { deleteCallback = callback; }

    bool OnEvent(const irr::SEvent& event) override;
    void draw() override;
    // The callback runs even while the element is hidden; children only while it is visible.
    void OnPostRender(irr::u32 timeMs) override;

private:
    EventCallback onEventCallback;
    PostRenderCallback onPostRenderCallback;
    Callback drawCallback;
    Callback deleteCallback;
};
