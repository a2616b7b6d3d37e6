// A generated form that edits the keys of one INI section: one row per key
// (number or text box, check box, choice list, colour button or a fixed text),
// described by a descriptor text of records "key,label,default,TYPE;" or by
// four parallel arrays. The form is rebuilt by every edit; Ok writes what the
// rows show into the section in memory, Cancel writes nothing. The owner saves
// the file. What the pilot did not give stays as stored: a choice that is none
// of the row's choices, a number row left without a number, a row whose type
// the editor does not know.
#pragma once

#include "gui/forms/ColorSelector.h"

#include <rect.h>

#include <string>
#include <vector>

class AggregateGUIElement;
class ICommonAppContext;
class IniFile;
namespace irr {
struct SEvent;
namespace gui {
class IGUIButton;
class IGUIElement;
class IGUIEnvironment;
class IGUIWindow;
}  // namespace gui
namespace video {
class ITexture;
class IVideoDriver;
}  // namespace video
}  // namespace irr

// What the program supplies to its forms: button styles, the help action,
// background textures and the ids by which the skin draws the form's parts.
class IIniEditorCustomization {
public:
    virtual int getCancelButtonId() = 0;
    virtual int getOkButtonId() = 0;
    virtual void OnHelpButtonPressed(const char* helpPage) = 0;
    virtual irr::video::ITexture* getAlphaBackground() = 0;
    virtual irr::video::ITexture* getWhiteBackground() = 0;
    virtual int getAggregationID() = 0;
    virtual int getInvisibleAggregationID() = 0;
    virtual int getAggregatableID() = 0;
    virtual int getScrollBarID() = 0;

protected:
    // Never deleted through this interface.
    ~IIniEditorCustomization() = default;
};

class CommonIniEditor {
public:
    // The numbers are part of the interface: the array constructor takes them as stored.
    enum ValueType {
        INT = 0,
        DOUBLE = 1,
        STRING = 2,
        BOOLEAN = 3,
        NOT_EDITABLE = 4,
        ONE_OF = 5,
        COLOR_RGB = 6,
        COLOR_RGBA = 7,
    };
    static constexpr int kValueTypeCount = 8;
    // The descriptor's type words, indexed by ValueType.
    static const std::wstring valueTypeStr[kValueTypeCount];

    // helpPage null: no Help button.
    CommonIniEditor(ICommonAppContext* context, std::string section, const std::wstring& descriptor,
                    IIniEditorCustomization* customization, const char* helpPage);
    // Takes ownership of keys, defaults and types (new[] arrays of count
    // entries); labels (UTF-8, new[]) are converted and released at once.
    CommonIniEditor(ICommonAppContext* context, std::string section, int count, std::string* keys,
                    std::string* labels, std::string* defaults, ValueType* types,
                    IIniEditorCustomization* customization, const char* helpPage);
    virtual ~CommonIniEditor();
    CommonIniEditor(const CommonIniEditor&) = delete;
    CommonIniEditor& operator=(const CommonIniEditor&) = delete;

    virtual void setSection(std::string name) { section = std::move(name); }
    const std::string& getSectionName() const { return section; }
    virtual bool isCorrectType(std::wstring text, ValueType type);
    virtual void edit(IniFile* file);
    // Hand every event here while the form is visible; nothing is consumed.
    virtual void processEvent(const irr::SEvent& event);
    virtual bool isVisible() const;
    virtual bool lastSuccess() const { return success; }
    // Once per frame after the GUI environment has drawn: the colour selector.
    virtual void render();
    // Closes without writing; an open colour selector stays as it is.
    virtual void cancelEdit();
    virtual irr::gui::IGUIEnvironment* getGUIEnvironment() const { return guiEnvironment; }
    virtual irr::video::IVideoDriver* getVideoDriver() const { return videoDriver; }
    virtual ICommonAppContext* getContext() const { return context; }
    virtual irr::gui::IGUIElement* getWindow() const;
    virtual void OnCancel() {}
    virtual void OnSuccess() {}

    void createGUI();
    void removeGUI();

    // For tests and the drivers that click the form.
    int getRowCount() const { return rowCount; }
    const std::string& getKey(int row) const { return keys[row]; }
    const std::wstring& getLabel(int row) const { return labels[row]; }
    const std::string& getDefault(int row) const { return defaults[row]; }
    ValueType getType(int row) const { return types[row]; }
    irr::gui::IGUIElement* getRowElement(int row) const { return rowElements[row]; }
    AggregateGUIElement* getForm() const { return form; }
    irr::core::rect<irr::s32> getFormRect() const { return formRect; }
    irr::gui::IGUIButton* getOkButton() const { return okButton; }
    irr::gui::IGUIButton* getCancelButton() const { return cancelButton; }
    irr::gui::IGUIButton* getHelpButton() const { return helpButton; }
    ColorSelector& getColorSelector() { return colorSelector; }
    int getColorRow() const { return colorRow; }

private:
    void init(const char* helpPage);
    void allocateRows(int count);
    void readValues();
    void writeValues();
    irr::video::SColor readColor(int row) const;
    void writeColor(int row, irr::video::SColor color);
    void openColorSelector(int row);
    void setRowsEnabled(bool enabled);
    void onEditBoxChanged(irr::gui::IGUIElement* caller);
    void onButtonClicked(irr::gui::IGUIElement* caller);
    void scrollByWheel(const irr::SEvent& event);

    ICommonAppContext* context;
    IIniEditorCustomization* customization;
    irr::gui::IGUIEnvironment* guiEnvironment = nullptr;
    irr::video::IVideoDriver* videoDriver = nullptr;
    std::string section;
    int rowCount = 0;
    std::string* keys = nullptr;
    std::wstring* labels = nullptr;
    std::string* defaults = nullptr;
    ValueType* types = nullptr;
    irr::gui::IGUIElement** rowElements = nullptr;
    std::wstring* values = nullptr;
    bool success = false;
    irr::core::rect<irr::s32> windowRect;
    irr::gui::IGUIWindow* window = nullptr;
    irr::core::rect<irr::s32> formRect;
    AggregateGUIElement* form = nullptr;
    // Inside the form: the scrolling column of rows and its bar (null without one).
    AggregateGUIElement* body = nullptr;
    irr::gui::IGUIElement* scrollBar = nullptr;
    irr::gui::IGUIButton* cancelButton = nullptr;
    irr::gui::IGUIButton* helpButton = nullptr;
    irr::gui::IGUIButton* okButton = nullptr;
    ColorSelector colorSelector;
    int colorRow = -1;
    std::string helpPage;
    IniFile* iniFile = nullptr;
    // Colours confirmed in the selector during this edit, written with the
    // other rows on Ok, so that Cancel leaves the section as it was.
    std::vector<bool> colorChosen;
    std::vector<irr::video::SColor> chosenColors;
    // Rows whose type word the editor does not know: shown as fixed texts
    // with the key's value, and Ok leaves their keys as they are.
    std::vector<bool> unknownType;
    // Per choice row, the combo item that holds a stored value matching none
    // of the choices (-1: none); while it stays selected, Ok keeps the value.
    std::vector<irr::s32> keptChoice;
};
