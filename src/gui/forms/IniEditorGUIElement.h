// Shows a CommonIniEditor as an ordinary GUI element: one call opens the form,
// one of two functions is called when it closes, and then the element removes
// itself together with the editor. The parent (or the GUI root) owns it; the
// creator keeps only a plain pointer, valid until the form has closed.
#pragma once

#include "gui/forms/CommonIniEditor.h"

#include <IGUIElement.h>
#include <dimension2d.h>

#include <functional>

class IniFile;

class IniEditorGUIElement : public irr::gui::IGUIElement {
public:
    using Callback = std::function<void()>;

    // Takes ownership of the editor. parent null: the GUI root adopts it.
    IniEditorGUIElement(CommonIniEditor* editor, irr::gui::IGUIElement* parent, bool closeOnScreenChange);
    ~IniEditorGUIElement() override;

    // Call before the next frame is drawn. Empty functions are skipped.
    void edit(IniFile* file, const Callback& onOk, const Callback& onCancel = [] {});

    bool OnEvent(const irr::SEvent& event) override;
    void draw() override;
    void setVisible(bool visible) override;

    CommonIniEditor* getEditor() const { return editor; }
    bool isRemovePending() const { return removePending; }

private:
    // Removal waits for a moment when no parent walks its children.
    void markForRemoval();

    CommonIniEditor* editor;
    Callback onOk;
    Callback onCancel;
    irr::core::dimension2d<irr::u32> screenSize;
    bool closeOnScreenChange;
    bool removePending = false;
};
