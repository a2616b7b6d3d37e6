// The language files the product ships: they parse cleanly, every language
// has the same keys with the same "%s" places, and the English texts are the
// built-in texts of the components.
#include "gui/widgets/ConstantLanguagePhrases.h"
#include "gui/widgets/UnicodeCfgParser.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const std::string kLangFolder = std::string(QUARVEN_SOURCE_DIR) + "/media/GUI/lang/";

// The built-in English tables: panel manager, file browser and its organizer, settings-file
// dialog, aircraft, aircraft manager, rating prompt.
const std::map<std::wstring, std::wstring> kEnglish = {
    {L"OK", L"OK"}, {L"HELP", L"Help"}, {L"CANCEL", L"Cancel"}, {L"DELETE", L"Delete"}, {L"EDIT", L"Edit"},
    {L"NEW", L"New"}, {L"NO", L"No"}, {L"YES", L"Yes"}, {L"PLEASE_WAIT", L"Please wait..."},
    {L"ItemSelectElement::NAME", L"Name:"},
    {L"ItemSelectElement::PLACES", L"Places:"},
    {L"ItemSelectElement::CANCEL", L"Cancel"},
    {L"ItemSelectElement::OPEN", L"Open"},
    {L"ItemSelectElement::SAVE", L"Save"},
    {L"ItemSelectElement::MKDIR_ERROR", L"Error while creating new directory."},
    {L"ItemSelectElement::MKDIR_DESC", L"Please enter the name of the new directory:"},
    {L"ItemSelectElement::OK", L"OK"},
    {L"ItemSelectElement::EMPTY_FILENAME", L"Error: No filename specified."},
    {L"ItemSelectElement::ASK_OVERWRITE", L"Do you want to overwrite the existing file?"},
    {L"ItemSelectElement::YES", L"Yes"},
    {L"ItemSelectElement::NO", L"No"},
    {L"ItemSelectElement::NO_SELECTION", L"Error: No file selected."},
    {L"ItemSelectElement::UNSUCCESSFUL_CD", L"Error: Unable to change directory.\nPlease check your permissions."},
    {L"File::NAME", L"Name"},
    {L"File::SIZE", L"Size"},
    {L"File::MODIFICATION", L"Modified"},
    {L"Place::HOME", L"Home"},
    {L"Place::ROOT", L"/"},
    {L"Place::DOCUMENTS", L"Documents"},
    {L"Place::DOWNLOADS", L"Downloads"},
    {L"LoadSaveSettingsDialog::DELETE", L"Do you really want to delete the following item?:\n%s"},
    {L"LoadSaveSettingsDialog::DELETE_ALL",
     L"Do you really want to delete all items?\nPerhaps it is a good idea to press \"No\" and to create a backup "
     L"first!"},
    {L"LoadSaveSettingsDialog::OVERWRITE", L"%s already exists.\nDo you want to overwrite this item?"},
    {L"LoadSaveSettingsDialog::INVALID_SELECTION", L"Error: Invalid filename."},
    {L"LoadSaveSettingsDialog::NOT_AVAILABLE", L"Error: Selected name not available."},
    {L"LoadSaveSettingsDialog::YES", L"Yes"},
    {L"LoadSaveSettingsDialog::NO", L"No"},
    {L"LoadSaveSettingsDialog::NEW_DIRECTORY",
     L"Please enter the name of the new directory:\nHint: Empty directories will not persist."},
    {L"LoadSaveSettingsDialog::OK", L"Ok"},
    {L"LoadSaveSettingsDialog::CANCEL", L"Close"},
    {L"LoadSaveSettingsDialog::RENAME", L"Please choose a new name/location:"},
    {L"LoadSaveSettingsDialog::BAD_CHAR_SEQUENCE", L"Error: Bad character sequence in name."},
    {L"LoadSaveSettingsDialog::EMPTY_NAMES", L"Error: Empty names are not possible."},
    {L"LoadSaveSettingsDialog::EXPORT_FAILED", L"Error: The file could not be written."},
    {L"LoadSaveSettingsDialog::IMPORT_OVERWRITE",
     L"These items already exist:\n%s\nDo you want to overwrite them?\n\"No\" imports only the other items."},
    {L"LoadSaveSettingsDialog::IMPORT_BAD_NAMES", L"Error: These items were not imported, their names are not valid:\n%s"},
    {L"LoadSaveSettingsDialog::OPEN_BUTTON", L"Open"},
    {L"LoadSaveSettingsDialog::SAVE_BUTTON", L"Save"},
    {L"LoadSaveSettingsDialog::IMPORT_BUTTON", L"Import"},
    {L"LoadSaveSettingsDialog::EXPORT_BUTTON", L"Export"},
    {L"LoadSaveSettingsDialog::DELETE_ALL_BUTTON", L"Delete All"},
    {L"LoadSaveSettingsDialog::NEW_DIRECTORY_BUTTON", L"Create Folder"},
    {L"Aircraft::CHECKLIST_NAME", L"Checklist Name: "},
    {L"Aircraft::CHECKLIST_TITLE", L"Checklist (each line corresponds to a checklist item):"},
    {L"Aircraft::NAME", L"Aircraft name:"},
    {L"Aircraft::VSO", L"Vso (stall speed in landing config\\, lower end of white arc) [knots]:"},
    {L"Aircraft::VS", L"Vs (normal stall speed\\, lower end of green arc) [knots]:"},
    {L"Aircraft::VFE", L"Vfe (max. flap extended speed\\, upper end of white arc) [knots]:"},
    {L"Aircraft::VNO", L"Vno (max. structural cruising speed\\, lower end of yellow arc) [knots]:"},
    {L"Aircraft::VNE", L"Vne (never exceed speed\\, red line) [knots]:"},
    {L"Aircraft::VSSE", L"Vsse (safe single engine speed\\, -1 if n/A\\, blue line) [knots]:"},
    {L"Aircraft::VBE", L"Vbe (minimum sink speed) [knots]:"},
    {L"Aircraft::VBG", L"Vbg (best glide speed) [knots]:"},
    {L"Aircraft::INV_GLIDE_RATIO", L"Inverse Glide Ratio (= 1/GlideRatio):"},
    {L"Aircraft::ICAO_ADDRESS", L"24-Bit ICAO Adress (decimal\\, useful to filter traffic):"},
    {L"Aircraft::CALL_SIGN", L"Call Sign / Name (useful to filter traffic):"},
    {L"AircraftManager::CURRENT", L"Current Aircraft: "},
    {L"AircraftManager::CONFIRM_DELETE", L"Do you really want to delete the selected aircraft?"},
    {L"AircraftManager::ERROR_DELETE", L"Error: You can not delete the last available aircraft."},
    {L"AircraftManager::ENGINESENSORS", L"Configure Engine Sensors"},
    {L"RateMeGUIElement::LIKE", L"Do you enjoy this application?"},
    {L"RateMeGUIElement::YES", L"Yes"},
    {L"RateMeGUIElement::NO", L"No"},
    {L"RateMeGUIElement::CANCEL", L"Cancel"},
    {L"RateMeGUIElement::SEND", L"Send"},
    {L"RateMeGUIElement::RATE_NOW", L"Rate Now"},
    {L"RateMeGUIElement::RATE", L"Please leave a positive rating/review. Our success depends on it."},
    {L"RateMeGUIElement::FEEDBACK",
     L"Please send feedback directly to the developers to influence future development according to your needs:"},
    {L"RateMeGUIElement::SEND_ERROR", L"Error while sending feedback. Please check your internet connection."},
    {L"RateMeGUIElement::SEND_SUCCESS", L"Feedback successfully sent. Thank you for your feedback."},
    {L"RateMeGUIElement::FEEDBACK_TOO_SHORT", L"Feedback too short (less than 10 characters)."},
};

size_t placeCount(const std::wstring& text) {
    size_t count = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == L'%' && text[i + 1] == L's') ++count;
        if (text[i] == L'%') ++i;  // "%%" is no place
    }
    return count;
}

class LanguageFilesTest : public NullDeviceTest {
protected:
    // The records of a file, with any parser message captured.
    std::vector<std::vector<std::wstring>> read(const std::string& file, std::string& messages) {
        UnicodeCfgParser parser(2);
        ::testing::internal::CaptureStderr();
        const bool opened = parser.parseFromUTF8File(device->getFileSystem(), file.c_str());
        messages = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(opened) << file;
        return parser.getResult();
    }
};

TEST_F(LanguageFilesTest, EveryLanguageHasTheEnglishKeysWithTheSamePlaces) {
    std::string messages;
    const auto languages = read(kLangFolder + "languages.cfg", messages);
    EXPECT_EQ(messages, "");
    ASSERT_GE(languages.size(), 2u);
    EXPECT_EQ(languages[0][0], L"English");

    std::map<std::wstring, std::wstring> english;
    for (const auto& language : languages) {
        const std::string folder(language[0].begin(), language[0].end());
        const auto records = read(kLangFolder + folder + "/phrases.bla", messages);
        EXPECT_EQ(messages, "") << folder;
        std::map<std::wstring, std::wstring> phrases;
        for (const auto& record : records) {
            EXPECT_TRUE(phrases.emplace(record[0], record[1]).second) << "duplicate key in " << folder;
            EXPECT_FALSE(record[1].empty()) << folder;
        }
        if (english.empty()) {
            english = phrases;
            continue;
        }
        ASSERT_EQ(phrases.size(), english.size()) << folder;
        for (const auto& [key, text] : english) {
            auto it = phrases.find(key);
            ASSERT_NE(it, phrases.end()) << folder;
            EXPECT_EQ(placeCount(it->second), placeCount(text)) << folder;
        }
    }
    EXPECT_EQ(english, kEnglish);
}

TEST_F(LanguageFilesTest, TheEnglishTableGivesTheBuiltInTextsThroughLookups) {
    const ConstantLanguagePhrases english(device->getFileSystem(), (kLangFolder + "English/phrases.bla").c_str());
    EXPECT_EQ(english.getPhrase(L"LoadSaveSettingsDialog::OVERWRITE", {L"[A]"}, nullptr),
              L"[A] already exists.\nDo you want to overwrite this item?");
    EXPECT_EQ(english.getPhrase(L"Aircraft::VNE", nullptr), L"Vne (never exceed speed\\, red line) [knots]:");
}

}  // namespace
