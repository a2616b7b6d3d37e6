// The widget that shows one AML page: an optional bar of navigation buttons
// over a content slot that holds the page's widget tree (built by
// AMLParseCallback), or the text of what went wrong. It loads pages from files
// with a back and forward history, zooms the page's texts, follows link clicks
// (web addresses to the desktop browser, AML files in the view itself) and keeps
// what pages use: widgets by id, variables and named functions.
#pragma once

#include "gui/widgets/AggregateGUIElement.h"

#include <SColor.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class Drawer2D;
class ICommonAppContext;
class XMLTag;
namespace irr { class IrrlichtDevice; namespace gui { class IGUIButton; } namespace video { class ITexture; } }

// Receives the "action" text of a clicked link. Not owned by the view.
class IAMLActionCallback {
public:
    virtual ~IAMLActionCallback() = default;
    virtual void OnAction(const std::string& action) = 0;
};

class AMLGUIElement : public AggregateGUIElement {
public:
    // The navigation bar: a button is made only for a non-empty label.
    struct NavButtons {
        std::wstring backLabel;
        int backId;
        std::wstring forwardLabel;
        int forwardId;
        std::wstring resetZoomLabel;
        int resetZoomId;
        std::wstring zoomOutLabel;
        int zoomOutId;
        std::wstring zoomInLabel;
        int zoomInId;
        float barSpace;  // share of the view's height
        float barId;     // -1: the view's own id
    };
    static const NavButtons defaultNavButtons;

    struct ButtonParams {
        std::string href;
        std::string action;
    };

    struct ScrollLink {
        IScrollable* scrollable = nullptr;
        ScrollBar* bar = nullptr;
    };

    using Function = std::function<bool(AMLGUIElement*, XMLTag*)>;

    // navigation and textColor may be null; the view copies them.
    AMLGUIElement(ICommonAppContext* context, irr::f32 space, irr::f32 aspectRatio, bool keepAspect, irr::s32 id,
                  irr::s32 aggregationId, irr::s32 scrollBarId, const std::string& workingFolder,
                  const std::string& languageLabel, const NavButtons* navigation, irr::gui::IGUIElement* parent,
                  const irr::core::rect<irr::s32>& rectangle, irr::s32 linkId, const irr::video::SColor* textColor);
    ~AMLGUIElement() override;

    bool setCode(const std::string& code, bool keep);
    bool setCodeFromFile(const std::string& path, bool keep, bool takeFolder);
    void gotoFile(const std::string& path);
    void goBack();
    void goForward();
    void changeZoom(irr::f32 factor);
    bool setLanguage(const std::string& label);
    bool parseAndCreateGUI();
    void clear();

    bool OnEvent(const irr::SEvent& event) override;
    void draw() override;

    irr::video::SColor getDefaultTextColor() const;
    bool hasDefaultTextColor() const { return textColorGiven; }
    bool hasContent() const { return contentGiven; }
    void setActionCallback(IAMLActionCallback* callback) { actionCallback = callback; }
    std::string getVariable(const std::string& name) const;
    void setVariable(const std::string& name, const std::string& value) { variables[name] = value; }
    irr::gui::IGUIElement* getElementById(const std::string& id) const;
    void addFunction(const std::string& name, const Function& function) { functions[name] = function; }

    // What tests and the box read.
    const std::string& getLanguageLabel() const { return languageLabel; }
    const std::string& getCode() const { return code; }
    const std::string& getCurrentFile() const { return currentFile; }
    const std::string& getWorkingFolder() const { return workingFolder; }
    const std::vector<std::string>& getBackHistory() const { return backHistory; }
    const std::vector<std::string>& getForwardHistory() const { return forwardHistory; }
    irr::f32 getZoom() const { return zoom; }
    irr::s32 getLinkId() const { return linkId; }
    // The widget in the content slot: the page's root, an error text or the first spacer.
    IAggregatableGUIElement* getContent() const;
    AggregateGUIElement* getNavigationBar() const { return navigationBar; }
    irr::gui::IGUIButton* getNavButton(int index) const { return navButtons[index]; }  // back .. zoom in
    const std::map<std::string, ScrollLink>& getScrollLinks() const { return scrollLinks; }
    const std::set<irr::video::ITexture*>& getPageTextures() const { return pageTextures; }
    const ButtonParams* getLinkParams(irr::gui::IGUIElement* link) const;
    const std::map<irr::gui::IGUIElement*, ButtonParams>& getLinks() const { return linkParams; }

private:
    friend class AMLParseCallback;

    // The message wrapped to the page's width, as the content.
    void showError(const std::wstring& message);
    // A centred text in the default text colour as the content.
    void showText(const std::wstring& text);
    // Goes to the last page of `from`, keeping the current one in `to`.
    void stepHistory(std::vector<std::string>& from, std::vector<std::string>& to);
    void showNavigationBar();
    void freePageTextures();
    void releaseRetiredContent();
    // The root entry's size: the root's laid-out size in pixels.
    irr::core::dimension2d<irr::s32> contentSize() const;

    ICommonAppContext* context;
    irr::IrrlichtDevice* device;
    Drawer2D* drawer;
    std::string languageLabel;
    std::string code = "<empty />";
    bool keepFlag = false;
    AggregateGUIElement* navigationBar = nullptr;
    irr::gui::IGUIButton* navButtons[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    irr::f32 barSpace = 0.0f;
    std::map<irr::gui::IGUIElement*, ButtonParams> linkParams;
    IAMLActionCallback* actionCallback = nullptr;
    irr::s32 aggregationId;
    irr::s32 scrollBarId;
    irr::s32 linkId;
    irr::u32 fixedChildCount = 0;
    std::string workingFolder;
    std::vector<std::string> backHistory;
    std::vector<std::string> forwardHistory;
    std::string currentFile;
    irr::f32 zoom = 1.0f;
    std::map<std::string, ScrollLink> scrollLinks;
    std::set<irr::video::ITexture*> pageTextures;
    irr::video::SColor textColor;
    bool textColorGiven;
    bool contentGiven = false;
    std::unordered_map<std::string, std::string> variables;
    std::unordered_map<std::string, irr::gui::IGUIElement*> elementsById;
    std::unordered_map<std::string, Function> functions;
    // Contents replaced while an event was being handled (a link loading a page
    // from its own click): held until the next draw, when no handler of theirs
    // can still be running.
    std::vector<irr::gui::IGUIElement*> retiredContent;
};
