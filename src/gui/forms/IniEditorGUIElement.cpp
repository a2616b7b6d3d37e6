#include "gui/forms/IniEditorGUIElement.h"

#include <IGUIEnvironment.h>
#include <IVideoDriver.h>

#include <vector>

using namespace irr;

namespace {

// Removes closed hosts from the GUI tree. A host cannot remove itself while
// drawing (its parent is walking its children) and a hidden host may never see
// another event, so it hands itself to this invisible child of the root, which
// removes it when it is drawn: in the same frame when it comes after the host,
// else in the next one. The root's walk then stands on the reaper, which is
// never removed here.
class HostReaper : public gui::IGUIElement {
public:
    explicit HostReaper(gui::IGUIEnvironment* env)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, core::rect<s32>(0, 0, 0, 0)) {
        setTabStop(false);
    }
    ~HostReaper() override {
        for (gui::IGUIElement* host : pending) host->drop();
    }

    static HostReaper* of(gui::IGUIEnvironment* env) {
        for (gui::IGUIElement* child : env->getRootGUIElement()->getChildren()) {
            if (auto* reaper = dynamic_cast<HostReaper*>(child)) return reaper;
        }
        auto* reaper = new HostReaper(env);
        reaper->drop();  // the root holds it
        return reaper;
    }

    void add(gui::IGUIElement* host) {
        for (gui::IGUIElement* e : pending) {
            if (e == host) return;
        }
        host->grab();
        pending.push_back(host);
    }

    bool isPointInside(const core::position2d<s32>&) const override { return false; }

    void draw() override {
        std::vector<gui::IGUIElement*> now;
        now.swap(pending);
        for (gui::IGUIElement* host : now) {
            host->remove();
            host->drop();
        }
    }

private:
    std::vector<gui::IGUIElement*> pending;
};

}  // namespace

IniEditorGUIElement::IniEditorGUIElement(CommonIniEditor* editor, gui::IGUIElement* parent, bool closeOnScreenChange)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, editor->getGUIEnvironment(), parent, -1,
                       core::rect<s32>(0, 0, static_cast<s32>(editor->getVideoDriver()->getScreenSize().Width),
                                       static_cast<s32>(editor->getVideoDriver()->getScreenSize().Height))),
      editor(editor),
      onOk([] {}),
      onCancel([] {}),
      closeOnScreenChange(closeOnScreenChange) {
    if (!parent) Environment->getRootGUIElement()->addChild(this);
    gui::IGUIElement* window = editor->getWindow();
    if (window && window != this) addChild(window);
    screenSize = Environment->getVideoDriver()->getScreenSize();
    drop();  // the parent holds the host
}

IniEditorGUIElement::~IniEditorGUIElement() {
    if (editor->isVisible()) editor->cancelEdit();
    delete editor;
}

void IniEditorGUIElement::edit(IniFile* file, const Callback& ok, const Callback& cancel) {
    setVisible(true);
    onOk = ok;
    onCancel = cancel;
    editor->edit(file);
}

void IniEditorGUIElement::setVisible(bool visible) {
    if (gui::IGUIElement* window = editor->getWindow()) window->setVisible(visible);
    gui::IGUIElement::setVisible(visible);
}

void IniEditorGUIElement::markForRemoval() {
    removePending = true;
    HostReaper::of(Environment)->add(this);
}

bool IniEditorGUIElement::OnEvent(const SEvent& event) {
    if (removePending) {
        markForRemoval();
        return true;
    }
    const bool answer = Parent ? Parent->OnEvent(event) : false;
    if (editor->isVisible()) {
        editor->processEvent(event);
        if (editor->lastSuccess()) {
            if (onOk) onOk();
        } else if (!editor->isVisible()) {
            if (onCancel) onCancel();
        }
    }
    return answer;
}

void IniEditorGUIElement::draw() {
    setVisible(editor->isVisible());
    if (!isVisible()) {
        if (!removePending) markForRemoval();
        return;
    }
    gui::IGUIElement::draw();
    editor->render();
    if (closeOnScreenChange) {
        const core::dimension2d<u32> now = Environment->getVideoDriver()->getScreenSize();
        if (now != screenSize) {
            screenSize = now;
            setVisible(false);
            markForRemoval();
        }
    }
}
