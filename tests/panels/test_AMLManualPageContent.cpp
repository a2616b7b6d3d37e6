// The manual pages the panel shell opens by name show their page: the text of
// the current language's block in the manual's black, links in the
// "lightNormal" button style, and a link leading to the next page in the box.
#include "PanelTestSupport.h"

#include "core/LanguageManager.h"
#include "support/AMLBoxes.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "panels/Skin.h"
#include "util/utf8.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

using namespace irr;

namespace {

class AMLManualPageContentTest : public PanelShellTest {
protected:
    void SetUp() override {
        home.write("media/GUI/lang/languages.cfg", "English,English;\nGerman,Deutsch;\n");
        home.write("media/amlDoc/setup.aml",
                   "<aggregate><translation><lang label=\"German\"><text id=\"t\">Einrichten</text></lang>"
                   "<defaultLang><text id=\"t\">Set-up</text></defaultLang></translation>"
                   "<link id=\"next\" space=\"0.1\" href=\"next.aml\"><text>Next</text></link></aggregate>");
        home.write("media/amlDoc/next.aml", "<text id=\"t\">Next page</text>");
        PanelShellTest::SetUp();
    }
    AMLBox* findBox() { return findAMLBox(device->getGUIEnvironment()); }
    static std::string textOf(AMLBox* box) {
        auto* t = dynamic_cast<BeautifulGUIText*>(box->getView()->getElementById("t"));
        return t ? convertWStringToUtf8String(t->getText()) : "(none)";
    }
};

TEST_F(AMLManualPageContentTest, PageInTheCurrentLanguageAndItsLink) {
    struct Case {
        unsigned language;
        const char* text;
    } cases[] = {{0, "Set-up"}, {1, "Einrichten"}};
    for (const Case& c : cases) {
        context->languageManager()->changeLanguage(c.language);
        testing::internal::CaptureStdout();
        gotoAMLManualPage(context->panelEnvironment(), context->languageManager(), "setup.aml");
        testing::internal::GetCapturedStdout();
        AMLBox* box = findBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf(box), c.text);
        EXPECT_EQ(box->getView()->getID(), 9);
        gui::IGUIElement* link = box->getView()->getElementById("next");
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->getID(), context->skin()->getButtonStyle(std::string("lightNormal")));
        SEvent click{};
        click.EventType = EET_GUI_EVENT;
        click.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
        click.GUIEvent.Caller = link;
        link->getParent()->OnEvent(click);
        EXPECT_EQ(textOf(box), "Next page") << "the link opens its page in the same box";
        box->remove();
    }
}

}  // namespace
