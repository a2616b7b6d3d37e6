#include "core/LanguageManager.h"

#include "gui/widgets/GUI.h"
#include "gui/widgets/ICommonAppContext.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// The manager asks its context only for the device.
class DeviceOnlyContext : public ICommonAppContext {
public:
    explicit DeviceOnlyContext(irr::IrrlichtDevice* device) : device(device) {}
    EventReceiver* getEventReceiver() override { return nullptr; }
    Drawer2D* getDrawer() override { return nullptr; }
    irr::IrrlichtDevice* getIrrlichtDevice() override { return device; }
    FlexibleFont* getFlexibleFont() override { return nullptr; }
    int getRecommendedButtonWidth() override { return 0; }
    int getRecommendedButtonHeight() override { return 0; }
    std::string getPath(const std::string& path) override { return path; }
    void setSoftInputVisibility(bool) override {}
    void gotoURL(const std::string&) override {}

private:
    irr::IrrlichtDevice* device;
};

class LanguageManagerTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        appContext = std::make_unique<DeviceOnlyContext>(device);
        dir.write("lang/languages.cfg", "English,English;\n  German ,Deutsch;\n");
        dir.write("lang/English/phrases.bla", "A::HELLO,Hello %s;\n");
        dir.write("lang/German/phrases.bla", "A::HELLO,Hallo %s;\n");
        dir.write("lang/German /phrases.bla", "A::HELLO,Servus %s;\n");
        std::filesystem::create_directories(dir.path("data"));
    }

    std::unique_ptr<LanguageManager> make(const std::string& folder, int defaultIndex = 0) {
        return std::make_unique<LanguageManager>(appContext.get(), folder, settings(), defaultIndex);
    }
    std::string settings() const { return dir.path("data/language.ini"); }
    std::wstring hello(const LanguageManager& m) const { return m.getPhrases()->getPhrase(L"A::HELLO", {L"Ann"}, nullptr); }

    TempDir dir;
    std::unique_ptr<DeviceOnlyContext> appContext;
};

TEST_F(LanguageManagerTest, ListsTheLanguagesAndStartsWithTheStoredOrDefaultIndex) {
    auto m = make(dir.path("lang"));
    ASSERT_EQ(m->getLanguageCount(), 2u);
    EXPECT_EQ(m->getLanguageName(0), L"English");
    EXPECT_EQ(m->getLanguageName(1), L"Deutsch");
    EXPECT_EQ(m->getLanguageDirectoryName(0), "English");
    // Leading blanks of a field are dropped, trailing ones kept: another folder.
    EXPECT_EQ(m->getLanguageDirectoryName(1), "German ");
    EXPECT_EQ(m->getCurrentLanguageIndex(), 0u);
    EXPECT_EQ(hello(*m), L"Hello Ann");

    EXPECT_EQ(hello(*make(dir.path("lang"), 1)), L"Servus Ann") << "the default index without a stored one";
    dir.write("data/language.ini", "langIndex = 1\n");
    auto stored = make(dir.path("lang"), 0);
    EXPECT_EQ(stored->getCurrentLanguageIndex(), 1u);
    EXPECT_EQ(hello(*stored), L"Servus Ann");
}

TEST_F(LanguageManagerTest, IndexesOutsideTheListReadAsTheFirstLanguage) {
    for (const char* stored : {"langIndex = 2\n", "langIndex = 4000000000\n", "langIndex = -1\n", "langIndex = x\n"}) {
        dir.write("data/language.ini", stored);
        auto m = make(dir.path("lang"));
        EXPECT_EQ(m->getCurrentLanguageIndex(), 0u) << stored;
        EXPECT_EQ(hello(*m), L"Hello Ann") << stored;
    }
    std::filesystem::remove(settings());
    EXPECT_EQ(make(dir.path("lang"), 7)->getCurrentLanguageIndex(), 0u);
}

TEST_F(LanguageManagerTest, WithoutALanguageListEveryLookupFallsBack) {
    auto m = make(dir.path("nowhere"));
    EXPECT_EQ(m->getLanguageCount(), 0u);
    EXPECT_EQ(m->getCurrentLanguageIndex(), 0u);
    ASSERT_NE(m->getPhrases(), nullptr);
    EXPECT_EQ(m->getPhrases()->size(), 0u);
    const ConstantLanguagePhrases builtIn{{L"A::HELLO", L"Hi %s"}};
    EXPECT_EQ(m->getPhrases()->getPhrase(L"A::HELLO", {L"Ann"}, &builtIn), L"Hi Ann");
    EXPECT_FALSE(m->changeLanguage(0));
    EXPECT_FALSE(m->changeLanguage(1));
    EXPECT_FALSE(std::filesystem::exists(settings()));
}

TEST_F(LanguageManagerTest, ChangeLanguageStoresTheIndexAndLoadsTheNewPhrases) {
    dir.write("lang/languages.cfg", "English,English;German,Deutsch;");
    auto m = make(dir.path("lang"));
    EXPECT_FALSE(m->changeLanguage(0)) << "already current";
    EXPECT_FALSE(std::filesystem::exists(settings())) << "nothing written for the current index";
    EXPECT_FALSE(m->changeLanguage(2)) << "outside the list";
    EXPECT_FALSE(std::filesystem::exists(settings()));
    EXPECT_EQ(m->getCurrentLanguageIndex(), 0u);

    ASSERT_TRUE(m->changeLanguage(1));
    EXPECT_EQ(m->getCurrentLanguageIndex(), 1u);
    EXPECT_EQ(hello(*m), L"Hallo Ann");
    EXPECT_EQ(IniFile(settings()).get("", "langIndex"), "1");
    EXPECT_FALSE(m->changeLanguage(1));
    // Remembered across runs.
    EXPECT_EQ(hello(*make(dir.path("lang"))), L"Hallo Ann");
}

TEST_F(LanguageManagerTest, TheFolderWorksWithAndWithoutAFinalSlash) {
    EXPECT_EQ(hello(*make(dir.path("lang"))), L"Hello Ann");
    EXPECT_EQ(hello(*make(dir.path("lang") + "/")), L"Hello Ann");
}

TEST_F(LanguageManagerTest, ApplyLabelsRelabelsKnownElementsOnly) {
    dir.write("lang/English/setup.labels", "title,Anflug;\nunknown,Nichts;\nok,Gut\\, los;\n");
    auto m = make(dir.path("lang"));
    IniFile layout;
    layout.setFromString(
        "EleCount = 2\nRatio = 1\n"
        "[E0]\nType = Text\nId = title\nText = Approach\nRect = 0,0,1,0.5\n"
        "[E1]\nType = Button\nId = ok\nText = OK\nRect = 0,0.5,1,1\n");
    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
    GUI window(env, &layout, irr::core::rect<irr::s32>(0, 0, 400, 400), env->getRootGUIElement(), false);
    m->applyLabels(&window, "setup");
    EXPECT_STREQ(window.getElement("title")->getText(), L"Anflug");
    EXPECT_STREQ(window.getElement("ok")->getText(), L"Gut, los");
    m->applyLabels(&window, "missing");
    EXPECT_STREQ(window.getElement("title")->getText(), L"Anflug");
}

}  // namespace
