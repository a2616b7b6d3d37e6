// One aircraft profile: name, V-speeds, glide ratio, ICAO address, call sign,
// checklists and engine indications, its INI form in the profile file, and
// its two modal editors (the data form and the checklist editor). Readers
// take the profile in use from the aircraft manager each time they need it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <rect.h>

class IAircraftHost;
class IEngineSensorIndication;
class IniFile;
namespace irr { namespace gui {
class IGUIButton;
class IGUIEditBox;
class IGUIStaticText;
class IGUIWindow;
}}  // namespace irr::gui

// One checklist: its name and its items, one per line; UTF-8.
struct CheckList {
    std::string name;
    std::vector<std::string> items;
};

class Aircraft {
public:
    static constexpr unsigned int kIndicationCount = 18;

    // A new profile with the defaults below and a new engine sensor link. With
    // a host that has a screen, the hidden checklist editor is built too.
    explicit Aircraft(IAircraftHost* host = nullptr);
    // A profile read from its section of the profile file (readFromIni).
    Aircraft(IniFile* file, const std::string& section, IAircraftHost* host = nullptr);
    ~Aircraft();
    Aircraft(const Aircraft&) = delete;
    Aircraft& operator=(const Aircraft&) = delete;

    // Every member from the section (a missing key reads as 0 or empty, not
    // as the default of a new profile) and each indication from its own
    // section. A profile without a link gets a new one, and the default
    // engine set is copied into the file under it.
    void readFromIni(IniFile* file, const std::string& section);
    // Sets the profile's keys in the section; no engine section is written.
    void writeToIni(IniFile* file, const std::string& section) const;

    // The link, a point and the indication's ini name ("1700000001.AnalogSensor0");
    // empty for k of 18 or more.
    std::string getSectionForEngineSensorIndication(unsigned int k) const;
    // The next value of the program-wide link counter, which starts at the
    // program's start time in seconds: unique within one run. Values under
    // which the file already holds sections are skipped, so two profiles
    // never share engine sections.
    static std::string makeNewLink(const IniFile* file = nullptr);

    int getCheckListCount() const { return static_cast<int>(checkLists.size()); }
    // Null when the index is out of range.
    CheckList* getCheckList(int index);
    // Appends an empty checklist; its index.
    int createCheckList();
    // Out-of-range indexes are ignored.
    void removeCheckList(int index);

    // The data form over the section, in a frame loop of its own; after Ok
    // the whole profile is read again from the section. True after Ok.
    bool edit(IniFile* file, const std::string& section);
    // The data form's descriptor: one record per key, the current values as defaults.
    std::wstring getEditDescriptor() const;
    // The checklist editor for one checklist, in a frame loop of its own; the
    // checklist changes only on Ok (true). Nothing is saved here.
    bool editCheckList(int index);
    // The hidden checklist editor window for the present screen and language.
    void initGUI();
    void OnLanguageChanged();
    void OnScreenChanged();

    // The editor's widgets, for tests and the screen tour; null without a screen.
    irr::gui::IGUIWindow* getCheckListWindow() const { return window; }
    irr::gui::IGUIEditBox* getCheckListNameBox() const { return nameBox; }
    irr::gui::IGUIEditBox* getCheckListItemsBox() const { return itemsBox; }
    irr::gui::IGUIButton* getCheckListCancelButton() const { return cancelButton; }
    irr::gui::IGUIButton* getCheckListHelpButton() const { return helpButton; }
    irr::gui::IGUIButton* getCheckListOkButton() const { return okButton; }

    std::string name = "new aircraft";  // UTF-8; shown in lists
    // V-speeds in knots, named by their profile keys; Vsse -1 when not applicable.
    int Vso = 55;
    int Vs = 58;
    int Vfe = 105;
    int Vno = 145;
    int Vne = 200;
    int Vsse = -1;
    // Minimum-sink and best-glide speeds in knots; -1 when not set.
    int Vbe = -1;
    int Vbg = -1;
    // The N of the glide ratio 1:N; negative when not set.
    double inverseGlideRatio = -1.0;
    int icaoAddress = -1;  // 24-bit ICAO address; -1 when not set
    std::string callsign;  // UTF-8; compared with traffic call signs
    std::vector<CheckList> checkLists;
    // Twelve analog (channels 0 to 11), four thermocouple (0 to 3) and two
    // counter indications (0 and 1), in this order; the engine page and the
    // sections go by these positions.
    std::vector<std::unique_ptr<IEngineSensorIndication>> indications;
    // Prefix of the indications' section names; decimal digits.
    std::string engineSensorLink;

private:
    void initIndications();
    void removeGUI();
    // Puts the edit boxes' texts into the checklist.
    void storeCheckList(CheckList& list) const;

    IAircraftHost* host = nullptr;
    int screenWidth = 0;
    int screenHeight = 0;
    irr::core::rect<int> windowRect;
    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIStaticText* nameLabel = nullptr;
    irr::gui::IGUIEditBox* nameBox = nullptr;
    irr::gui::IGUIStaticText* titleLabel = nullptr;
    irr::gui::IGUIEditBox* itemsBox = nullptr;
    irr::gui::IGUIButton* cancelButton = nullptr;
    irr::gui::IGUIButton* helpButton = nullptr;
    irr::gui::IGUIButton* okButton = nullptr;
};

// The default engine indication set: an INI text whose sections are named by
// the indications' ini names.
extern const char* const standardEngineSensorConfigINI;

// The items of a checklist as stored under "L" + j: joined with "|"; a "|" or
// a backslash inside an item is written with a backslash before it, so every
// item reads back whole.
std::string joinCheckListItems(const std::vector<std::string>& items);
// The reverse: split at every "|" that is not escaped; an empty text gives one
// empty item. A backslash before any other character stays as it is.
std::vector<std::string> splitCheckListItems(const std::string& text);
// A text for one field of a settings descriptor: a backslash before every
// "\\", "," and ";", so the text can add no field or record.
std::wstring escapeDescriptorField(const std::wstring& text);
// The decimal integer at the start of a value (after white space, an optional
// sign); 0 without digits; clamped to 32 bits.
int readLeadingInt(const std::string& text);
// The longest decimal floating-point prefix; 0 without one.
double readLeadingDouble(const std::string& text);
// The shortest general form with 6 significant digits ("-1", "9.35", "1e-07").
std::string formatGeneral6(double value);
