// Builds the widget tree of an AML page while the XML parser reads it: one
// builder per build, fed by AMLGUIElement::parseAndCreateGUI. Containers are
// sized in pixels as they open (a fraction of their parent), so the tree is
// complete after one pass; only texts are measured.
#pragma once

#include "util/XMLParser.h"

#include <SColor.h>
#include <irrTypes.h>

#include <string>
#include <vector>

class AMLGUIElement;
class AggregateGUIElement;
class IAggregatableGUIElement;

// One open container of the page.
struct AggregationEntry {
    AggregateGUIElement* element = nullptr;
    bool horizontal = false;
    irr::f32 width = 0.0f;
    irr::f32 height = 0.0f;
    irr::f32 usedLength = 0.0f;          // along the axis, summed over the children
    irr::f32 largestCrossLength = 0.0f;  // across the axis, the largest child
    bool sizedByChildren = false;
};

class AMLParseCallback : public IParsingCallback {
public:
    // Open containers deeper than this stop the build. Pages nest a handful
    // of levels; the toolkit lays a container out recursively, and each level
    // lays out its children twice (setRelativePosition lays out too), so the
    // time doubles with every level.
    static constexpr size_t kMaxNesting = 16;

    AMLParseCallback(AMLGUIElement* owner, const AggregationEntry& root);
    ~AMLParseCallback() override;

    void OnOpenTag(XMLParser* parser) override;
    void OnCloseTag(XMLParser* parser) override;
    void OnFinishFile(XMLParser* parser) override;

    bool isOk() const { return ok; }
    const std::wstring& getError() const { return error; }

    // Numbers beyond this magnitude read as it, and aspect ratios nearer to 0
    // than its inverse read as that: the toolkit turns lengths into ints, and
    // infinite or undefined lengths have no int.
    static constexpr irr::f32 kLargestNumber = 1000.0f;

    // The default for an empty text or "auto", else the leading number (0 without one).
    static irr::f32 getF32Value(const std::string& text, irr::f32 defaultValue);
    // An aspect ratio: as getF32Value with the default 1, kept away from 0.
    static irr::f32 getRatioValue(const std::string& text);
    // Components "r,g,b,a" over the default; see the format's colour rule.
    static irr::video::SColor getColorValue(const std::string& text, irr::video::SColor defaultValue);
    void addElementIdIfAvail(IAggregatableGUIElement* widget, XMLTag* tag);

private:
    // Every element that is open while building: whether it pushed an entry.
    struct OpenElement {
        bool pushed;
    };

    void fail(const std::wstring& message);
    // Calls a registered function; a missing one is reported and counts as true.
    bool callFunction(const std::string& name, XMLTag* tag);
    void openContainer(XMLTag* tag, bool link);
    void closeContainer();
    void addLeaf(IAggregatableGUIElement* widget, XMLTag* tag);
    void buildText(XMLTag* tag);
    AggregationEntry& top() { return stack.back(); }

    AMLGUIElement* owner;
    bool ok = true;
    std::wstring error;
    bool languageActive = true;
    bool translationMatched = false;
    int skipDepth = 0;
    std::vector<AggregationEntry> stack;
    std::vector<OpenElement> open;
};
