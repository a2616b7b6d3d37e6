#include "gui/docs/AMLParseCallback.h"

#include "gui/docs/AMLGUIElement.h"
#include "gui/docs/DocMath.h"
#include "gui/docs/UncachedTexture.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/font.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "util/utf8.h"

#include <IGUIEnvironment.h>
#include <IGUISkin.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

using namespace irr;

namespace {

const std::string& attribute(XMLTag* tag, const char* name) {
    static const std::string none;
    const auto it = tag->attributes.find(name);
    return it == tag->attributes.end() ? none : it->second;
}

bool isAuto(const std::string& text) { return text.empty() || text == "auto"; }

// a / b, 0 for an empty divisor: a page may give a container no length at all.
f32 share(f32 a, f32 b) { return b == 0.0f ? 0.0f : a / b; }

}  // namespace

AMLParseCallback::AMLParseCallback(AMLGUIElement* owner, const AggregationEntry& root) : owner(owner) {
    stack.push_back(root);
}

AMLParseCallback::~AMLParseCallback() = default;

f32 AMLParseCallback::getF32Value(const std::string& text, f32 defaultValue) {
    if (isAuto(text)) return defaultValue;
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return std::clamp(readHTIFloat(text.substr(i)), -kLargestNumber, kLargestNumber);
}

f32 AMLParseCallback::getRatioValue(const std::string& text) {
    const f32 ratio = getF32Value(text, 1.0f);
    const f32 smallest = 1.0f / kLargestNumber;
    return std::fabs(ratio) >= smallest ? ratio : std::copysign(smallest, ratio);
}

video::SColor AMLParseCallback::getColorValue(const std::string& text, video::SColor color) {
    if (text.empty()) return color;
    std::string compact;
    for (char c : text)
        if (c != ' ' && c != '\t') compact += c;
    size_t from = 0;
    for (int index = 0;; ++index) {
        const size_t comma = compact.find(',', from);
        std::istringstream in(compact.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        int value = 0;
        in >> value;  // stream rules: no number reads 0, out of range the nearest end
        const u32 byte = static_cast<u32>(value) & 0xFFu;
        switch (index) {
        case 0: color.setRed(byte); break;
        case 1: color.setGreen(byte); break;
        case 2: color.setBlue(byte); break;
        default: color.setAlpha(byte); break;
        }
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return color;
}

void AMLParseCallback::addElementIdIfAvail(IAggregatableGUIElement* widget, XMLTag* tag) {
    const auto it = tag->attributes.find("id");
    if (it == tag->attributes.end()) return;
    if (!owner->elementsById.emplace(it->second, widget).second)
        std::fprintf(stderr, "Error: Duplicate id: %s\n", it->second.c_str());
}

void AMLParseCallback::fail(const std::wstring& message) {
    ok = false;
    error = message;
}

bool AMLParseCallback::callFunction(const std::string& name, XMLTag* tag) {
    const auto it = owner->functions.find(name);
    if (it == owner->functions.end()) {
        std::fprintf(stderr, "Error: Function %s not found.\n", name.c_str());
        return true;
    }
    return it->second(owner, tag);
}

void AMLParseCallback::OnOpenTag(XMLParser* parser) {
    open.push_back({false});
    XMLTag* tag = parser->getCurrentDOM();
    if (skipDepth > 0) {
        ++skipDepth;
        return;
    }
    if (!ok || !languageActive || !tag) return;
    if (tag->attributes.count("enable-if") && !callFunction(attribute(tag, "enable-if"), tag)) {
        skipDepth = 1;
        return;
    }
    const std::string& name = tag->name;
    gui::IGUIEnvironment* env = owner->Environment;
    if (name == "aggregate" || name == "link") {
        openContainer(tag, name == "link");
    } else if (name == "img") {
        video::ITexture* texture =
            loadUncachedTexture(owner->device, owner->workingFolder + attribute(tag, "src"));
        if (!texture) {
            fail(L"Image could not be loaded, please check the src attribute.");
            return;
        }
        owner->pageTextures.insert(texture);
        addLeaf(new BeautifulGUIImage(owner->drawer, texture, env, getF32Value(attribute(tag, "space"), 1.0f), true,
                                      -1, getColorValue(attribute(tag, "color"), video::SColor(255, 255, 255, 255)),
                                      nullptr, nullptr, core::rect<s32>(0, 0, 0, 0)),
                tag);
    } else if (name == "empty") {
        const f32 space = getF32Value(attribute(tag, "space"), 1.0f);
        const f32 ratio = getRatioValue(attribute(tag, "aspectRatio"));
        addLeaf(new EmptyGUIElement(env, space, ratio, space, ratio, !attribute(tag, "aspectRatio").empty(), false,
                                    -1, nullptr, nullptr, core::rect<s32>(0, 0, 0, 0)),
                tag);
    } else if (name == "scrollbar") {
        ScrollBar* bar = new ScrollBar(env, getF32Value(attribute(tag, "space"), 0.1f),
                                       attribute(tag, "align") == "horizontal", owner->scrollBarId, nullptr, nullptr,
                                       core::rect<s32>(0, 0, 0, 0));
        const std::string& scrollId = attribute(tag, "scrollId");
        if (!scrollId.empty()) owner->scrollLinks[scrollId].bar = bar;
        addLeaf(bar, tag);
    } else if (name == "lang") {
        languageActive = attribute(tag, "label") == owner->languageLabel;
        translationMatched = translationMatched || languageActive;
    } else if (name == "translation") {
        translationMatched = false;
    } else if (name == "defaultLang") {
        languageActive = !translationMatched;
    } else if (name == "set") {
        for (const auto& [key, value] : tag->attributes) owner->variables[key] = value;
    } else if (name == "execute") {
        callFunction(attribute(tag, "function"), tag);
    } else if (name != "text" && name != "span") {
        fail(L"Unknown opening tag: " + convertUtf8ToWString(name));
    }
}

void AMLParseCallback::openContainer(XMLTag* tag, bool link) {
    if (stack.size() > kMaxNesting) {
        fail(L"Too deeply nested: more than " + std::to_wstring(kMaxNesting) + L" open containers.");
        return;
    }
    const AggregationEntry& parent = top();
    const std::string& spaceText = attribute(tag, "space");
    const bool byChildren = spaceText == "child";
    const f32 space = byChildren ? 1.0f : getF32Value(spaceText, 1.0f);
    const bool keepAspect = !attribute(tag, "aspectRatio").empty();
    const f32 ratio = getRatioValue(attribute(tag, "aspectRatio"));
    const bool horizontal = attribute(tag, "align") == "horizontal";
    const std::string& scrollText = attribute(tag, "scrollable");
    const bool scrollable = scrollText == "yes" ? true : scrollText == "no" ? false : !link;
    if (byChildren && horizontal == parent.horizontal) {
        fail(L"Previous aggregation has same alignment as current aggregation.\nThis is not possible in combination "
             L"with automatically using the children's size for the current aggregation size.");
        return;
    }
    gui::IGUIEnvironment* env = owner->Environment;
    AggregateGUIElement* container = nullptr;
    if (link) {
        container = new BeautifulGUIButton(env, space, ratio, keepAspect, horizontal, scrollable, {}, {}, owner->linkId,
                                           nullptr, nullptr, core::rect<s32>(0, 0, 0, 0));
        owner->linkParams[container] = {attribute(tag, "href"), attribute(tag, "action")};
    } else {
        container = new AggregateGUIElement(env, space, ratio, 1.0f, 1.0f, keepAspect, horizontal, scrollable, {}, {},
                                            false, owner->aggregationId, nullptr, nullptr, core::rect<s32>(0, 0, 0, 0));
    }
    addElementIdIfAvail(container, tag);
    parent.element->addSubElement(container);
    container->drop();

    AggregationEntry entry;
    entry.element = container;
    entry.horizontal = horizontal;
    entry.width = parent.horizontal ? space * parent.width : parent.width;
    entry.height = parent.horizontal ? parent.height : space * parent.height;
    entry.sizedByChildren = byChildren;
    stack.push_back(entry);
    open.back().pushed = true;

    const std::string& scrollId = attribute(tag, "scrollId");
    if (!scrollId.empty()) owner->scrollLinks[scrollId].scrollable = container;
}

void AMLParseCallback::addLeaf(IAggregatableGUIElement* widget, XMLTag* tag) {
    AggregationEntry& parent = top();
    const f32 along = parent.horizontal ? parent.width : parent.height;
    const f32 cross = widget->getOtherSpaceForAspectRatio(parent.horizontal, along, 0.0f);
    parent.largestCrossLength = std::max(parent.largestCrossLength, cross);
    parent.usedLength += widget->getThisSpace(along);
    parent.element->addSubElement(widget);
    widget->drop();
    addElementIdIfAvail(widget, tag);
}

void AMLParseCallback::OnCloseTag(XMLParser* parser) {
    XMLTag* tag = parser->getCurrentDOM();
    if (!tag) {
        // An end tag with nothing open: no element of the page to close.
        if (ok) fail(L"Unknown/invalid closing tag: " + convertUtf8ToWString(parser->getToken()));
        return;
    }
    const bool pushed = !open.empty() && open.back().pushed;
    if (!open.empty()) open.pop_back();
    if (skipDepth > 0) {
        --skipDepth;
        return;
    }
    if (!ok) return;
    const std::string& name = tag->name;
    if (!languageActive) {
        if (name == "lang" || name == "defaultLang") languageActive = true;
        return;
    }
    if (name == "aggregate" || name == "link") {
        // Only an entry this element pushed: one opened in an ignored
        // language block pushed none, and the root is never closed.
        if (pushed && stack.size() > 1) closeContainer();
    } else if (name == "text") {
        buildText(tag);
    } else if (name == "translation") {
        translationMatched = false;
    } else if (name != "img" && name != "empty" && name != "scrollbar" && name != "lang" && name != "defaultLang" &&
               name != "set" && name != "execute" && name != "span") {
        fail(L"Unknown/invalid closing tag: " + convertUtf8ToWString(name));
    }
}

void AMLParseCallback::closeContainer() {
    const AggregationEntry closed = stack.back();
    stack.pop_back();
    AggregationEntry& parent = top();
    if (closed.sizedByChildren) {
        const f32 space = share(closed.largestCrossLength, parent.horizontal ? parent.width : parent.height);
        closed.element->setRecommendedSpace(space);
        closed.element->setRecommendedActiveSpace(space);
    }
    parent.largestCrossLength = std::max(parent.largestCrossLength, closed.usedLength);
    parent.usedLength += closed.largestCrossLength;
}

void AMLParseCallback::buildText(XMLTag* tag) {
    AggregationEntry& parent = top();
    gui::IGUIEnvironment* env = owner->Environment;
    gui::IGUIFont* font = env->getSkin() ? env->getSkin()->getFont() : nullptr;
    // Only the toolkit's font scales; another font is measured at its own size.
    FlexibleFont* flexible = dynamic_cast<FlexibleFont*>(font);
    const core::vector2d<f32> defaultScale = flexible ? flexible->getDefaultScale() : core::vector2d<f32>(1.0f, 1.0f);

    f32 textScale = owner->zoom;
    const std::string& scaleText = attribute(tag, "scale");
    if (!isAuto(scaleText)) textScale *= getF32Value(scaleText, 1.0f);
    if (flexible) flexible->setDefaultScale(defaultScale * textScale);

    std::wstring text = convertUtf8ToWString(tag->text.str());
    const std::string& spaceText = attribute(tag, "space");
    const bool spaceGiven = !isAuto(spaceText);
    f32 space = spaceGiven ? getF32Value(spaceText, 1.0f) : 0.0f;
    f32 wrapWidth = 0.0f;
    bool wrap = true;
    if (!parent.horizontal)
        wrapWidth = parent.width;
    else if (spaceGiven)
        wrapWidth = space * parent.width;
    else
        wrap = false;
    if (wrap) text = makeWordWrappedText(text, static_cast<u32>(truncToInt(wrapWidth)), font, true, true);
    const core::dimension2d<u32> size = font ? font->getDimension(text.c_str()) : core::dimension2d<u32>(0, 0);
    const f32 w = static_cast<f32>(size.Width), h = static_cast<f32>(size.Height);
    if (!spaceGiven) space = parent.horizontal ? share(w, parent.width) : share(h, parent.height);

    BeautifulGUIText* widget = new BeautifulGUIText(
        text.c_str(), getColorValue(attribute(tag, "color"), owner->getDefaultTextColor()),
        getF32Value(attribute(tag, "italic"), 0.0f), nullptr, attribute(tag, "hcenter") == "yes",
        attribute(tag, "vcenter") == "yes", env, space, -1, textScale, nullptr, nullptr, core::rect<s32>(0, 0, 0, 0));

    const f32 cross = parent.horizontal ? h : (wrapWidth > 0.0f ? wrapWidth : w);
    const f32 along = space * (parent.horizontal ? parent.width : parent.height);
    parent.largestCrossLength = std::max(parent.largestCrossLength, cross);
    parent.usedLength += along;
    parent.element->addSubElement(widget);
    widget->drop();
    if (flexible) flexible->setDefaultScale(defaultScale);
    addElementIdIfAvail(widget, tag);
}

void AMLParseCallback::OnFinishFile(XMLParser*) {
    for (auto& [id, link] : owner->scrollLinks)
        if (link.bar && link.scrollable) link.bar->linkToScrollable(link.scrollable);
}
