// The three panels of the file browser: places column, navigation bar with the
// new-folder button, and the file table with its sortable header.
#include "gui/forms/IItemSelectIconSource.h"
#include "gui/forms/ItemSelectElement.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "util/Regex.h"
#include "util/utf8.h"

#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>

#include <algorithm>

using namespace irr;

namespace {

const core::rect<s32> kNoPanelArea(0, 0, 0, 0);
const video::SColor kWhite(255, 255, 255, 255);

f32 textWidth(gui::IGUIFont* font, const std::wstring& text) {
    return font ? static_cast<f32>(font->getDimension(text.c_str()).Width) : 0.0f;
}

// Components of a path split at "/" and "\"; an absolute path starts with "/".
std::vector<std::string> pathComponents(const std::string& path) {
    std::vector<std::string> parts(1);
    for (char c : path) {
        if (c == '/' || c == '\\') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    if (parts.size() > 1 && parts[0].empty()) parts[0] = "/";
    parts.erase(std::remove(parts.begin(), parts.end(), std::string()), parts.end());
    return parts;
}

}  // namespace

void ItemSelectElement::createPlacesGUI(const core::rect<s32>& r, s32 m, gui::IGUIElement* p, s32 u) {
    gui::IGUISkin* skin = environment->getSkin();
    gui::IGUIFont* font = skin->getFont(gui::EGDF_DEFAULT);
    const video::SColor color = skin->getColor(gui::EGDC_BUTTON_TEXT);
    const std::wstring& title = phrase(L"ItemSelectElement::PLACES");
    const s32 t = font ? static_cast<s32>(font->getDimension(title.c_str()).Height) : 0;
    auto* header = new BeautifulGUIText(title.c_str(), color, 0.0f, nullptr, true, true, environment, 1.0f, -1, 1.0f,
                                        nullptr, p, core::rect<s32>(r.UpperLeftCorner.X, r.UpperLeftCorner.Y + m,
                                                                    r.LowerRightCorner.X, r.UpperLeftCorner.Y + t + 2 * m));
    header->drop();
    placesList = new AggregateGUIElement(environment, 1.0f, 1.0f, 1.0f, 1.0f, false, false, true, {}, {}, false,
                                         listAggregationID, nullptr, p,
                                         core::rect<s32>(r.UpperLeftCorner.X, r.UpperLeftCorner.Y + t + 3 * m,
                                                         r.LowerRightCorner.X, r.LowerRightCorner.Y));
    placesList->drop();  // p holds it
    const f32 space = 1.5f * static_cast<f32>(u) / static_cast<f32>(r.getHeight());
    for (const IItemOrganizer::Place& place : organizer->getPlaces()) {
        auto* label = new BeautifulGUIText(place.label.c_str(), color, 0.0f, nullptr, true, true, environment, 1.0f,
                                           -1, 1.0f, nullptr, nullptr, kNoPanelArea);
        auto* row = new AggregateGUIElement(environment, space, 1.0f, space, 1.0f, false, true, false, {label}, {},
                                            true, rowAggregationID, nullptr, nullptr, kNoPanelArea);
        label->drop();
        placesList->addSubElement(row);
        row->drop();
    }
}

void ItemSelectElement::createNavigationBar(bool withMkdir, s32 /*id*/) {
    gui::IGUISkin* skin = environment->getSkin();
    gui::IGUIFont* font = skin->getFont(gui::EGDF_DEFAULT);
    const video::SColor color = skin->getColor(gui::EGDC_BUTTON_TEXT);
    const s32 height = navigationRect.getHeight();
    core::rect<s32> barRect = navigationRect;
    if (withMkdir) barRect.LowerRightCorner.X -= 3 * height / 2;
    navigationBar = new AggregateGUIElement(environment, 1.0f, 1.0f, 1.0f, 1.0f, false, true, true, {}, {}, false,
                                            listAggregationID, nullptr, window, barRect);
    navigationBar->drop();  // the window holds it
    mkdirButton = nullptr;
    if (withMkdir) {
        auto* icon = new BeautifulGUIImage(drawer, iconSource->getMkdirIcon(), environment, 1.0f, true, -1, kWhite,
                                           nullptr, nullptr, kNoPanelArea);
        const s32 right = navigationRect.LowerRightCorner.X;
        mkdirButton = new BeautifulGUIButton(
            environment, 1.0f, 1.0f, false, true, false, {icon}, {}, -1, nullptr, window,
            core::rect<s32>(right - height, navigationRect.UpperLeftCorner.Y, right, navigationRect.LowerRightCorner.Y));
        icon->drop();
        mkdirButton->drop();
    }

    const char separator = organizer->getPathDelimeter().empty() ? '/' : organizer->getPathDelimeter()[0];
    const f32 barWidth = static_cast<f32>(navigationRect.getWidth());
    std::string path;
    bool first = true;
    for (const std::string& component : pathComponents(organizer->pwd())) {
        path += first ? component : separator + component;
        first = false;
        const std::wstring label = convertUtf8ToWString(component);
        auto* text = new BeautifulGUIText(label.c_str(), color, 0.0f, nullptr, true, true, environment, 1.0f, -1, 1.0f,
                                          nullptr, nullptr, kNoPanelArea);
        auto* button = new BeautifulGUIButton(environment, textWidth(font, label) / barWidth + 0.1f, 1.0f, false, true,
                                              false, {text}, {}, -1, nullptr, nullptr, kNoPanelArea);
        text->drop();
        navigationBar->addSubElement(button);
        pathButtons[button] = path;
        button->drop();
    }
    // The deepest folder in view.
    navigationBar->updateAbsolutePosition();
    navigationBar->setScrollPosition(1.0f, true);
}

void ItemSelectElement::createFileList() {
    gui::IGUISkin* skin = environment->getSkin();
    gui::IGUIFont* font = skin->getFont(gui::EGDF_DEFAULT);
    const video::SColor color = skin->getColor(gui::EGDC_BUTTON_TEXT);
    const f32 L = static_cast<f32>(listRect.getWidth()), K = static_cast<f32>(listRect.getHeight());
    const f32 u = static_cast<f32>(rowHeight);

    listPanel = new AggregateGUIElement(environment, 1.0f, 1.0f, 1.0f, 1.0f, false, false, false, {}, {}, false,
                                        listAggregationID, nullptr, window, listRect);
    listPanel->drop();  // the window holds it
    const std::vector<std::wstring>& titles = organizer->getItemFieldLabels();
    items = organizer->ls(static_cast<u32>(sortField), sortAscending);

    // Column shares of the table width; hidden files count too, so that the
    // columns do not jump when the filter changes.
    const size_t n = titles.size();
    const f32 icon = u / L;
    const f32 rest = 1.0f - icon;
    const f32 cap = n > 0 && rest / static_cast<f32>(n) > 0.1f ? rest / static_cast<f32>(n) : 0.1f;
    const f32 pad = n > 0 ? 0.1f / static_cast<f32>(n) : 0.0f;
    std::vector<f32> share(n);
    f32 sum = 0.0f;
    for (size_t f = 0; f < n; ++f) {
        f32 widest = textWidth(font, titles[f]);
        for (const IItemOrganizer::Item* item : items) {
            if (f < item->fields.size()) widest = std::max(widest, textWidth(font, item->fields[f]));
        }
        share[f] = std::min(widest / L + pad, cap);
        sum += share[f];
    }
    if (n > 0) share[0] += rest - sum;

    const f32 headerSpace = 1.25f * u / K;
    auto* header = new AggregateGUIElement(environment, headerSpace, 1.0f, headerSpace, 1.0f, false, true, false, {},
                                           {}, false, barAggregationID, nullptr, nullptr, kNoPanelArea);
    headerButtons.clear();
    for (size_t f = 0; f < n; ++f) {
        const f32 space = f == 0 ? icon + share[0] : share[f];
        auto* button = new BeautifulGUIButton(environment, space, 1.0f, false, true, false, {}, {}, -1, nullptr,
                                              nullptr, kNoPanelArea);
        if (static_cast<s32>(f) == sortField) {
            // The arrow is as wide in every column: a share of the table, not of the button.
            const f32 a = 0.0325f / space;
            auto* text = new BeautifulGUIText(titles[f].c_str(), color, 0.0f, nullptr, true, true, environment,
                                              0.95f - a, -1, 1.0f, nullptr, nullptr, kNoPanelArea);
            auto* arrow = new BeautifulGUIImage(
                drawer, sortAscending ? iconSource->getAscendingIcon() : iconSource->getDescendingIcon(), environment,
                a, true, -1, kWhite, nullptr, nullptr, kNoPanelArea);
            auto* spacer = new EmptyGUIElement(environment, 0.05f, 1.0f, 0.05f, 1.0f, false, false, -1, nullptr,
                                               nullptr, kNoPanelArea);
            for (IAggregatableGUIElement* e : {static_cast<IAggregatableGUIElement*>(text),
                                               static_cast<IAggregatableGUIElement*>(arrow),
                                               static_cast<IAggregatableGUIElement*>(spacer)}) {
                button->addSubElement(e);
                e->drop();
            }
        } else {
            auto* text = new BeautifulGUIText(titles[f].c_str(), color, 0.0f, nullptr, true, true, environment, 1.0f,
                                              -1, 1.0f, nullptr, nullptr, kNoPanelArea);
            button->addSubElement(text);
            text->drop();
        }
        header->addSubElement(button);
        headerButtons.push_back(button);
        button->drop();
    }

    filesList = new AggregateGUIElement(environment, 1.0f - headerSpace, 1.0f, 1.0f - headerSpace, 1.0f, false,
                                        false, true, {}, {}, false, barAggregationID, nullptr, nullptr, kNoPanelArea);
    listPanel->addSubElement(header);
    listPanel->addSubElement(filesList);
    header->drop();
    filesList->drop();

    rowItems.clear();
    const f32 rowSpace = 1.25f * u / (K - u);
    for (size_t k = 0; k < items.size(); ++k) {
        IItemOrganizer::Item* item = items[k];
        if (!item->isFolder && !regexMatches(item->name, filter)) continue;
        auto* row = new AggregateGUIElement(environment, rowSpace, 1.0f, rowSpace, 1.0f, false, true, false, {}, {},
                                            true, rowAggregationID, nullptr, nullptr, kNoPanelArea);
        auto* image = new BeautifulGUIImage(
            drawer, item->isFolder ? iconSource->getFolderIcon() : iconSource->getItemIcon(*item), environment, icon,
            true, -1, kWhite, nullptr, nullptr, kNoPanelArea);
        row->addSubElement(image);
        image->drop();
        for (size_t f = 0; f < n; ++f) {
            const wchar_t* value = f < item->fields.size() ? item->fields[f].c_str() : L"";
            auto* text = new BeautifulGUIText(value, color, 0.0f, nullptr, f != 0, true, environment, share[f], -1,
                                              1.0f, nullptr, nullptr, kNoPanelArea);
            row->addSubElement(text);
            text->drop();
        }
        filesList->addSubElement(row);
        row->drop();
        rowItems.push_back(static_cast<u32>(k));
    }
    environment->setFocus(filesList);
}
