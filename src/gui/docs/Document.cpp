#include "gui/docs/Document.h"

#include "gui/docs/DocMath.h"
#include "gui/docs/SubParser.h"
#include "gui/draw/FlexibleFont.h"

#include <ICursorControl.h>
#include <IFileSystem.h>
#include <IReadFile.h>
#include <IrrlichtDevice.h>

#include <cmath>
#include <cstdlib>

using namespace irr;

namespace {

// Drops comment lines and the white space outside quotation marks, and the
// unescaped quotation marks themselves: quoting only protects white space.
std::string filterHTI(const char* text, int length) {
    std::string out;
    out.reserve(static_cast<size_t>(length));
    bool lineStart = true, inComment = false, inQuotes = false;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (lineStart && c == '#') {
            inComment = true;
            lineStart = false;
        } else if (inComment) {
            if (c == '\n') inComment = false;
            lineStart = c == '\n';
        } else if (c == '"' && (i == 0 || text[i - 1] != '\\')) {
            inQuotes = !inQuotes;
            lineStart = false;
        } else if (!inQuotes && (c == '\t' || c == '\n' || c == '\r' || c == ' ')) {
            lineStart = c == '\n';
        } else {
            out.push_back(c);
            lineStart = c == '\n';
        }
    }
    return out;
}

// The HTML 4.01 Transitional document type.
const char kPageHead[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\n"
    "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"
    "<link rel=\"stylesheet\" type=\"text/css\" href=\"css/style.css\">\n<title>";
const char kBodyStart[] =
    "</title>\n</head>\n<body style=\"margin-top:1%;margin-left:10%;margin-right:10%;\">\n";
const char kPageEnd[] = "</body>\n</html>";

// The name as the missing page shows it: the characters of page names, any
// other one as "?", so that no name can add markup to the page.
std::string shownName(const std::string& name) {
    constexpr size_t kLongest = 80;
    std::string shown;
    for (char c : name.substr(0, kLongest)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-' || c == '/';
        shown += plain ? c : '?';
    }
    if (name.size() > kLongest) shown += "...";
    return shown.empty() ? "without a name" : shown;
}

}  // namespace

Document::Document(IrrlichtDevice* device, const char* text, int length, const char* /*workingDir*/)
    : device(device) {
    init();
    setHTI(text, length);
}

Document::Document(IrrlichtDevice* device, const std::string& fileName, const char* workingDir) : device(device) {
    init();
    gotoFile(fileName, workingDir, true);
}

Document::~Document() = default;

void Document::init() {
    root.reset();
    zoom = 0;
    scroll = 0.0f;
    pendingTarget.clear();
    pendingTargetSet = false;
    buttonDown = false;
    pressSinceFrame = false;
    clickState = 0;
    dragState = 0;
    contentHeight = 1.0;
    viewHeight = 1.0;
    workingDir = "./";
    layoutStyle.scale = -1.0f;
    layoutWidth = -1;
    subParsers.clear();
    subParsers.push_back(std::make_unique<TextParser>(this, 0));
    subParsers.push_back(std::make_unique<HeadParser>(this, 0));
    subParsers.push_back(std::make_unique<LinkParser>(this, 0));
    subParsers.push_back(std::make_unique<DivideParser>(this, 0));
    subParsers.push_back(std::make_unique<FigureParser>(this, 0));
    subParsers.push_back(std::make_unique<StyleParser>(this, 0));
}

void Document::setHTI(const char* text, int length) {
    layoutWidth = -1;
    root.reset();
    scroll = 0.0f;
    if (!text || length <= 0) return;
    const std::string filtered = filterHTI(text, length);
    SubParserList race = createSubParserList(0);
    for (char c : filtered) {
        root = runSubParser(race, c);
        if (root) break;
    }
    deleteSubParserList(race);
}

bool Document::isSafeRelativeName(const std::string& name) {
    // Generated texts carry outside words into pages: a link or figure must not
    // choose a file outside the folder.
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

io::IReadFile* Document::openPage(const std::string& name) const {
    if (!device || !isSafeRelativeName(name)) return nullptr;
    return device->getFileSystem()->createAndOpenFile((workingDir + name).c_str());
}

void Document::showPage(io::IReadFile* file) {
    scroll = 0.0f;
    dragState = 0;
    const long size = file->getSize();
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    const s32 read = buffer.empty() ? 0 : file->read(&buffer[0], static_cast<u32>(buffer.size()));
    file->drop();
    setHTI(buffer.data(), read > 0 ? read : 0);
}

void Document::gotoFile(const std::string& name, const char* newWorkingDir, bool withHistory) {
    if (withHistory && name == currentFile) return;
    if (newWorkingDir) {
        // An empty folder would make page names absolute: it means the current directory.
        workingDir = *newWorkingDir ? newWorkingDir : "./";
        if (workingDir.back() != '/') workingDir += '/';
    }
    pendingTargetSet = false;
    layoutWidth = -1;
    io::IReadFile* file = openPage(name);
    if (withHistory) {
        forwardHistory.clear();
        if (!currentFile.empty()) backHistory.push_back(currentFile);
        currentFile = name;
    }
    // The page that was shown must not stand in for the one asked for: the
    // pilot would read it as the help of the window that opened the manual.
    if (file) {
        showPage(file);
    } else {
        showMissingPage(name);
    }
}

std::string Document::missingPageHTI(const std::string& name) {
    return "\\R\\H\\T\"Page not found\"\\n\\n\\\\T\"This manual has no page " + shownName(name) +
           ". The window that opened it asked for a page that is missing from this installation.\"\\n\\"
           "\\L\"index.hti\"\\\\T\"Go to the index\"\\n\\n\\n";
}

void Document::showMissingPage(const std::string& name) {
    dragState = 0;
    const std::string text = missingPageHTI(name);
    setHTI(text.data(), static_cast<int>(text.size()));
}

void Document::gotoOnNextRender(const std::string& target) {
    pendingTarget = target;
    pendingTargetSet = true;
    clickState = 0;
}

void Document::stepHistory(std::vector<std::string>& from, std::vector<std::string>& to) {
    if (from.empty()) return;
    pendingTargetSet = false;
    layoutWidth = -1;
    // The histories and the name change only once the page has opened, so a
    // failed step leaves the shown page under its own name.
    io::IReadFile* file = openPage(from.back());
    if (!file) return;
    to.push_back(currentFile);
    currentFile = from.back();
    from.pop_back();
    showPage(file);
}

void Document::Backwards() { stepHistory(backHistory, forwardHistory); }

void Document::Forwards() { stepHistory(forwardHistory, backHistory); }

void Document::processEvent(const SEvent& event) {
    if (event.EventType != EET_MOUSE_INPUT_EVENT) return;
    const SEvent::SMouseInput& m = event.MouseInput;
    buttonDown = (m.ButtonStates & EMBSM_LEFT) != 0;
    if (m.Event == EMIE_LMOUSE_PRESSED_DOWN) {
        pressSinceFrame = true;
        dragState = 1;
        pressPosition = core::position2di(m.X, m.Y);
        scrollAtPress = scroll;
    } else if (m.Event == EMIE_LMOUSE_LEFT_UP) {
        dragState = 0;
    } else if (m.Event == EMIE_MOUSE_MOVED && dragState > 0) {
        const int dy = pressPosition.Y - m.Y;
        scroll = static_cast<float>(dy / contentHeight + scrollAtPress);
        const float limit = static_cast<float>((contentHeight - viewHeight) / contentHeight);
        if (scroll > limit) scroll = limit;
        if (scroll < 0.0f) scroll = 0.0f;
        if (std::abs(dy) > 0.05 * viewHeight) {
            dragState = 2;
            pressSinceFrame = false;  // a quick drag is no tap either
        }
    }
}

void Document::stepClickState() {
    // A press released before this frame still counts as down once: pressed
    // now, released in the next frame.
    const bool down = buttonDown || pressSinceFrame;
    pressSinceFrame = false;
    switch (clickState) {
        case 0: if (down) clickState = 1; break;
        case 1: clickState = down ? 2 : 3; break;
        case 2: if (!down) clickState = 3; break;
        case 3: clickState = down ? 1 : 0; break;
        default: break;
    }
    // A drag never ends in a click.
    if (dragState == 2) clickState = 0;
}

void Document::render(const Style* style, const core::rect<s32>& r) {
    stepClickState();
    if (pendingTargetSet) {
        // Cleared first: a link to the page already shown opens nothing and
        // must not stay pending.
        pendingTargetSet = false;
        gotoFile(pendingTarget, nullptr, true);
    }
    if (!root || !style) return;
    Style effective = *style;
    if (effective.font) effective.scale = effective.font->getDefaultScale().X * std::pow(1.1f, static_cast<float>(zoom));
    const int width = r.LowerRightCorner.X - r.UpperLeftCorner.X;
    if (!(effective == layoutStyle) || width != layoutWidth) {
        layoutRect = root->calcRelativeViewPort(&effective, width);
        layoutStyle = effective;
        layoutWidth = width;
        ++layoutCount;
    }
    const int h = layoutRect.LowerRightCorner.Y - layoutRect.UpperLeftCorner.Y;
    const float top = static_cast<float>(r.UpperLeftCorner.Y) - scroll * static_cast<float>(h);
    const core::rect<s32> placement(r.UpperLeftCorner.X, truncToInt(top), r.LowerRightCorner.X,
                                    truncToInt(top + static_cast<float>(h)));
    core::position2di cursor(0, 0);
    if (device && device->getCursorControl()) cursor = device->getCursorControl()->getPosition();
    root->render(placement, r, clickState, cursor);
    contentHeight = std::abs(h) < 0.5 ? 1.0 : h;
    const int view = r.LowerRightCorner.Y - r.UpperLeftCorner.Y;
    viewHeight = std::abs(view) < 0.5 ? 1.0 : view;
}

void Document::print() const {
    if (root) root->print(0);
}

std::string Document::toHTML(const std::string& title) const {
    std::string page = kPageHead;
    page += title;
    page += kBodyStart;
    if (root) page += root->toHTML();
    page += kPageEnd;
    return page;
}

Document::SubParserList Document::createSubParserList(int depth) const {
    SubParserList list;
    if (depth > kMaxNesting) return list;  // never yields: too deep fails like malformed text
    for (const auto& prototype : subParsers) list.push_back(prototype->createAtDepth(depth));
    return list;
}

std::unique_ptr<IDocElement> Document::runSubParser(SubParserList& list, char c) const {
    for (auto& parser : list) {
        if (parser->acceptChar(c) == ISubParser::COMPLETE) return parser->getDocElement();
    }
    return nullptr;
}

void Document::deleteSubParserList(SubParserList& list) const { list.clear(); }
