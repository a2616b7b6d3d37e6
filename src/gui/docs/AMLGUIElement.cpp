#include "gui/docs/AMLGUIElement.h"

#include "gui/docs/AMLParseCallback.h"
#include "gui/draw/font.h"
#include "gui/widgets/AggregatableGUIElementAdapter.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/ICommonAppContext.h"
#include "util/StringHelpers.h"
#include "util/utf8.h"

#include <IFileSystem.h>
#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <IReadFile.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace irr;

const AMLGUIElement::NavButtons AMLGUIElement::defaultNavButtons = {L"<", -1, L">", -1, L"1", -1, L"-", -1,
                                                                    L"+", -1, 0.05f, -1.0f};

namespace {

const core::rect<s32> kNoRect(0, 0, 0, 0);

// Up to and including the last separator, "./" without one.
std::string folderOf(const std::string& path) {
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? "./" : path.substr(0, at + 1);
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

AMLGUIElement::AMLGUIElement(ICommonAppContext* context, f32 space, f32 aspectRatio, bool keepAspect, s32 id,
                             s32 aggregationId, s32 scrollBarId, const std::string& workingFolder,
                             const std::string& languageLabel, const NavButtons* navigation,
                             gui::IGUIElement* parent, const core::rect<s32>& rectangle, s32 linkId,
                             const video::SColor* color)
    : AggregateGUIElement(context->getIrrlichtDevice()->getGUIEnvironment(), space, aspectRatio, space, aspectRatio,
                          keepAspect, false, false, {}, {}, false, id, nullptr, parent, rectangle),
      context(context),
      device(context->getIrrlichtDevice()),
      drawer(context->getDrawer()),
      languageLabel(languageLabel),
      aggregationId(aggregationId),
      scrollBarId(scrollBarId),
      linkId(linkId),
      workingFolder(appendMissingPathDelimeter(workingFolder)),
      textColor(color ? *color : video::SColor(0)),
      textColorGiven(color != nullptr) {
    setName("AMLGUIElement");
    if (navigation) {
        barSpace = navigation->barSpace;
        const s32 barId = navigation->barId != -1.0f ? static_cast<s32>(navigation->barId) : id;
        navigationBar = new AggregateGUIElement(Environment, barSpace, 1.0f, barSpace, 1.0f, false, true, false, {}, {},
                                                false, barId, nullptr, nullptr, kNoRect);
        const std::pair<const std::wstring*, int> entries[5] = {
            {&navigation->backLabel, navigation->backId},
            {&navigation->forwardLabel, navigation->forwardId},
            {&navigation->resetZoomLabel, navigation->resetZoomId},
            {&navigation->zoomOutLabel, navigation->zoomOutId},
            {&navigation->zoomInLabel, navigation->zoomInId}};
        bool first = true;
        for (int i = 0; i < 5; ++i) {
            if (entries[i].first->empty()) continue;
            if (!first) {
                auto* gap = new EmptyGUIElement(Environment, 0.25f, 1.0f, 0.25f, 1.0f, false, false, -1, nullptr,
                                                nullptr, kNoRect);
                navigationBar->addSubElement(gap);
                gap->drop();
            }
            first = false;
            navButtons[i] = Environment->addButton(kNoRect, nullptr, entries[i].second, entries[i].first->c_str());
            auto* adapter = new AggregatableGUIElementAdapter(Environment, 1.0f, 1.0f, false, navButtons[i], false, 0,
                                                              nullptr, nullptr, kNoRect);
            navigationBar->addSubElement(adapter);
            adapter->drop();
        }
        addSubElement(navigationBar);
        navigationBar->drop();
        navigationBar->setVisible(false);
    }
    fixedChildCount = getSubElementCount();
    auto* spacer = new EmptyGUIElement(Environment, 1.0f - barSpace, 1.0f, 1.0f - barSpace, 1.0f, false, false, -1,
                                       nullptr, nullptr, kNoRect);
    addSubElement(spacer);
    spacer->drop();
}

AMLGUIElement::~AMLGUIElement() {
    releaseRetiredContent();
    freePageTextures();
}

video::SColor AMLGUIElement::getDefaultTextColor() const {
    if (textColorGiven) return textColor;
    gui::IGUISkin* skin = Environment->getSkin();
    return skin ? skin->getColor(gui::EGDC_BUTTON_TEXT) : video::SColor(255, 0, 0, 0);
}

std::string AMLGUIElement::getVariable(const std::string& name) const {
    const auto it = variables.find(name);
    return it == variables.end() ? std::string() : it->second;
}

gui::IGUIElement* AMLGUIElement::getElementById(const std::string& id) const {
    const auto it = elementsById.find(id);
    return it == elementsById.end() ? nullptr : it->second;
}

IAggregatableGUIElement* AMLGUIElement::getContent() const {
    return fixedChildCount < getSubElementCount() ? getSubElement(fixedChildCount) : nullptr;
}

const AMLGUIElement::ButtonParams* AMLGUIElement::getLinkParams(gui::IGUIElement* link) const {
    const auto it = linkParams.find(link);
    return it == linkParams.end() ? nullptr : &it->second;
}

void AMLGUIElement::clear() {
    elementsById.clear();
    linkParams.clear();
    scrollLinks.clear();
    if (fixedChildCount >= getSubElementCount()) return;
    // Kept alive until the next draw: this may run inside the handling of a
    // click on a widget of the content.
    IAggregatableGUIElement* content = getSubElement(fixedChildCount);
    content->grab();
    retiredContent.push_back(content);
    removeSubElement(fixedChildCount);
}

void AMLGUIElement::releaseRetiredContent() {
    std::vector<gui::IGUIElement*> retired;
    retired.swap(retiredContent);
    for (gui::IGUIElement* e : retired) e->drop();
}

void AMLGUIElement::freePageTextures() {
    video::IVideoDriver* driver = device->getVideoDriver();
    for (video::ITexture* t : pageTextures) driver->removeTexture(t);
    pageTextures.clear();
}

core::dimension2d<s32> AMLGUIElement::contentSize() const {
    const IAggregatableGUIElement* content = getContent();
    return content ? core::dimension2d<s32>(content->getAbsolutePosition().getWidth(),
                                            content->getAbsolutePosition().getHeight())
                   : core::dimension2d<s32>(0, 0);
}

void AMLGUIElement::showError(const std::wstring& message) {
    gui::IGUISkin* skin = Environment->getSkin();
    const std::wstring wrapped = makeWordWrappedText(message, static_cast<u32>(std::max(0, contentSize().Width)),
                                                     skin ? skin->getFont() : nullptr, true, true);
    showText(wrapped);
}

void AMLGUIElement::showText(const std::wstring& text) {
    clear();
    auto* widget = new BeautifulGUIText(text.c_str(), getDefaultTextColor(), 0.0f, nullptr, true, true, Environment,
                                        1.0f - barSpace, -1, 1.0f, nullptr, nullptr, kNoRect);
    addSubElement(widget);
    widget->drop();
}

bool AMLGUIElement::parseAndCreateGUI() {
    clear();
    // The pictures of the page before: this build loads its own.
    freePageTextures();
    auto* root = new AggregateGUIElement(Environment, 1.0f - barSpace, 1.0f, 1.0f, 1.0f, false, false, false, {}, {},
                                         false, aggregationId, nullptr, nullptr, kNoRect);
    addSubElement(root);
    root->drop();
    updateAbsolutePosition();

    AggregationEntry rootEntry;
    rootEntry.element = root;
    rootEntry.width = static_cast<f32>(root->getAbsolutePosition().getWidth());
    rootEntry.height = static_cast<f32>(root->getAbsolutePosition().getHeight());
    AMLParseCallback builder(this, rootEntry);
    bool ok = true;
    {
        XMLParser parser(&builder);
        int line = 1;
        for (char c : code) {
            if (c == '\n') ++line;
            parser.parse(c);
            if (!builder.isOk()) break;
        }
        ok = builder.isOk();
        if (!ok) {
            const std::wstring message = builder.getError() + L"\nIn line: " + std::to_wstring(line);
            std::fprintf(stderr, "Error: %s\n", convertWStringToUtf8String(message).c_str());
            // The root's width before it goes: the error text is wrapped to it.
            showError(message);
        }
    }
    if (ok) {
        for (auto& [id, link] : scrollLinks)
            if (link.bar && link.scrollable) link.bar->linkToScrollable(link.scrollable);
    }
    updateAbsolutePosition();
    return ok;
}

void AMLGUIElement::showNavigationBar() {
    if (navigationBar) navigationBar->setVisible(true);
}

bool AMLGUIElement::setCode(const std::string& newCode, bool keep) {
    showNavigationBar();
    Environment->setFocus(nullptr);
    code = newCode;
    keepFlag = keep;
    contentGiven = true;
    return parseAndCreateGUI();
}

bool AMLGUIElement::setCodeFromFile(const std::string& path, bool keep, bool takeFolder) {
    Environment->setFocus(nullptr);
    freePageTextures();
    io::IReadFile* file = device->getFileSystem()->createAndOpenFile(path.c_str());
    if (!file) {
        showText(convertUtf8ToWString("File could not be opened: " + path));
        return false;
    }
    if (takeFolder) workingFolder = folderOf(path);
    std::string text(static_cast<size_t>(std::max<long>(0, file->getSize())), '\0');
    const s32 read = file->read(text.data(), static_cast<u32>(text.size()));
    text.resize(static_cast<size_t>(std::max<s32>(0, read)));
    file->drop();
    text.resize(std::strlen(text.c_str()));  // up to the first zero byte
    return setCode(text, keep);
}

void AMLGUIElement::gotoFile(const std::string& path) {
    if (!currentFile.empty()) backHistory.push_back(currentFile);
    currentFile = path;
    forwardHistory.clear();
    setCodeFromFile(currentFile, true, true);
}

void AMLGUIElement::goBack() { stepHistory(backHistory, forwardHistory); }

void AMLGUIElement::goForward() { stepHistory(forwardHistory, backHistory); }

void AMLGUIElement::stepHistory(std::vector<std::string>& from, std::vector<std::string>& to) {
    if (from.empty()) return;
    if (!currentFile.empty()) to.push_back(currentFile);
    currentFile = from.back();
    from.pop_back();
    setCodeFromFile(currentFile, true, true);
}

bool AMLGUIElement::setLanguage(const std::string& label) {
    languageLabel = label;
    return parseAndCreateGUI();
}

void AMLGUIElement::changeZoom(f32 factor) {
    zoom = factor;
    std::vector<std::pair<std::string, f32>> positions;
    for (const auto& [id, link] : scrollLinks)
        if (link.bar) positions.emplace_back(id, link.bar->getPos());
    parseAndCreateGUI();
    for (const auto& [id, pos] : positions) {
        const auto it = scrollLinks.find(id);
        if (it != scrollLinks.end() && it->second.bar) it->second.bar->setPos(pos, true);
    }
}

bool AMLGUIElement::OnEvent(const SEvent& event) {
    if (event.EventType != EET_GUI_EVENT || event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED)
        return AggregateGUIElement::OnEvent(event);
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    const auto it = linkParams.find(caller);
    if (it != linkParams.end()) {
        const ButtonParams params = it->second;  // the rebuild below forgets the page's links
        if (!params.action.empty() && actionCallback) actionCallback->OnAction(params.action);
        if (params.href.empty()) return AggregateGUIElement::OnEvent(event);
        if (startsWith(params.href, "http:") || startsWith(params.href, "https:")) {
            context->gotoURL(params.href);
            return AggregateGUIElement::OnEvent(event);
        }
        gotoFile(params.href[0] == '/' ? params.href : workingFolder + params.href);
        return true;
    }
    if (caller && caller == navButtons[0]) goBack();
    else if (caller && caller == navButtons[1]) goForward();
    else if (caller && caller == navButtons[2]) changeZoom(1.0f);
    else if (caller && caller == navButtons[3]) changeZoom(zoom / 1.1f);
    else if (caller && caller == navButtons[4]) changeZoom(1.1f * zoom);
    return AggregateGUIElement::OnEvent(event);
}

void AMLGUIElement::draw() {
    releaseRetiredContent();
    AggregateGUIElement::draw();
}
