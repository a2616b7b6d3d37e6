// The model of one HTI page: reads HTI text or a page file into a tree of
// elements, keeps the page history, zoom and scroll position, caches the layout
// for a style and width, and draws the tree each frame. A link click only records
// its target; the page changes at the start of the next render, so no element is
// destroyed while the tree is being drawn.
#pragma once

#include "gui/docs/IDocElement.h"
#include "gui/docs/Style.h"

#include <IEventReceiver.h>
#include <rect.h>

#include <memory>
#include <string>
#include <vector>

namespace irr {
class IrrlichtDevice;
namespace io { class IReadFile; }
}
class SubParser;

class Document {
public:
    using SubParserList = std::vector<std::unique_ptr<SubParser>>;

    // Races nest once per construct level, and each level is a call level of
    // the parsers; deeper input fails like any malformed text.
    static constexpr int kMaxNesting = 100;

    // From HTI text. The working directory is not used: generated texts name no files.
    Document(irr::IrrlichtDevice* device, const char* text, int length, const char* workingDir);
    // From a page file, with history.
    Document(irr::IrrlichtDevice* device, const std::string& fileName, const char* workingDir);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Replaces the page by HTI text; keeps the page name, histories, zoom and folder.
    void setHTI(const char* text, int length);
    // Loads a page file relative to the working directory (null keeps the current
    // one). A file that cannot be opened, or a name that leaves the folder, is
    // shown as the page "Page not found" under that name (missingPageHTI), with
    // history like any page, so Back returns to the page shown before.
    void gotoFile(const std::string& name, const char* workingDir, bool withHistory);
    // The page shown for a name that opens no page file.
    static std::string missingPageHTI(const std::string& name);
    // Opens the target at the start of the next render.
    void gotoOnNextRender(const std::string& target);
    void Backwards();
    void Forwards();
    // Mouse input: button state, press position, drag scrolling.
    void processEvent(const irr::SEvent& event);
    // One frame into r (screen coordinates).
    void render(const Style* style, const irr::core::rect<irr::s32>& r);
    void print() const;
    std::string toHTML(const std::string& title) const;
    std::string getWorkingDir() const { return workingDir; }

    // The race, used by the parsers. depth: the nesting level of the new race;
    // beyond kMaxNesting the list is empty and never yields.
    SubParserList createSubParserList(int depth) const;
    std::unique_ptr<IDocElement> runSubParser(SubParserList& list, char c) const;
    void deleteSubParserList(SubParserList& list) const;

    irr::IrrlichtDevice* getDevice() const { return device; }
    int getZoom() const { return zoom; }
    void setZoom(int steps) { zoom = steps; }
    float getScroll() const { return scroll; }
    int getClickState() const { return clickState; }
    int getDragState() const { return dragState; }
    const IDocElement* getRoot() const { return root.get(); }
    const std::string& getCurrentFile() const { return currentFile; }
    const std::vector<std::string>& getBackHistory() const { return backHistory; }
    const std::vector<std::string>& getForwardHistory() const { return forwardHistory; }
    bool hasPendingTarget() const { return pendingTargetSet; }
    const std::string& getPendingTarget() const { return pendingTarget; }
    // The cached layout: its width (-1 when invalid), its rectangle, and how many
    // layouts have been made, which shows whether a frame reused the cache.
    int getLayoutWidth() const { return layoutWidth; }
    const irr::core::rect<irr::s32>& getLayoutRect() const { return layoutRect; }
    unsigned getLayoutCount() const { return layoutCount; }

    // Page names and figure files stay inside the working directory: relative,
    // without ".." components.
    static bool isSafeRelativeName(const std::string& name);

private:
    void init();
    // The page file in the working directory, or null when it cannot be opened
    // or its name leaves the folder.
    irr::io::IReadFile* openPage(const std::string& name) const;
    // Replaces the page by the file's text from the top; releases the file.
    void showPage(irr::io::IReadFile* file);
    void showMissingPage(const std::string& name);
    void stepClickState();
    // One history step: on success the name moves from `from` to current.
    void stepHistory(std::vector<std::string>& from, std::vector<std::string>& to);

    irr::IrrlichtDevice* device;
    std::unique_ptr<IDocElement> root;
    SubParserList subParsers;  // prototypes: Text, Head, Link, Divide, Figure, Style
    int zoom = 0;
    float scroll = 0.0f;
    std::string pendingTarget;
    bool pendingTargetSet = false;
    bool buttonDown = false;
    // A left press since the last frame: a quick tap's press and release may
    // both arrive between two frames, and the click must not be lost.
    bool pressSinceFrame = false;
    int clickState = 0;
    std::vector<std::string> backHistory;
    std::string currentFile;
    std::vector<std::string> forwardHistory;
    int dragState = 0;  // 0 none, 1 pressed, 2 dragging
    irr::core::position2di pressPosition;
    float scrollAtPress = 0.0f;
    double contentHeight = 1.0;
    double viewHeight = 1.0;
    Style layoutStyle;
    irr::core::rect<irr::s32> layoutRect;
    int layoutWidth = -1;
    unsigned layoutCount = 0;
    std::string workingDir = "./";
};
