// The full-screen logbook window: every entry as a row of the table with the
// sums of the flight times and landings, a long tap on a field to correct it
// (checked against its column's format), Add, Delete, Merge up and down,
// Delete all, Start and Stop in manual mode, the log mode, the thresholds,
// and CSV export and import through the file browser. It works on the
// logbook manager directly and saves after every change.
#pragma once

#include <IGUIElement.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AggregateGUIElement;
class BeautifulGUIText;
class CMBox;
class EditBoxDialog;
class GUI;
class IAircraftHost;
class IniFile;
class LogbookManager;
namespace irr { namespace gui { class IGUIButton; class IGUIComboBox; class IGUIWindow; } }

class LogbookElement : public irr::gui::IGUIElement {
public:
    struct GUILine {
        std::array<BeautifulGUIText*, 11> cells{};
        std::string key;
    };

    LogbookElement(IAircraftHost& host, LogbookManager& manager);
    ~LogbookElement() override;

    bool OnEvent(const irr::SEvent& event) override;
    void OnPostRender(irr::u32 timeMs) override;

    void updateStartStopButton();
    void recalculateGUI();
    // Merges the two rows' entries; a refusal is reported in a box.
    void merge(int upper, int lower);
    // The long tap on a cell: the edit dialog for that row and column.
    void editField(int row, int column);
    // The text the edit dialog's OK gives a field; false when refused.
    bool applyEdit(int row, int column, const std::string& utf8);

    // Removes the window: the dialog flag cleared, the element gone.
    void close();
    bool isClosing() const { return closing; }
    bool isClosed() const { return closed; }

    // For tests and the screen tour.
    GUI& getLayout() const { return *layout; }
    irr::gui::IGUIElement* getButton(const std::string& id) const;
    const std::vector<GUILine>& getRows() const { return rows; }
    AggregateGUIElement* getEntryList() const { return entryList; }
    // The sideways-scrolled container of the whole table.
    AggregateGUIElement* getTable() const { return table; }
    irr::gui::IGUIElement* getHelpButton() const { return helpButton; }
    irr::gui::IGUIElement* getSettingsButton() const { return settingsButton; }
    const std::vector<BeautifulGUIText*>& getSums() const { return sums; }
    EditBoxDialog* getEditDialog() const { return editDialog; }
    CMBox* getPendingBox() const { return pendingBox; }

    static const float fieldSpaces[11];

private:
    void confirm(const std::wstring& text, std::function<void()> onYes);
    void message(const std::wstring& text);
    void chooseCsv(bool save);
    int selectedRow();

    IAircraftHost& host;
    LogbookManager& manager;
    irr::gui::IGUIWindow* window = nullptr;
    std::unique_ptr<IniFile> layoutFile;
    std::unique_ptr<GUI> layout;
    irr::gui::IGUIComboBox* mode = nullptr;
    irr::gui::IGUIElement* startStop = nullptr;
    irr::core::rect<irr::s32> content;
    AggregateGUIElement* table = nullptr;
    AggregateGUIElement* entryList = nullptr;
    irr::gui::IGUIElement* helpButton = nullptr;
    irr::gui::IGUIElement* settingsButton = nullptr;
    std::vector<BeautifulGUIText*> sums;
    std::vector<GUILine> rows;
    int selected = -1;
    CMBox* pendingBox = nullptr;
    EditBoxDialog* editDialog = nullptr;
    irr::core::dimension2d<irr::u32> screenSize;
    bool closing = false;
    bool closed = false;
    bool wasModal = false;
};
