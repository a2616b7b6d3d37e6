// A record store dialog on the null device over a store the test builds, an
// owner that records the reports, and the taps and answers of a pilot.
#pragma once

#include "gui/forms/IItemSelectIconSource.h"
#include "gui/forms/LoadSaveSettingsDialog.h"
#include "gui/widgets/AggregatableGUIElementAdapter.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "util/IniFile.h"
#include "util/utf8.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

struct StoreReport {
    ILoadSaveSettingsCallback::Action action;
    bool hasName;
    std::string name;
    bool modified;
    IniFile* ini;
};

class RecordingOwner : public ILoadSaveSettingsCallback {
public:
    void OnResult(LoadSaveSettingsDialog*, IniFile* ini, Action action, const char* name, bool modified) override {
        reports.push_back({action, name != nullptr, name ? name : "", modified, ini});
    }
    std::vector<StoreReport> reports;
};

class LoadSaveDialogTest : public WidgetTest {
protected:
    // Widget ids the skin does not know (drawn plainly); the row buttons' ids by test.
    static constexpr irr::s32 kAggregatable = 30, kRow = 31, kIcon = 32, kList = 33;

    void SetUp() override {
        WidgetTest::SetUp();
        if (HasFatalFailure()) return;
        icons = std::make_unique<IItemSelectIconSource>(&ascending, &descending, &mkdir, &item, &folder);
    }
    void TearDown() override {
        dialog = nullptr;
        WidgetTest::TearDown();
    }

    LoadSaveSettingsDialog* open(LoadSaveSettingsDialog::Capabilities capabilities = LoadSaveSettingsDialog::CAN_SAVE,
                                 const char* importExport = nullptr, const wchar_t* initialName = nullptr,
                                 irr::s32 deleteId = -1, irr::s32 moveId = -1) {
        dialog = new LoadSaveSettingsDialog(&owner, device, drawer, &store, L"Saved plans", capabilities, kAggregatable,
                                            kRow, kIcon, kList, icons.get(), importExport, true, deleteId, moveId,
                                            initialName, nullptr);
        frame();
        return dialog;
    }

    // Taps, as a finger would, the centre of an element, after a frame has laid it out.
    void tapOn(irr::gui::IGUIElement* element) {
        ASSERT_NE(element, nullptr);
        frame();
        const irr::core::position2d<irr::s32> c = element->getAbsolutePosition().getCenter();
        tap(c.X, c.Y);
    }
    void click(const char* id) { tapOn(dialog->getLayoutElement(id)); }

    AggregateGUIElement* row(irr::u32 i) {
        return static_cast<AggregateGUIElement*>(dialog->getList()->getSubElement(i));
    }
    std::wstring rowText(irr::u32 i) { return row(i)->getSubElement(3)->getText(); }
    std::vector<std::wstring> rowTexts() {
        std::vector<std::wstring> texts;
        for (irr::u32 i = 0; i < dialog->getList()->getSubElementCount(); ++i) texts.push_back(rowText(i));
        return texts;
    }
    std::vector<std::string> entryPaths() {
        std::vector<std::string> paths;
        for (irr::u32 i = 0; i < dialog->getEntries().size(); ++i)
            paths.push_back(dialog->getEntries()[i].path + (dialog->getEntries()[i].isFolder ? " (folder)" : ""));
        return paths;
    }
    irr::gui::IGUIElement* moveButton(irr::u32 i) { return getFirstGUIElementChild(row(i)->getSubElement(4)); }
    irr::gui::IGUIElement* deleteButton(irr::u32 i) { return getFirstGUIElementChild(row(i)->getSubElement(5)); }
    // Taps a row and lets the frame after it draw (where a folder's rows are rebuilt).
    void tapRow(irr::u32 i) {
        frame(); // a list rebuilt after the last frame is laid out when drawn
        tapOn(row(i));
        frame();
    }
    std::wstring nameField() { return dialog->getLayoutElement("eName")->getText(); }
    void typeName(const wchar_t* text) { dialog->getLayoutElement("eName")->setText(text); }

    // The boxes under the GUI root (refusals) and under the dialog (questions).
    std::vector<CMBox*> boxes() {
        std::vector<CMBox*> found;
        collectBoxes(root, found);
        return found;
    }
    // The texts of the boxes shown, whitespace folded so that word wrapping does not matter.
    std::vector<std::wstring> boxTexts() {
        std::vector<std::wstring> texts;
        for (CMBox* box : boxes())
            if (box->isVisible()) texts.push_back(folded(box->getTextElement()->getText()));
        return texts;
    }
    static std::wstring folded(const std::wstring& text) {
        std::wstring out;
        for (wchar_t c : text) {
            const bool space = c == L' ' || c == L'\n';
            if (space && (out.empty() || out.back() == L' ')) continue;
            out += space ? L' ' : c;
        }
        while (!out.empty() && out.back() == L' ') out.pop_back();
        return out;
    }
    void answer(CMBox* box, bool yes) {
        ASSERT_NE(box, nullptr);
        tapOn(yes ? box->getPositiveButton() : box->getNegativeButton());
        frame();
    }
    // Types into the pending name dialog and presses OK (or Cancel).
    void enterName(const wchar_t* text, bool ok = true) {
        EditBoxDialog* nameDialog = dialog->getPendingNameDialog();
        ASSERT_NE(nameDialog, nullptr);
        nameDialog->getEditBox()->setText(text);
        tapOn(ok ? nameDialog->getOkButton() : nameDialog->getCancelButton());
        frame();
    }
    void moveRow(irr::u32 i, const wchar_t* target, bool ok = true) {
        tapOn(moveButton(i));
        enterName(target, ok);
    }
    bool dialogAlive() {
        for (irr::gui::IGUIElement* child : root->getChildren())
            if (dynamic_cast<LoadSaveSettingsDialog*>(child)) return true;
        return false;
    }
    std::vector<std::string> sectionNames() const {
        std::vector<std::string> names;
        for (const auto& section : store.sections) names.push_back(section.first);
        return names;
    }
    void addRecords(std::initializer_list<const char*> names) {
        for (const char* name : names) store.set(name, "k", name);
    }

    IniFile store;
    RecordingOwner owner;
    LoadSaveSettingsDialog* dialog = nullptr;
    FakeTexture ascending{8, 8}, descending{8, 8}, mkdir{8, 8}, item{16, 16}, folder{16, 16};
    std::unique_ptr<IItemSelectIconSource> icons;

private:
    static void collectBoxes(irr::gui::IGUIElement* element, std::vector<CMBox*>& found) {
        for (irr::gui::IGUIElement* child : element->getChildren()) {
            if (CMBox* box = dynamic_cast<CMBox*>(child)) found.push_back(box);
            collectBoxes(child, found);
        }
    }
};
