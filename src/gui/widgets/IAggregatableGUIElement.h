// The base of every widget of the toolkit: an engine GUI element that knows its
// share of a row or column, an optional aspect ratio, an active state, and
// recognises taps and long taps. Every event it sees is handed on to its parent,
// so containers see their descendants' presses, drags and releases.
#pragma once

#include "gui/widgets/IExtendableSkin.h"

#include <IGUIElement.h>
#include <IGUIEnvironment.h>

#include <functional>
#include <string>

class IAggregatableGUIElement;

// The registry name of every extension of the widget family.
extern const std::string aggregatableSkinExtensionName;

// Draws the highlights of active and pressed widgets in the skin's colours.
class IAggregatableSkinExtension : public ISkinExtension {
public:
    IAggregatableSkinExtension(IExtendableSkin* skin, bool highlightEnabled, bool pressedHighlightEnabled);
    ~IAggregatableSkinExtension() override = default;

    const std::string& getName() override;
    virtual void drawHighlight(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                               const irr::core::rect<irr::s32>* clip);
    virtual void drawPressedHighlight(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                                      const irr::core::rect<irr::s32>* clip);

protected:
    IExtendableSkin* skin;
    bool highlightEnabled;
    bool pressedHighlightEnabled;
};

// The clock (seconds) that times presses, long taps and glides. It is getSecs
// unless replaced; tests install their own to step time by hand. Null restores it.
using WidgetClock = double (*)();
void setWidgetClock(WidgetClock clock);
double widgetSecs();

// The extension of the current skin filed under the widget name and the
// element's id, when the skin is extendable and the extension has type T.
template <class T>
T* findAggregatableExtension(irr::gui::IGUIEnvironment* env, irr::s32 id);

class IAggregatableGUIElement : public irr::gui::IGUIElement {
public:
    using Callback = std::function<void(IAggregatableGUIElement*)>;

    // A null parent makes the element a child of the environment's root.
    IAggregatableGUIElement(irr::gui::IGUIEnvironment* env, irr::f32 recommendedSpace, irr::f32 aspectRatio,
                            irr::f32 recommendedActiveSpace, irr::f32 activeAspectRatio, bool maintainAspectRatio,
                            bool activable, irr::s32 id, void* data, irr::gui::IGUIElement* parent,
                            const irr::core::rect<irr::s32>& rectangle);
    ~IAggregatableGUIElement() override;

    bool OnEvent(const irr::SEvent& event) override;
    void draw() override;

    virtual irr::f32 getAspectRatio();
    virtual bool mustMaintainAspectRatio();
    virtual irr::f32 getRecommendedSpace();
    virtual void setRecommendedSpace(irr::f32 space);
    virtual void setRecommendedActiveSpace(irr::f32 space);
    // The wanted length inside a parent of the given length.
    virtual irr::f32 getThisSpace(irr::f32 parentLength);
    // The cross length that keeps the aspect ratio for a slot of getThisSpace;
    // otherLength when the ratio need not be kept.
    virtual irr::f32 getOtherSpaceForAspectRatio(bool horizontal, irr::f32 parentLength, irr::f32 otherLength);
    virtual bool isActive();
    // While locked, a tap clicks but does not toggle the active state.
    virtual void setActivationLock(bool lock);
    // A change is reported to the parent (when notifyParent) as a GUI event of
    // the toolkit's own type with this element as caller.
    virtual void setActive(bool active, bool notifyParent);
    virtual void* getData();
    virtual void setData(void* data);
    virtual void setActivableFlag(bool activable);
    virtual bool getActivableFlag() const;
    virtual void setOnClickCallback(const Callback& callback);
    virtual void setLongTapCallback(const Callback& callback, double seconds);

protected:
    // The parent's answer to the event, false without a parent.
    bool passToParent(const irr::SEvent& event);
    // Draws the children, surviving children that a callback removes meanwhile.
    void drawChildren();

    irr::f32 recommendedSpace;
    irr::f32 aspectRatio;
    irr::f32 recommendedActiveSpace;
    irr::f32 activeAspectRatio;
    bool maintainAspectRatio;
    bool activable;
    bool active;
    bool activationLock;
    bool pressed;
    void* data;
    Callback onClick;
    Callback onLongTap;
    double longTapTime;
    irr::core::rect<irr::s32> pressRect;
    double pressTime;
};

// Inclusive on all four edges.
inline bool isInsideInclusive(const irr::core::rect<irr::s32>& r, irr::s32 x, irr::s32 y) {
    return r.UpperLeftCorner.X <= x && x <= r.LowerRightCorner.X && r.UpperLeftCorner.Y <= y &&
           y <= r.LowerRightCorner.Y;
}

// The nearest integer, halves away from zero.
inline irr::s32 nearestInt(double x) {
    return x < 0.0 ? -static_cast<irr::s32>(0.5 - x) : static_cast<irr::s32>(x + 0.5);
}

template <class T>
T* findAggregatableExtension(irr::gui::IGUIEnvironment* env, irr::s32 id) {
    irr::gui::IGUISkin* s = env ? env->getSkin() : nullptr;
    if (!s || !isExtendableSkin(s)) return nullptr;
    // The set holds IExtendableSkin addresses, so the downcast is exact.
    IExtendableSkin* skin = static_cast<IExtendableSkin*>(s);
    return dynamic_cast<T*>(skin->getExtension(aggregatableSkinExtensionName, static_cast<irr::u32>(id)));
}
