#include "gui/widgets/GUI.h"

#include "util/IniFile.h"
#include "util/StringHelpers.h"

#include <IGUIButton.h>
#include <IGUICheckBox.h>
#include <IGUIComboBox.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIListBox.h>
#include <IGUIScrollBar.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>

#include <climits>
#include <cmath>
#include <set>

using namespace irr;

namespace {

// Truncates towards zero; NaN (a degenerate layout) gives 0, infinities the limits.
int truncateToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}

// The rectangle of the given half sizes around a centre, each edge rounded by adding 0.5 and truncating.
core::rect<int> centredRect(double cx, double cy, double halfWidth, double halfHeight) {
    return core::rect<int>(truncateToInt(cx - halfWidth + 0.5), truncateToInt(cy - halfHeight + 0.5),
                           truncateToInt(cx + halfWidth + 0.5), truncateToInt(cy + halfHeight + 0.5));
}

gui::EGUI_ALIGNMENT horizontalAlignment(const std::string& word) {
    if (word == "Left") return gui::EGUIA_UPPERLEFT;
    if (word == "Center") return gui::EGUIA_CENTER;
    return gui::EGUIA_LOWERRIGHT;
}

gui::EGUI_ALIGNMENT verticalAlignment(const std::string& word) {
    if (word == "Top") return gui::EGUIA_UPPERLEFT;
    if (word == "Center") return gui::EGUIA_CENTER;
    return gui::EGUIA_LOWERRIGHT;
}

int editTypeCode(const std::string& word) {
    if (word == "INT_EDIT") return INT_EDIT;
    if (word == "DOUBLE_EDIT") return DOUBLE_EDIT;
    if (word == "NO_EDIT") return NO_EDIT;
    if (word == "MULTILINE_STRING_EDIT") return MULTILINE_STRING_EDIT;
    if (word == "DESTINATION_EDIT") return DESTINATION_EDIT;
    if (word == "TERMINAL_EDIT") return TERMINAL_EDIT;
    return STRING_EDIT;
}

// "left, top, right, bottom" separated by ',' or ';'; blanks and tabs are
// skipped; numbers past the fourth overwrite the bottom.
void parseRelativeRect(const std::string& text, core::rect<float>& r) {
    float* const slots[4] = {&r.UpperLeftCorner.X, &r.UpperLeftCorner.Y, &r.LowerRightCorner.X,
                             &r.LowerRightCorner.Y};
    std::string number;
    size_t i = 0;
    auto store = [&] {
        *slots[i < 3 ? i : 3] = convertStringTo<float>(number);
        number.clear();
        ++i;
    };
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        if (c == ',' || c == ';') {
            store();
        } else {
            number += c;
        }
    }
    store();
}

// Element indices of the layout: sections "E<n>" (no leading zeros) with n < count, ascending.
std::set<int> elementIndices(const IniFile& layout, int count) {
    std::set<int> indices;
    for (const auto& section : layout.sections) {
        const std::string& name = section.first;
        if (name.size() < 2 || name[0] != 'E' || (name[1] == '0' && name.size() > 2) || name.size() > 11) continue;
        long long n = 0;
        bool digits = true;
        for (size_t k = 1; k < name.size() && digits; ++k) {
            digits = name[k] >= '0' && name[k] <= '9';
            n = n * 10 + (name[k] - '0');
        }
        if (digits && n < count) indices.insert(static_cast<int>(n));
    }
    return indices;
}

const IniFile& layoutOrEmpty(IniFile* layout) {
    static const IniFile empty;
    return layout ? *layout : empty;
}

}  // namespace

core::rect<int> calcRatioRect(core::rect<int> area, double ratio) {
    const double w = static_cast<double>(area.LowerRightCorner.X) - area.UpperLeftCorner.X;
    const double h = static_cast<double>(area.LowerRightCorner.Y) - area.UpperLeftCorner.Y;
    const double cx = area.UpperLeftCorner.X + w / 2.0;
    const double cy = area.UpperLeftCorner.Y + h / 2.0;
    if (w / ratio >= h + 0.5) return centredRect(cx, cy, h * ratio / 2.0, h / 2.0);
    return centredRect(cx, cy, w / 2.0, w / ratio / 2.0);
}

gui::IGUIWindow* addWindowForRatio(gui::IGUIEnvironment* environment, IniFile* layout, core::rect<int> area,
                                   bool modal, gui::IGUIElement* parent, int id) {
    if (!environment) return nullptr;
    const double ratio = convertStringTo<double>(layoutOrEmpty(layout).get("", "Ratio"));
    gui::IGUIWindow* window = environment->addWindow(calcRatioRect(area, ratio), modal, L"", parent, id);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    return window;
}

void readGuiElement(IniFile* layout, std::string section, int& visibilityDomain, core::rect<float>& relativeRect,
                    gui::EGUI_ALIGNMENT& horizontal, gui::EGUI_ALIGNMENT& vertical, std::string& text,
                    std::string& id, std::string& defaultValue) {
    const IniFile& ini = layoutOrEmpty(layout);
    visibilityDomain = convertStringTo<int>(ini.get(section, "VisibilityDomain"));
    horizontal = horizontalAlignment(ini.get(section, "HAlign"));
    vertical = verticalAlignment(ini.get(section, "VAlign"));
    text = ini.get(section, "Text");
    id = ini.get(section, "Id");
    defaultValue = ini.get(section, "Default");
    parseRelativeRect(ini.get(section, "Rect"), relativeRect);
}

GUI::GUI(gui::IGUIEnvironment* environment, IniFile* layout, core::rect<int> area, gui::IGUIElement* parent,
         bool keepAspect)
    : area(area), keepAspect(keepAspect) {
    const IniFile& ini = layoutOrEmpty(layout);
    const int count = convertStringTo<int>(ini.get("", "EleCount"));
    const double ratio = convertStringTo<double>(ini.get("", "Ratio"));
    if (!environment) return;
    for (int index : elementIndices(ini, count)) {
        const std::string section = "E" + std::to_string(index);
        int domain = 0;
        core::rect<float> relative(0.0f, 0.0f, 0.0f, 0.0f);
        gui::EGUI_ALIGNMENT horizontal = gui::EGUIA_LOWERRIGHT, vertical = gui::EGUIA_LOWERRIGHT;
        std::string text, id, defaultValue;
        readGuiElement(layout, section, domain, relative, horizontal, vertical, text, id, defaultValue);
        const std::string& type = ini.get(section, "Type");
        const core::rect<int> r = elementRect(relative, ratio);
        const std::wstring caption = convertUtf8ToWString(text);
        if (type == "Button") {
            store(id, new ExtendedGUIElement(environment->addButton(r, parent, -1, caption.c_str(), nullptr), domain,
                                             defaultValue));
        } else if (type == "Text") {
            gui::IGUIStaticText* t = environment->addStaticText(caption.c_str(), r, false, true, parent, -1, false);
            t->setTextAlignment(horizontal, vertical);
            store(id, new ExtendedGUIElement(t, domain, defaultValue));
        } else if (type == "ListBox") {
            store(id, new ExtendedGUIElement(environment->addListBox(r, parent, -1, true), domain, defaultValue));
        } else if (type == "ComboBox") {
            store(id, new ExtendedGUIElement(environment->addComboBox(r, parent, -1), domain, defaultValue));
        } else if (type == "CheckBox") {
            gui::IGUICheckBox* box = environment->addCheckBox(false, r, parent, -1, caption.c_str());
            ExtendedCheckBox* behaviour = new ExtendedCheckBox(
                box, domain, defaultValue, convertStringTo<s32>(ini.get(section, "Hides")),
                convertStringTo<s32>(ini.get(section, "Switches")),
                parseSeparatedString(ini.get(section, "ExclusiveCounterParts"), ','));
            behaviour->setDefaults();
            store(id, behaviour);
        } else if (type == "VerticalScrollBar" || type == "HorizontalScrollBar") {
            store(id, new ExtendedGUIElement(environment->addScrollBar(type == "HorizontalScrollBar", r, parent, -1),
                                             domain, defaultValue));
        } else if (type == "EditBox") {
            gui::IGUIEditBox* box =
                environment->addEditBox(L"", r, true, parent, editTypeCode(ini.get(section, "EditType")));
            ExtendedEditBox* behaviour = new ExtendedEditBox(box, domain, defaultValue);
            store(id, behaviour);
            behaviour->setDefaults();
            box->setTextAlignment(horizontal, vertical);
        } else if (type == "SpecialRectangle") {
            specialRectangles[id] = r;
        }
    }
    for (const auto& entry : elements) entry.second->OnFinish(&elements);
}

GUI::~GUI() {
    for (const auto& entry : elements) delete entry.second;
    for (ExtendedGUIElement* e : replacedElements) delete e;
}

void GUI::store(const std::string& id, ExtendedGUIElement* behaviour) {
    ExtendedGUIElement*& slot = elements[id];
    if (slot) replacedElements.push_back(slot);
    slot = behaviour;
}

core::rect<int> GUI::elementRect(const core::rect<float>& relative, double ratio) const {
    const float rx1 = relative.UpperLeftCorner.X, ry1 = relative.UpperLeftCorner.Y;
    const float rx2 = relative.LowerRightCorner.X, ry2 = relative.LowerRightCorner.Y;
    const int x1 = area.UpperLeftCorner.X, y1 = area.UpperLeftCorner.Y;
    const float w = static_cast<float>(area.getWidth()), h = static_cast<float>(area.getHeight());
    if (!keepAspect) {
        return core::rect<int>(truncateToInt(x1 + w * rx1), truncateToInt(y1 + h * ry1), truncateToInt(x1 + w * rx2),
                               truncateToInt(y1 + h * ry2));
    }
    const double aspect = (rx2 - rx1) * ratio / (ry2 - ry1);
    const float availableWidth = w * (rx2 - rx1);
    const float availableHeight = h * (ry2 - ry1);
    const double cx = x1 + static_cast<double>(w) * (rx1 + rx2) / 2.0;
    const double cy = y1 + static_cast<double>(h) * (ry1 + ry2) / 2.0;
    double width = availableWidth, height = availableWidth / aspect;
    if (availableWidth / aspect > availableHeight) {
        width = aspect * availableHeight;
        height = availableHeight;
    }
    return centredRect(cx, cy, width / 2.0, height / 2.0);
}

gui::IGUIElement* GUI::getElement(const std::string& id) {
    const auto it = elements.find(id);
    return it == elements.end() ? nullptr : it->second->element;
}

core::rect<int> GUI::getSpecialRectangle(const std::string& id) {
    const auto it = specialRectangles.find(id);
    return it == specialRectangles.end() ? core::rect<int>(0, 0, 0, 0) : it->second;
}

void GUI::Update(const SEvent::SGUIEvent& event) {
    for (const auto& entry : elements) entry.second->OnEvent(event);
}

void GUI::setDefaults() {
    for (const auto& entry : elements) entry.second->setDefaults();
}

void GUI::setVisible(bool visible) {
    for (const auto& entry : elements) entry.second->element->setVisible(visible);
}

bool GUI::isVisible() const { return !elements.empty() && elements.begin()->second->element->isVisible(); }
