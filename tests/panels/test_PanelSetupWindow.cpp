// The panel setup window on a null device: its layout, its modal loop driven
// by events posted on given frames, every list action on the working copy,
// and the pointer on the preview.
#include "LayoutWords.h"
#include "PanelTestSupport.h"
#include "support/FrameHook.h"

#include "core/EventReceiver.h"
#include "gui/docs/CHyperTextElement.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/CMBox.h"
#include "panels/PanelSetupWindow.h"
#include "panels/Skin.h"
#include "support/TempDir.h"
#include "util/StringHelpers.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace irr;
using Rect = core::rect<s32>;

namespace {

// A kind whose setup writes a key of its own and accepts or declines as told.
class SetupFactory : public FakeFactory {
public:
    using FakeFactory::FakeFactory;
    bool setup(IniFile* config, std::string section) override {
        log->push_back("setup " + name + " " + section);
        config->set(section, "Own", name);
        return accept;
    }
    bool accept = true;
};

// A layout of words (LayoutWords.h), each panel on the right half of the screen.
std::string layoutWords(const std::string& words) {
    IniFile file = layoutOf(words);
    for (const auto& entry : IniFile(file).sections) {
        if (entry.first.empty()) continue;
        file.set(entry.first, "ViewPortSX", "0.5");
        file.set(entry.first, "ViewPortSY", "0");
        file.set(entry.first, "ViewPortTX", "1");
        file.set(entry.first, "ViewPortTY", "1");
    }
    if (words.empty()) file.set("", "PanelCount", "0");
    return file.toString();
}

std::string itemsOf(gui::IGUIListBox* list) {
    std::string out;
    for (u32 i = 0; i < list->getItemCount(); ++i) {
        const std::wstring item = list->getListItem(i);
        if (i) out += ",";
        out += std::string(item.begin(), item.end());
    }
    return out;
}

class PanelSetupWindowTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        addSetupKinds();
    }
    void TearDown() override {
        context->setShallExit(false);
        PanelShellTest::TearDown();
    }
    void addSetupKinds() {
        for (int i = 0; i < 5; ++i) {
            kinds.push_back(new SetupFactory(context, std::string(1, static_cast<char>('A' + i)), &calls));
            pm->addPanelFactory(kinds.back());
        }
    }
    void restart(u32 width, u32 height) {
        stop();
        kinds.clear();
        start(width, height);
        addSetupKinds();
    }

    std::string configPath() { return context->getPath("data/config.ini"); }
    // The file and the running layout from the same text.
    void useLayout(const std::string& words) {
        const std::string text = layoutWords(words);
        std::filesystem::create_directories(std::filesystem::path(configPath()).parent_path());
        std::ofstream(configPath(), std::ios::binary) << text;
        load(text);
        take();
    }

    PanelSetupWindow& ui() { return *editor->getSetupWindow(); }
    EventReceiver* events() { return context->getEventReceiver(); }
    void click(gui::IGUIElement* e) {
        const core::position2d<s32> p = e->getAbsolutePosition().getCenter();
        device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, p.X, p.Y, 0));
        device->postEventFromUser(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, p.X, p.Y, EMBSM_LEFT));
        device->postEventFromUser(mouseEvent(EMIE_LMOUSE_LEFT_UP, p.X, p.Y, 0));
    }
    // Opens the window and runs `step` on every frame until the loop ends.
    bool run(const std::function<void(int)>& step) {
        hook = new FrameHook(device->getGUIEnvironment(), step);
        const bool result = editor->selectPanelSettings();
        hook->remove();
        hook = nullptr;
        return result;
    }

    // The kinds' setup calls since the last take.
    CallLog setupCalls() {
        CallLog out;
        for (const std::string& line : take())
            if (line.rfind("setup ", 0) == 0) out.push_back(line);
        return out;
    }

    std::vector<SetupFactory*> kinds;
    FrameHook* hook = nullptr;
};

Rect expectedWindowElement(const std::string& which, int W, int H, int b) {
    const int w = static_cast<int>(0.6 * W + 3);
    if (which == "window") return Rect(0, 0, w, H - 1);
    if (which == "kinds") return Rect(5, b + 15, static_cast<int>(0.3 * W - 2), H - 5 * b - 25);
    if (which == "label") return Rect(static_cast<int>(0.1 * W), H - 4 * b - 15, static_cast<int>(0.2 * W), H - 3 * b - 15);
    if (which == "pagePanels")
        return Rect(static_cast<int>(0.3 * W + 3), b + 15, static_cast<int>(0.6 * W - 2), H - 6 * b - 30);
    if (which == "pageUp")
        return Rect(static_cast<int>(0.45 * W), H - 6 * b - 25, static_cast<int>(0.6 * W - 2), H - 5 * b - 25);
    if (which == "edit")
        return Rect(static_cast<int>(0.3 * W + 3), H - 3 * b - 10, static_cast<int>(0.6 * W - 2), H - 2 * b - 10);
    if (which == "cancel") return Rect(w / 7 - w / 28, H - b - 10, 2 * w / 7 + w / 28, H - 10);
    return Rect(5 * w / 7 - w / 28, H - b - 10, 6 * w / 7 + w / 28, H - 10);  // ok
}

}  // namespace

TEST_F(PanelSetupWindowTest, WindowAndElementsAreLaidOutForLandscapeAndPortrait) {
    for (const auto size : {core::dimension2d<u32>(1280, 720), core::dimension2d<u32>(600, 1000)}) {
        SCOPED_TRACE(size.Width);
        if (size.Width != 1280) restart(size.Width, size.Height);
        const int W = size.Width, H = size.Height, b = context->getRecommendedButtonHeight();
        PanelSetupWindow& w = ui();
        EXPECT_FALSE(w.window->isVisible()) << "built hidden";
        const std::pair<const char*, gui::IGUIElement*> elements[] = {
            {"window", w.window}, {"kinds", w.kinds},   {"label", w.pageLabel}, {"pagePanels", w.pagePanels},
            {"pageUp", w.pageUp}, {"edit", w.edit},     {"cancel", w.cancel},   {"ok", w.ok},
        };
        for (const auto& e : elements) EXPECT_EQ(e.second->getAbsolutePosition(), expectedWindowElement(e.first, W, H, b)) << e.first;
        EXPECT_EQ(w.cancel->getID(), context->skin()->getButtonStyle(std::string("cancellation")));
        EXPECT_EQ(w.ok->getID(), context->skin()->getButtonStyle(std::string("confirmation")));
        EXPECT_EQ(std::wstring(w.pageLabel->getText()), L"Page:0");
    }
}

// On a screen so narrow that the page label and PageDwn outgrow their places,
// they get the room their texts need; the rows keep their order and columns.
TEST_F(PanelSetupWindowTest, OnANarrowScreenThePageLabelAndPageDwnGetTheRoomTheirTextsNeed) {
    gui::IGUIEnvironment* env = device->getGUIEnvironment();
    gui::IGUIFont* font = env->getSkin()->getFont();
    const int W = 240, H = 1000, b = 40;
    const s32 left2 = static_cast<s32>(0.3 * W - 2), right1 = static_cast<s32>(0.3 * W + 3),
              right2 = static_cast<s32>(0.6 * W - 2);
    ASSERT_GT(static_cast<s32>(font->getDimension(L"Page:0").Width), static_cast<s32>(0.2 * W) - static_cast<s32>(0.1 * W))
        << "the prescribed place is too narrow here";
    PanelSetupWindow w(env, W, H, b, -1, -1);
    auto fits = [&](gui::IGUIElement* e) {
        return static_cast<s32>(font->getDimension(e->getText()).Width) <= e->getAbsolutePosition().getWidth();
    };
    EXPECT_TRUE(fits(w.pageLabel)) << w.pageLabel->getAbsolutePosition().getWidth();
    EXPECT_TRUE(fits(w.pageDown)) << w.pageDown->getAbsolutePosition().getWidth();
    EXPECT_TRUE(fits(w.pageUp)) << w.pageUp->getAbsolutePosition().getWidth();
    // "<", the label and ">" side by side in the left column; PageDwn and PageUp in the right one.
    const Rect prev = w.previousPage->getAbsolutePosition(), label = w.pageLabel->getAbsolutePosition(),
               next = w.nextPage->getAbsolutePosition(), down = w.pageDown->getAbsolutePosition(),
               up = w.pageUp->getAbsolutePosition();
    EXPECT_EQ(prev.UpperLeftCorner.X, 5);
    EXPECT_EQ(prev.LowerRightCorner.X, label.UpperLeftCorner.X);
    EXPECT_EQ(label.LowerRightCorner.X, next.UpperLeftCorner.X);
    EXPECT_EQ(next.LowerRightCorner.X, left2);
    EXPECT_LT(prev.UpperLeftCorner.X, prev.LowerRightCorner.X);
    EXPECT_LT(next.UpperLeftCorner.X, next.LowerRightCorner.X);
    EXPECT_EQ(down.UpperLeftCorner.X, right1);
    EXPECT_EQ(down.LowerRightCorner.X, up.UpperLeftCorner.X);
    EXPECT_EQ(up.LowerRightCorner.X, right2);
    w.remove();
}

TEST_F(PanelSetupWindowTest, AScreenChangeBuildsTheWindowAgain) {
    useLayout("A0");
    device->getVideoDriver()->OnResize(core::dimension2d<u32>(800, 600));
    pm->OnScreenChanged(&config);
    ASSERT_NE(editor->getSetupWindow(), nullptr);
    EXPECT_EQ(ui().window->getAbsolutePosition(), Rect(0, 0, static_cast<int>(0.6 * 800 + 3), 599));
}

// Every list action on the working copy: layout, label, page-panels list and
// selection after the action.
TEST_F(PanelSetupWindowTest, ListActionsEditTheWorkingCopy) {
    struct Case {
        const char* layout;
        int forward;       // ">" clicks before the action
        int select;        // page-panels item, -1 none
        const char* button;
        const char* after;
        const char* label;
        const char* items;
        int selected;
    } cases[] = {
        {"A0 B1 C2 D0p", 0, -1, "", "A0 B1 C2 D0p", "Page:0", "A", -1},
        {"A0 B1 C2", 0, -1, "<", "A0 B1 C2", "Page:2", "C", -1},
        {"A0 B1 C2", 2, -1, ">", "A0 B1 C2", "Page:0", "A", -1},
        {"A0 B1 C2", 1, -1, ">", "A0 B1 C2", "Page:2", "C", -1},
        {"A0 B1 C2", 2, 0, "Remove", "A0 B1", "Page:0", "A", -1},
        {"A0 B0 C0 D0 E0", 0, 2, "Remove", "A0 B0 D0 E0", "Page:0", "A,B,D,E", -1},
        {"A0 B0 C1", 0, -1, "Remove", "A0 B0 C1", "Page:0", "A,B", -1},
        {"A0 B0 C0", 0, 2, "Move to Top", "A0 B0 C0", "Page:0", "A,B,C", 2},
        {"A0 B1 C0", 0, 0, "Move to Top", "B1 C0 A0", "Page:0", "C,A", 1},
        {"A0 B1 C2", 1, 0, "PageUp", "A0 B1 C1", "Page:1", "B,C", 0},
        {"A0 B0 C1", 0, 0, "PageUp", "A1 B0 C1", "Page:1", "A,C", 0},
        {"A0 B1", 0, 0, "PageDwn", "A0 B1", "Page:0", "A", 0},
        {"A0 B0 C1", 0, 1, "PageDwn", "A1 B0 C2", "Page:0", "B", 0},
        {"A0 B1 C2", 2, 0, "PageDwn", "A0 B1 C1", "Page:1", "B,C", 1},
        {"A0 B1", 0, -1, "PageDwn", "A0 B1", "Page:0", "A", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.button);
        useLayout(c.layout);
        const std::string before = TempDir::read(configPath());
        gui::IGUIElement* button = nullptr;
        for (gui::IGUIElement* e : ui().window->getChildren())
            if (std::wstring(e->getText()) == std::wstring(c.button, c.button + std::strlen(c.button))) button = e;
        std::string after, label, items;
        int selected = -2;
        const bool saved = run([&](int frame) {
            if (frame == 1) {
                for (int i = 0; i < c.forward; ++i) click(ui().nextPage);
            } else if (frame == 2) {
                if (c.select >= 0) ui().pagePanels->setSelected(c.select);
                if (button && *c.button) click(button);
            } else if (frame == 3) {
                after = wordsOf(*editor->getSetupWorkingCopy());
                label = std::string(ui().pageLabel->getText(), ui().pageLabel->getText() + wcslen(ui().pageLabel->getText()));
                items = itemsOf(ui().pagePanels);
                selected = ui().pagePanels->getSelected();
                click(ui().cancel);
            }
        });
        EXPECT_FALSE(saved);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(TempDir::read(configPath()), before) << "Cancel leaves the file as it was";
    }
}

TEST_F(PanelSetupWindowTest, AddAcceptedWritesTheNewSectionAndDeclinedLeavesNothing) {
    useLayout("A0 B0 C1 D1 E2 A2 B2");
    IniFile copy;
    int selected = -2;
    std::string items;
    bool visibleDuringSetup = true;
    kinds[4]->accept = true;
    run([&](int frame) {
        if (frame == 1) {
            click(ui().nextPage);
        } else if (frame == 2) {
            ui().kinds->setSelected(4);
            click(ui().add);
        } else if (frame == 3) {
            copy = *editor->getSetupWorkingCopy();
            selected = ui().pagePanels->getSelected();
            items = itemsOf(ui().pagePanels);
            EXPECT_TRUE(ui().window->isVisible());
            EXPECT_EQ(events()->getBackButton(), ui().cancel);
            click(ui().cancel);
        }
    });
    EXPECT_EQ(itemsOf(ui().kinds), "A,B,C,D,E") << "one item per kind, in registry order";
    EXPECT_EQ(copy.get("", "PanelCount"), "8");
    const IniFile::Section expected = {{"FactoryName", "E"}, {"FactoryIndex", "4"}, {"Page", "0"}, {"Portrait", "0"},
                                       {"ViewPortSX", "0.0"}, {"ViewPortSY", "0.0"}, {"ViewPortTX", "0.5"},
                                       {"ViewPortTY", "0.5"}, {"Own", "E"}};
    EXPECT_EQ(copy.getSection("P7"), expected);
    EXPECT_EQ(items, "A,B,E");
    EXPECT_EQ(selected, 2);

    kinds[1]->accept = false;
    take();
    run([&](int frame) {
        if (frame == 1) {
            ui().kinds->setSelected(1);
            click(ui().add);
        } else if (frame == 2) {
            visibleDuringSetup = false;
            copy = *editor->getSetupWorkingCopy();
            click(ui().cancel);
        }
    });
    EXPECT_EQ(setupCalls(), (CallLog{"setup B P7"}));
    EXPECT_EQ(copy.get("", "PanelCount"), "7");
    EXPECT_FALSE(copy.isSectionAvailable("P7")) << "what the declined setup wrote is gone";
    (void)visibleDuringSetup;
}

TEST_F(PanelSetupWindowTest, EditRunsTheKindsSetupOnTheSelectedSectionAndSkipsUnknownKinds) {
    useLayout("A0 B1 C0");
    IniFile copy;
    run([&](int frame) {
        if (frame == 1) {
            ui().pagePanels->setSelected(1);
            click(ui().edit);
        } else if (frame == 2) {
            click(ui().edit);  // no selection any more? it stays: Edit does not refresh
        } else if (frame == 3) {
            copy = *editor->getSetupWorkingCopy();
            click(ui().cancel);
        }
    });
    EXPECT_EQ(setupCalls(), (CallLog{"setup C P2", "setup C P2"}));
    EXPECT_EQ(copy.get("P2", "Own"), "C");

    IniFile file(configPath());
    file.set("P0", "FactoryIndex", "9");
    ASSERT_TRUE(file.save(configPath()));
    take();
    run([&](int frame) {
        if (frame == 1) {
            ui().pagePanels->setSelected(0);
            click(ui().edit);
        } else if (frame == 3) {
            click(ui().cancel);
        }
    });
    EXPECT_EQ(setupCalls(), CallLog{}) << "nothing opens";
    const std::string log = logText();
    EXPECT_NE(log.find("P0: FactoryIndex 9 is no registered panel kind; there is nothing to edit"), std::string::npos);
    EXPECT_NE(log.find("P0: FactoryIndex 9 is no registered panel kind; it is not previewed"), std::string::npos);
}

TEST_F(PanelSetupWindowTest, WhileOpenInputIsLockedAndMessagesSuppressedOnEveryWayOut) {
    useLayout("A0 B0");
    const std::string before = TempDir::read(configPath());
    // Each way out, after a Remove that must not reach the file.
    const std::vector<std::pair<const char*, std::function<void()>>> exits = {
        {"Cancel", [&] { click(ui().cancel); }},
        {"back key", [&] {
             SEvent e = keyDownEvent(kKeyBrowserBack);
             e.KeyInput.PressedDown = false;
             device->postEventFromUser(e);
         }},
        {"screen change", [&] { device->getVideoDriver()->OnResize(core::dimension2d<u32>(1000, 700)); }},
    };
    for (const auto& exit : exits) {
        SCOPED_TRACE(exit.first);
        std::vector<bool> locked, suppressed, accepting, visible;
        gui::IGUIButton* back = nullptr;
        const bool result = run([&](int frame) {
            locked.push_back(pm->isLocked());
            suppressed.push_back(messages->isSuppressed());
            accepting.push_back(messages->isAcceptMessagesEnabled());
            visible.push_back(ui().window->isVisible());
            back = events()->getBackButton();
            if (frame == 1) {
                EXPECT_EQ(back, ui().cancel);
                ui().pagePanels->setSelected(0);
                click(ui().removePanel);
            }
            if (frame == 2) {
                EXPECT_EQ(wordsOf(*editor->getSetupWorkingCopy()), "B0");
                exit.second();
            }
            if (frame > 40) context->setShallExit(true), device->closeDevice();
        });
        EXPECT_FALSE(result);
        ASSERT_GE(locked.size(), 2u);
        for (size_t i = 0; i < locked.size(); ++i) {
            EXPECT_TRUE(locked[i]);
            EXPECT_TRUE(suppressed[i]);
            EXPECT_FALSE(accepting[i]);
            EXPECT_TRUE(visible[i]);
        }
        EXPECT_FALSE(pm->isLocked());
        EXPECT_FALSE(messages->isSuppressed());
        EXPECT_FALSE(ui().window->isVisible());
        EXPECT_EQ(editor->getSetupWorkingCopy(), nullptr);
        EXPECT_EQ(TempDir::read(configPath()), before) << "byte for byte";
        EXPECT_EQ(pm->getPanels().size(), 2u) << "the running layout is untouched";
    }
}

// "PanelCount" as a damaged disk or a hand edit leaves it: the window reads the
// sections that exist, as the loader does, in every action.
TEST_F(PanelSetupWindowTest, AnUnusableCountStandsForTheSectionsThatExist) {
    for (const char* count : {"2147483647", "nan", "1e300", "-1", "99999999999999999999"}) {
        SCOPED_TRACE(count);
        useLayout("A0 B0 C1");
        IniFile file(configPath());
        file.set("", "PanelCount", count);
        ASSERT_TRUE(file.save(configPath()));
        IniFile copy;
        std::string pageZero, pageOne;
        run([&](int frame) {
            if (frame == 1) {
                pageZero = itemsOf(ui().pagePanels);
                ui().kinds->setSelected(3);
                click(ui().add);
            } else if (frame == 2) {
                click(ui().nextPage);
            } else if (frame == 3) {
                pageOne = itemsOf(ui().pagePanels);
                copy = *editor->getSetupWorkingCopy();
                click(ui().cancel);
            }
        });
        EXPECT_EQ(pageZero, "A,B");
        EXPECT_EQ(pageOne, "C") << "two pages";
        EXPECT_EQ(copy.get("", "PanelCount"), "4") << "the added panel follows the last section";
        EXPECT_EQ(copy.get("P3", "FactoryName"), "D");
        EXPECT_EQ(wordsOf(copy), "A0 B0 C1 D0");
    }
}

TEST_F(PanelSetupWindowTest, AddIsRefusedWhenTheFirstPageHoldsAllItCan) {
    std::string words;
    for (int i = 0; i < PanelManager::kMaxPanelsPerPage; ++i) words += "A0 ";
    useLayout(words + "B1");
    IniFile copy;
    int boxes = 0;
    run([&](int frame) {
        if (frame == 1) {
            ui().kinds->setSelected(2);
            click(ui().add);
        } else if (frame == 3) {
            copy = *editor->getSetupWorkingCopy();
            std::vector<CMBox*> open;
            for (gui::IGUIElement* e : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
                if (auto* box = dynamic_cast<CMBox*>(e)) open.push_back(box);
            boxes = static_cast<int>(open.size());
            for (CMBox* box : open) {
                EXPECT_NE(std::wstring(box->getTextElement()->getText()).find(L"at most 64 panels"),
                          std::wstring::npos);
                box->OnPositive();
            }
        } else if (frame == 4) {
            click(ui().cancel);
        } else if (frame > 50) {
            device->closeDevice();  // a lost click must not hang the test
        }
    });
    EXPECT_EQ(setupCalls(), CallLog{}) << "no kind's setup runs";
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(copy.get("", "PanelCount"), std::to_string(PanelManager::kMaxPanelsPerPage + 1));
}

TEST_F(PanelSetupWindowTest, OkSavesAndRebuildsTheRunningLayout) {
    useLayout("A0 B0 C1");
    messages->setAcceptMessagesEnabled(true);
    const bool result = run([&](int frame) {
        if (frame == 1) {
            ui().pagePanels->setSelected(0);
            click(ui().removePanel);
        } else if (frame == 2) {
            click(ui().ok);
        }
    });
    EXPECT_TRUE(result);
    IniFile saved(configPath());
    EXPECT_EQ(wordsOf(saved), "B0 C1");
    ASSERT_EQ(pm->getPanels().size(), 2u);
    EXPECT_EQ(pm->getPanels()[0]->getName(), "B@P0") << "rebuilt from the saved file";
    EXPECT_TRUE(messages->isAcceptMessagesEnabled());
    EXPECT_FALSE(pm->isLocked());
}

TEST_F(PanelSetupWindowTest, AFailingSaveKeepsTheWindowOpenWithItsEdits) {
    useLayout("A0 B0");
    // A folder where the file should be: the working copy starts empty and cannot be saved.
    std::filesystem::remove(configPath());
    std::filesystem::create_directories(configPath());
    IniFile copy;
    bool visibleAfterOk = false;
    auto shown = [&] {
        int count = 0;
        for (gui::IGUIElement* e : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
            count += e->isVisible() && e != ui().window && e != hook;
        return count;
    };
    int boxes = 0;
    const bool result = run([&](int frame) {
        if (frame == 1) {
            boxes = -shown();
            editor->getSetupWorkingCopy()->set("", "PanelCount", "0");
            click(ui().ok);
        } else if (frame == 3) {
            visibleAfterOk = ui().window->isVisible();
            copy = *editor->getSetupWorkingCopy();
            boxes += shown();
            // The box is modal: it is answered before the window takes clicks again.
            CMBox* box = nullptr;
            for (gui::IGUIElement* e : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
                if (auto* b = dynamic_cast<CMBox*>(e)) box = b;
            if (box) box->OnPositive();
        } else if (frame == 4) {
            click(ui().cancel);
        } else if (frame > 50) {
            device->closeDevice();  // a lost click must not hang the test
        }
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(visibleAfterOk);
    EXPECT_EQ(copy.get("", "PanelCount"), "0") << "the working copy is kept";
    EXPECT_EQ(boxes, 1) << "a message box tells the pilot";
    EXPECT_EQ(pm->getPanels().size(), 2u) << "the running layout is untouched";
    std::filesystem::remove(configPath());
}

// The pointer on the preview: a panel right of the window, dragged by its middle.
TEST_F(PanelSetupWindowTest, DraggingThePreviewWritesTheViewportBackThroughThePanelBand) {
    useLayout("A0 B0");
    const int W = 1280, H = 720;
    const double t = pm->getPanelBandTop(), b = pm->getPanelBandBottom();
    // Panel B spans (0.5, 0) to (1, 1) of the band; its middle area, outside the centre box.
    const core::rect<double> r(0.5, t / H, 1.0, b / H);
    const int x = static_cast<int>((0.5 + 0.4 * 0.5) * (W - 1));
    const int y = static_cast<int>((r.UpperLeftCorner.Y + 0.35 * (r.LowerRightCorner.Y - r.UpperLeftCorner.Y)) * (H - 1));
    IniFile copy;
    std::string focusBeforePress;
    run([&](int frame) {
        switch (frame) {
        case 1:
            ui().pagePanels->setSelected(1);
            device->getGUIEnvironment()->setFocus(ui().pagePanels);
            now += 100;
            device->postEventFromUser(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, x, y, EMBSM_LEFT));
            break;
        case 2:
            EXPECT_EQ(device->getGUIEnvironment()->getFocus(), nullptr) << "the press on the preview took the focus away";
            now += 40;
            device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, x - 64, y + 36, EMBSM_LEFT));
            break;
        case 3:
            now += 40;
            device->postEventFromUser(mouseEvent(EMIE_LMOUSE_LEFT_UP, x - 64, y + 36, 0));
            break;
        case 4:
            copy = *editor->getSetupWorkingCopy();
            click(ui().cancel);
            break;
        }
    });
    const double dx = -64.0 / W, dy = 36.0 / H;
    auto expectKey = [&](const char* key, double value) {
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << value;
        EXPECT_EQ(copy.get("P1", key), text.str()) << key;
    };
    expectKey("ViewPortSX", 0.5 + dx);
    expectKey("ViewPortTX", 1.0 + dx);
    expectKey("ViewPortSY", dy / ((b - t) / H));
    expectKey("ViewPortTY", 1 + dy / ((b - t) / H));
    EXPECT_EQ(copy.get("P0", "ViewPortSX"), "0.5") << "only the selected panel";
}

// On a loaded machine one frame pops several of the pilot's events, the clock
// running on between them: two moves more than the move interval apart, then
// the last move with the release. The panel goes the whole way the pointer went.
TEST_F(PanelSetupWindowTest, ADragPoppedInSlowFramesMovesThePanelTheWholeWay) {
    useLayout("A0 B0");
    const int W = 1280, H = 720;
    const double t = pm->getPanelBandTop(), b = pm->getPanelBandBottom();
    const int x = static_cast<int>((0.5 + 0.4 * 0.5) * (W - 1));
    const int y = static_cast<int>((t / H + 0.35 * (b - t) / H) * (H - 1));
    // Every reading of the editor's clock is 40 ms after the one before.
    editor->setClock([this] { return now += 40; });
    IniFile copy;
    run([&](int frame) {
        switch (frame) {
        case 1:
            ui().pagePanels->setSelected(1);
            device->getGUIEnvironment()->setFocus(ui().pagePanels);
            device->postEventFromUser(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, x, y, EMBSM_LEFT));
            break;
        case 2:
            device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, x - 13, y + 10, EMBSM_LEFT));
            device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, x - 26, y + 20, EMBSM_LEFT));
            break;
        case 3:
            device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, x - 39, y + 30, EMBSM_LEFT));
            device->postEventFromUser(mouseEvent(EMIE_LMOUSE_LEFT_UP, x - 39, y + 30, 0));
            break;
        case 4:
            copy = *editor->getSetupWorkingCopy();
            click(ui().cancel);
            break;
        }
    });
    const double band = (b - t) / H;
    EXPECT_NEAR(convertStringTo<double>(copy.get("P1", "ViewPortSX")), 0.5 - 39.0 / W, 1e-5);
    EXPECT_NEAR(convertStringTo<double>(copy.get("P1", "ViewPortTX")), 1.0 - 39.0 / W, 1e-5);
    EXPECT_NEAR(convertStringTo<double>(copy.get("P1", "ViewPortSY")), 30.0 / H / band, 1e-5);
    EXPECT_NEAR(convertStringTo<double>(copy.get("P1", "ViewPortTY")), 1.0 + 30.0 / H / band, 1e-5);
}

TEST_F(PanelSetupWindowTest, ThePointerIsGatedByTheWindowAndItsFocus) {
    useLayout("A0 B0");
    const int W = 1280, H = 720;
    const int x = static_cast<int>(0.65 * (W - 1));
    const int y = static_cast<int>(0.3 * (H - 1));
    const int insideWindow = static_cast<int>(0.3 * W);
    struct Case {
        const char* name;
        int pressX;
        bool focusOnList;
        bool moves;
    } cases[] = {
        {"on the preview", x, false, true},
        {"focus on a direct child", x, true, false},
        {"pointer over the window", insideWindow, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile copy;
        run([&](int frame) {
            if (frame == 1) {
                ui().pagePanels->setSelected(1);
                now += 100;
                device->postEventFromUser(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, c.pressX, y, EMBSM_LEFT));
            } else if (frame == 2) {
                if (c.focusOnList) device->getGUIEnvironment()->setFocus(ui().pagePanels);
                now += 40;
                device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, c.pressX + 20, y, EMBSM_LEFT));
            } else if (frame == 3) {
                copy = *editor->getSetupWorkingCopy();
                click(ui().cancel);
            }
        });
        EXPECT_EQ(copy.get("P1", "ViewPortSX") != "0.5", c.moves);
    }
}

TEST_F(PanelSetupWindowTest, DoubleTapOnTheCentreMaximisesThePanel) {
    useLayout("A0 B0");
    const int W = 1280, H = 720;
    const double t = pm->getPanelBandTop(), b = pm->getPanelBandBottom();
    const int x = static_cast<int>(0.75 * (W - 1));
    const int y = static_cast<int>((t / H + 0.5 * (b - t) / H) * (H - 1));
    IniFile copy;
    run([&](int frame) {
        if (frame == 1) {
            ui().pagePanels->setSelected(1);
            device->postEventFromUser(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, x, y, EMBSM_LEFT));
            device->postEventFromUser(mouseEvent(EMIE_LMOUSE_DOUBLE_CLICK, x, y, EMBSM_LEFT));
        } else if (frame == 2) {
            copy = *editor->getSetupWorkingCopy();
            click(ui().cancel);
        }
    });
    std::ostringstream ty;
    ty.imbue(std::locale::classic());
    ty << (1 - t / H) / ((b - t) / H);
    EXPECT_EQ(copy.get("P1", "ViewPortSX"), "0");
    EXPECT_EQ(copy.get("P1", "ViewPortTX"), "1");
    ASSERT_EQ(t, 0) << "landscape: the band starts at the top";
    EXPECT_EQ(copy.get("P1", "ViewPortSY"), "0");
    EXPECT_EQ(copy.get("P1", "ViewPortTY"), ty.str());
}

TEST_F(PanelSetupWindowTest, HelpWaitsInTheManualAndGivesTheBackKeyBackToCancel) {
    home.write("media/doc/PanelSetup.hti", "How to arrange the panels.");
    useLayout("A0");
    bool manualShown = false;
    gui::IGUIButton* backInManual = nullptr;
    gui::IGUIButton* backAfter = nullptr;
    const bool result = run([&](int frame) {
        if (frame == 1) click(ui().help);
        if (frame == 3) {
            manualShown = pm->getManual().isVisible();
            backInManual = events()->getBackButton();
            SEvent e = keyDownEvent(kKeyBrowserBack);
            e.KeyInput.PressedDown = false;
            device->postEventFromUser(e);  // closes the manual, not the window
        }
        if (frame == 5) {
            backAfter = events()->getBackButton();
            click(ui().cancel);
        }
        if (frame > 50) device->closeDevice();
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(manualShown);
    EXPECT_NE(backInManual, ui().cancel);
    EXPECT_EQ(backAfter, ui().cancel);
    EXPECT_EQ(pm->getManual().text()->getDocument().getCurrentFile(), "PanelSetup.hti");
}
