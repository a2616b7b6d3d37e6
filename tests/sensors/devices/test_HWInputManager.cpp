// The input device manager: its settings, the lighting sentences it sends,
// the bytes it reads from the serial line each frame, and the focus frame it
// keeps above every other GUI element.
#include "InputDeviceTestSupport.h"

#include "gui/widgets/DrawFocusGUIElement.h"
#include "support/PtyPair.h"

#include <sys/ioctl.h>

#include <cstring>
#include <filesystem>

using namespace irr;

TEST_F(InputDeviceTest, SettingsTable) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        bool autoSensors, autoTurnOff, shutdownForExit;
    };
    const Case cases[] = {
        {"missing file", nullptr, false, false, false},
        {"empty file", "", false, false, false},
        {"all on", "autoSensors = 1\nautoTurnOff = 1\nshutdownForExit = 1\n", true, true, true},
        {"text without a number", "autoSensors = yes\nautoTurnOff = true\nshutdownForExit = x1\n", false, false, false},
        {"other numbers than 1", "autoSensors = 2\nautoTurnOff = -1\nshutdownForExit = 0\n", true, true, false},
        {"a number before text", "autoSensors = 3 on\n", true, false, false},
        {"keys in a section do not count", "[other]\nautoSensors = 1\n", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(home.path("data/builtInConfig.ini"));
        const std::string text = c.text ? c.text : "";
        HWInputManager& m = start(c.text ? &text : nullptr);
        EXPECT_EQ(m.shouldAutoSelectPreviousSensors(), c.autoSensors);
        EXPECT_EQ(m.shouldOfferAutoTurnOff(), c.autoTurnOff);
        EXPECT_EQ(m.replaceExitByShutdown(), c.shutdownForExit);
        EXPECT_EQ(m.getDesiredBrightness(), 50);
        manager.reset();
    }
}

TEST(InputDeviceBrightness, LevelsAcrossTheRangeAndPastBothEnds) {
    const int levels[][2] = {{-3, 0}, {0, 0},    {1, 1},     {5, 2},     {10, 4},    {20, 11},  {25, 17},
                             {50, 65}, {75, 144}, {95, 230}, {99, 250}, {100, 255}, {150, 255}};
    for (const auto& l : levels) EXPECT_EQ(brightnessLevel(l[0]), l[1]) << l[0] << " %";
    const struct {
        unsigned char level;
        const char* sentence;
    } sentences[] = {{0, "$BRLED,0*41\r\n"}, {65, "$BRLED,65*72\r\n"}, {255, "$BRLED,255*43\r\n"},
                     {1, "$BRLED,1*40\r\n"}, {100, "$BRLED,100*40\r\n"}};
    for (const auto& s : sentences) EXPECT_EQ(createBRLED(s.level), s.sentence);
    // Every level's sentence carries two checksum digits and the sentence's own checksum.
    for (int level = 0; level <= 255; ++level) {
        const std::string sentence = createBRLED(static_cast<unsigned char>(level));
        const size_t star = sentence.find('*');
        ASSERT_EQ(sentence.size(), star + 5) << sentence;
        EXPECT_EQ(std::stoi(sentence.substr(star + 1, 2), nullptr, 16),
                  calculateNMEAChecksum(sentence.substr(0, star + 1)));
    }
}

TEST_F(InputDeviceTest, WithoutAPortTheSentenceIsOnlyWritten) {
    testing::internal::CaptureStdout();
    HWInputManager& m = start();
    m.setDesiredBrightness(-3);
    EXPECT_EQ(m.getDesiredBrightness(), 0);
    m.setDesiredBrightness(150);
    EXPECT_EQ(m.getDesiredBrightness(), 100);
    m.update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "$BRLED,65*72\r\n$BRLED,0*41\r\n$BRLED,255*43\r\n");
}

TEST_F(InputDeviceTest, SendsTheLevelAtStartAndOnEverySetting) {
    PtyPair line;
    HWInputManager& m = start("serialPort = " + line.slavePath + "\n");
    EXPECT_EQ(readAvailable(line.master, 14), "$BRLED,65*72\r\n") << "the first sentence at start";
    const struct {
        int percent, stored;
        const char* sentence;
    } steps[] = {{-3, 0, "$BRLED,0*41\r\n"}, {150, 100, "$BRLED,255*43\r\n"}, {1, 1, "$BRLED,1*40\r\n"},
                 {1, 1, "$BRLED,1*40\r\n"}, {50, 50, "$BRLED,65*72\r\n"}};
    for (const auto& s : steps) {
        m.setDesiredBrightness(s.percent);
        EXPECT_EQ(m.getDesiredBrightness(), s.stored);
        EXPECT_EQ(readAvailable(line.master, std::strlen(s.sentence)), s.sentence) << s.percent;
    }
    // Applying the settings again, unchanged, sends the level again.
    m.applyConfig();
    EXPECT_EQ(readAvailable(line.master, 14), "$BRLED,65*72\r\n");
}

TEST_F(InputDeviceTest, PortsThatCannotOpenStayClosedAndSilent) {
    PtyPair line;
    // "None" means no port only in exactly that spelling; the others are tried as paths and fail.
    for (const char* port : {"none", "NONE", "/nonexistent/ttyUSB0", ""}) {
        SCOPED_TRACE(port);
        testing::internal::CaptureStdout();
        HWInputManager& m = start(std::string("serialPort = ") + port + "\n");
        m.setDesiredBrightness(80);
        m.update();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("$BRLED,65*72"), std::string::npos);
        EXPECT_TRUE(recorder.events.empty());
        manager.reset();
    }
    EXPECT_EQ(readAvailable(line.master, 0, 50), "");
}

TEST_F(InputDeviceTest, ReadsAtMost512BytesAFrameAndParsesThemInOrder) {
    PtyPair line;
    HWInputManager& m = start("serialPort = " + line.slavePath + "\n");
    readAvailable(line.master, 14);
    // Button sentences numbered 0 to 8 over and over, and line ends to make up 1300 bytes.
    std::string bytes;
    std::vector<int> buttons;
    for (int i = 0; bytes.size() + 20 < 1300; ++i) {
        bytes += deviceSentence("EVBTN," + std::to_string(i % 9) + "," + std::to_string(i % 2));
        buttons.push_back(i % 9);
    }
    bytes.append(1300 - bytes.size(), '\n');
    ASSERT_EQ(::write(line.master, bytes.data(), bytes.size()), 1300);
    // Wait until the slave side holds them all.
    for (int i = 0; i < 2000; ++i) {
        int waiting = 0;
        ioctl(line.slave, FIONREAD, &waiting);
        if (waiting >= 1300) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string echoed;
    for (size_t expected : {512u, 512u, 276u}) {
        testing::internal::CaptureStdout();
        m.update();
        const std::string frame = testing::internal::GetCapturedStdout();
        EXPECT_EQ(frame.size(), expected);
        echoed += frame;
    }
    EXPECT_EQ(echoed, bytes);
    ASSERT_EQ(recorder.events.size(), buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(recorder.events[i].KeyInput.Key, static_cast<EKEY_CODE>(0x70 + buttons[i])) << i;
        EXPECT_EQ(recorder.events[i].KeyInput.PressedDown, i % 2 == 1) << i;
    }
    testing::internal::CaptureStdout();
    m.update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing more waiting";
}

TEST_F(InputDeviceTest, KeepsTheFocusFrameLastAmongTheRootsChildren) {
    start();
    DrawFocusGUIElement* frame = manager->getFocusFrame();
    ASSERT_NE(frame, nullptr);
    gui::IGUIElement* root = env->getRootGUIElement();
    EXPECT_EQ(*root->getChildren().getLast(), frame);
    gui::IGUIWindow* dialog = env->addWindow(core::rect<s32>(10, 10, 300, 200), true, L"dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(*root->getChildren().getLast(), frame);
    manager->update();
    EXPECT_EQ(*root->getChildren().getLast(), frame) << "drawn after the dialog";
    // The manager removes its frame when it goes; a GUI cleared before keeps nothing dangling.
    env->clear();
    manager->update();
    manager.reset();
    start();
    manager.reset();
    EXPECT_TRUE(root->getChildren().empty());
}
