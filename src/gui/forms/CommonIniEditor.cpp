#include "gui/forms/CommonIniEditor.h"

#include "gui/draw/font.h"
#include "gui/widgets/AggregatableGUIElementAdapter.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulCheckBox.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/ComboBoxItemHeight.h"
#include "gui/widgets/ICommonAppContext.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/UnicodeCfgParser.h"
#include "util/IniFile.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace irr;

const std::wstring CommonIniEditor::valueTypeStr[kValueTypeCount] = {
    L"INT", L"DOUBLE", L"STRING", L"BOOLEAN", L"NOT_EDITABLE", L"ONE_OF", L"COLOR_RGB", L"COLOR_RGBA"};

namespace {

const core::rect<s32> kNoArea(0, 0, 0, 0);
// Colour keys: the row's key with these suffixes, in the order red, green, blue, alpha.
const char* const kColorSuffixes[4] = {".R", ".G", ".B", ".A"};
const u32 kColorShift[4] = {16, 8, 0, 24};

// -1 for a word that names no type.
int typeOfWord(const std::wstring& word) {
    for (int i = 0; i < CommonIniEditor::kValueTypeCount; ++i) {
        if (CommonIniEditor::valueTypeStr[i] == word) return i;
    }
    return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "", "-", "." and "-." pass the check while a number is being typed, but hold no number.
bool holdsNumber(const std::string& text) { return std::any_of(text.begin(), text.end(), isDigit); }

// The colour default's parts red, green, blue and alpha; missing parts are
// empty, text after a fourth "," is ignored.
void splitColorDefault(const std::string& text, std::string parts[4]) {
    size_t start = 0;
    for (int i = 0; i < 4 && start <= text.size(); ++i) {
        const size_t comma = text.find(',', start);
        parts[i] = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

// strtol's reading; a part that starts with no number is 0.
long long leadingNumber(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// The widget's caller reference is kept by the container it is added to.
template <class T>
T* addTo(AggregateGUIElement* container, T* element) {
    container->addSubElement(element);
    element->drop();
    return element;
}

}  // namespace

CommonIniEditor::CommonIniEditor(ICommonAppContext* context, std::string section, const std::wstring& descriptor,
                                 IIniEditorCustomization* customization, const char* helpPage)
    : context(context),
      customization(customization),
      section(std::move(section)),
      colorSelector(context, customization->getAlphaBackground(), video::SColor(0xFFFFFFFFu)) {
    // A last record whose ";" was forgotten keeps its type word.
    UnicodeCfgParser parser(4, true);
    parser.parse(descriptor);
    const auto& records = parser.getResult();
    allocateRows(static_cast<int>(records.size()));
    unknownType.assign(static_cast<size_t>(rowCount), false);
    for (int i = 0; i < rowCount; ++i) {
        const std::vector<std::wstring>& r = records[static_cast<size_t>(i)];
        keys[i] = convertWStringToUtf8String(r[0]);
        labels[i] = r[1];
        defaults[i] = convertWStringToUtf8String(r[2]);
        const int type = typeOfWord(r[3]);
        types[i] = type < 0 ? NOT_EDITABLE : static_cast<ValueType>(type);
        unknownType[static_cast<size_t>(i)] = type < 0;
    }
    init(helpPage);
}

CommonIniEditor::CommonIniEditor(ICommonAppContext* context, std::string section, int count, std::string* keys_,
                                 std::string* labels_, std::string* defaults_, ValueType* types_,
                                 IIniEditorCustomization* customization, const char* helpPage)
    : context(context),
      customization(customization),
      section(std::move(section)),
      rowCount(std::max(0, count)),
      keys(keys_),
      defaults(defaults_),
      types(types_),
      colorSelector(context, customization->getAlphaBackground(), video::SColor(0xFFFFFFFFu)) {
    labels = new std::wstring[static_cast<size_t>(rowCount)];
    for (int i = 0; i < rowCount; ++i) labels[i] = convertUtf8ToWString(labels_[i]);
    delete[] labels_;
    init(helpPage);
}

void CommonIniEditor::allocateRows(int count) {
    rowCount = count;
    keys = new std::string[static_cast<size_t>(count)];
    labels = new std::wstring[static_cast<size_t>(count)];
    defaults = new std::string[static_cast<size_t>(count)];
    types = new ValueType[static_cast<size_t>(count)];
}

void CommonIniEditor::init(const char* page) {
    success = false;
    guiEnvironment = context->getIrrlichtDevice()->getGUIEnvironment();
    videoDriver = guiEnvironment->getVideoDriver();
    const core::dimension2d<u32> screen = videoDriver->getScreenSize();
    const s32 W = static_cast<s32>(screen.Width);
    const s32 H = static_cast<s32>(screen.Height);
    windowRect = core::rect<s32>(0, 0, W, H);

    window = guiEnvironment->addWindow(windowRect, false, L"", nullptr, -1);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    window->setDraggable(false);
    // The selector opens in front of the form, and its events travel up through
    // the editor's window like the form's own, also when a host element holds the window.
    window->addChild(colorSelector.getWindow());

    const s32 bw = context->getRecommendedButtonWidth();
    const s32 bh = context->getRecommendedButtonHeight();
    auto buttonAt = [&](s32 centre, s32 id, const wchar_t* text) {
        return guiEnvironment->addButton(core::rect<s32>(centre - bw / 2, H - 10 - bh, centre + bw / 2, H - 10), window,
                                         id, text, nullptr);
    };
    cancelButton = buttonAt(3 * W / 14, customization->getCancelButtonId(), L"Cancel");
    if (page) helpButton = buttonAt(W / 2, -1, L"Help");
    okButton = buttonAt(11 * W / 14, customization->getOkButtonId(), L"Ok");
    helpPage = page ? page : "";

    formRect = core::rect<s32>(10, 10, W - 25, H - 20 - bh);
    form = nullptr;
    rowElements = new gui::IGUIElement*[static_cast<size_t>(rowCount)]();
    values = new std::wstring[static_cast<size_t>(rowCount)];
    colorChosen.assign(static_cast<size_t>(rowCount), false);
    chosenColors.assign(static_cast<size_t>(rowCount), video::SColor(0));
    unknownType.resize(static_cast<size_t>(rowCount), false);  // the arrays name known types
    keptChoice.assign(static_cast<size_t>(rowCount), -1);
    window->setVisible(false);
}

CommonIniEditor::~CommonIniEditor() {
    // The selector's window is inside ours; it goes back to the root, where the
    // selector's own destructor removes it.
    if (window) {
        guiEnvironment->getRootGUIElement()->addChild(colorSelector.getWindow());
        window->remove();
    }
    delete[] keys;
    delete[] labels;
    delete[] defaults;
    delete[] types;
    delete[] rowElements;
    delete[] values;
}

gui::IGUIElement* CommonIniEditor::getWindow() const { return window; }

bool CommonIniEditor::isVisible() const { return window->isVisible(); }

bool CommonIniEditor::isCorrectType(std::wstring text, ValueType type) {
    const std::string bytes = convertWStringToUtf8String(text);
    if (type == STRING) return true;
    if (type != INT && type != DOUBLE) return false;
    if (bytes.empty()) return true;
    int points = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (isDigit(c)) continue;
        if (i == 0 && c == '-') continue;
        if (type == DOUBLE && c == '.' && ++points == 1) continue;
        return false;
    }
    return true;
}

void CommonIniEditor::createGUI() {
    removeGUI();
    gui::IGUIFont* font = guiEnvironment->getSkin() ? guiEnvironment->getSkin()->getFont() : nullptr;
    const s32 W = windowRect.getWidth();
    const s32 A = static_cast<s32>(0.95 * (W - 35));
    const s32 L = static_cast<s32>(0.5 * A);
    const s32 bh = context->getRecommendedButtonHeight();
    const f32 formHeight = static_cast<f32>(formRect.getHeight());
    const f32 r = static_cast<f32>(bh) / formHeight;
    const f32 t = (1.0f - 0.5f * r) / (1.5f * r);
    const s32 spacerId = customization->getAggregatableID();
    auto spacer = [&](f32 space) {
        return new EmptyGUIElement(guiEnvironment, space, 1.0f, space, 1.0f, false, false, spacerId, nullptr, nullptr,
                                   kNoArea);
    };

    // A row is a button high, or as high as its wrapped label needs with a
    // quarter of a button height of air: a long label on a narrow screen
    // takes two lines and must not be cut.
    std::vector<std::wstring> wrapped(static_cast<size_t>(rowCount));
    std::vector<f32> space(static_cast<size_t>(rowCount), r);
    f32 rowsInButtonHeights = 0.0f;
    for (int i = 0; i < rowCount; ++i) {
        const bool labelled = types[i] == INT || types[i] == DOUBLE || types[i] == STRING || types[i] == ONE_OF ||
                              types[i] == BOOLEAN;
        if (labelled) {
            const s32 width = types[i] == BOOLEAN ? 4 * A / 5 : L;
            wrapped[i] = makeWordWrappedText(labels[i], static_cast<u32>(std::max(0, width)), font, true, true);
            const s32 lines = font ? static_cast<s32>(font->getDimension(wrapped[i].c_str()).Height) : 0;
            space[i] = std::max(r, static_cast<f32>(lines + bh / 4) / formHeight);
        }
        rowsInButtonHeights += space[i] / r;
    }

    body = new AggregateGUIElement(guiEnvironment, 0.95f, 1.0f, 0.95f, 1.0f, false, false, true, {}, {}, false,
                                   customization->getAggregationID(), nullptr, nullptr, kNoArea);
    const bool scrolling = rowsInButtonHeights > 0.5f * t;
    IAggregatableGUIElement* right =
        scrolling ? static_cast<IAggregatableGUIElement*>(new ScrollBar(
                        guiEnvironment, 0.025f, false, customization->getScrollBarID(), nullptr, nullptr, kNoArea))
                  : spacer(0.025f);
    IAggregatableGUIElement* left = spacer(0.025f);
    form = new AggregateGUIElement(guiEnvironment, 1.0f, 1.0f, 1.0f, 1.0f, false, true, false, {left, body, right}, {},
                                   false, customization->getAggregationID(), nullptr, window, formRect);
    left->drop();
    body->drop();
    right->drop();
    form->drop();  // the window holds it
    if (scrolling) static_cast<ScrollBar*>(right)->linkToScrollable(body);
    scrollBar = scrolling ? right : nullptr;

    auto rowOf = [&](int i, IAggregatableGUIElement* a, IAggregatableGUIElement* b) {
        const f32 h = space[static_cast<size_t>(i)];
        auto* row = new AggregateGUIElement(guiEnvironment, h, 1.0f, h, 1.0f, false, true, false, {a, b}, {}, false,
                                            customization->getInvisibleAggregationID(), nullptr, nullptr, kNoArea);
        a->drop();
        b->drop();
        return row;
    };
    auto labelText = [&](int i) {
        return new BeautifulGUIText(wrapped[static_cast<size_t>(i)].c_str(), 0.0f, nullptr, false, true, guiEnvironment,
                                    0.5f, -1, 1.0f, nullptr, nullptr, kNoArea);
    };

    for (int i = 0; i < rowCount; ++i) {
        addTo(body, spacer(0.5f * r));
        IAggregatableGUIElement* element = nullptr;
        switch (types[i]) {
        case INT:
        case DOUBLE:
        case STRING: {
            const s32 id = types[i] == INT ? -1 : types[i] == DOUBLE ? -2 : -3;
            AggregatableGUIElementAdapter* box = addAggregatableEditBox(guiEnvironment, L"", 0.5f, true, id);
            rowElements[i] = getFirstGUIElementChild(box);
            element = rowOf(i, labelText(i), box);
            break;
        }
        case ONE_OF: {
            AggregatableGUIElementAdapter* box = addAggregatableComboBox(guiEnvironment, 0.5f, -1);
            auto* combo = static_cast<gui::IGUIComboBox*>(getFirstGUIElementChild(box));
            setComboBoxItemHeight(guiEnvironment, combo, bh);
            size_t start = 0;
            for (;;) {
                const size_t cut = defaults[i].find(';', start);
                combo->addItem(convertUtf8ToWString(defaults[i].substr(start, cut - start)).c_str(), 0);
                if (cut == std::string::npos) break;
                start = cut + 1;
            }
            rowElements[i] = combo;
            element = rowOf(i, labelText(i), box);
            break;
        }
        case BOOLEAN: {
            element = new BeautifulCheckBox(wrapped[static_cast<size_t>(i)].c_str(), 0.0f, nullptr, false, true,
                                            guiEnvironment, space[static_cast<size_t>(i)], -1, 1.0f, nullptr, nullptr,
                                            kNoArea);
            rowElements[i] = element;
            break;
        }
        case COLOR_RGB:
        case COLOR_RGBA: {
            const f32 labelWidth = font ? static_cast<f32>(font->getDimension(labels[i].c_str()).Width) : 0.0f;
            const f32 s = std::min(1.0f, labelWidth / static_cast<f32>(A) + 0.1f);
            auto* text = new BeautifulGUIText(labels[i].c_str(), 0.0f, nullptr, true, true, guiEnvironment, 1.0f, -1,
                                              1.0f, nullptr, nullptr, kNoArea);
            auto* button = new BeautifulGUIButton(guiEnvironment, s, 1.0f, false, true, false, {text}, {}, -1, nullptr,
                                                  nullptr, kNoArea);
            text->drop();
            IAggregatableGUIElement* before = spacer((1.0f - s) / 2.0f);
            IAggregatableGUIElement* after = spacer((1.0f - s) / 2.0f);
            auto* row = new AggregateGUIElement(guiEnvironment, r, 1.0f, r, 1.0f, false, true, false,
                                                {before, button, after}, {}, false,
                                                customization->getInvisibleAggregationID(), nullptr, nullptr, kNoArea);
            before->drop();
            button->drop();
            after->drop();
            rowElements[i] = button;
            element = row;
            break;
        }
        case NOT_EDITABLE:
        default: {
            const std::wstring text =
                convertUtf8ToWString(convertWStringToUtf8String(labels[i]) + defaults[i]);
            element = new BeautifulGUIText(text.c_str(), 0.0f, nullptr, true, true, guiEnvironment, r, -1, 1.0f,
                                           nullptr, nullptr, kNoArea);
            rowElements[i] = element;
            break;
        }
        }
        addTo(body, element);
    }
    // A half-row of air after the last row, scrolling or not: a whole form's
    // height of it let the pilot scroll the rows away into an empty form (the
    // keyboard needs none of it, it lifts the form itself).
    addTo(body, spacer(0.5f * r));
}

void CommonIniEditor::removeGUI() {
    if (form) {
        form->remove();
        form = nullptr;
    }
    body = nullptr;
    scrollBar = nullptr;
    // The row widgets went with the form.
    std::fill(rowElements, rowElements + rowCount, nullptr);
}

void CommonIniEditor::edit(IniFile* file) {
    createGUI();
    colorRow = -1;
    success = false;
    iniFile = file;
    colorChosen.assign(static_cast<size_t>(rowCount), false);
    window->setVisible(true);
    window->setRelativePosition(windowRect);
    window->updateAbsolutePosition();
    guiEnvironment->setFocus(window);
    readValues();
}

void CommonIniEditor::readValues() {
    keptChoice.assign(static_cast<size_t>(rowCount), -1);
    for (int i = 0; i < rowCount; ++i) {
        const bool stored = iniFile && iniFile->isAvailable(section, keys[i]);
        const std::string value = stored ? iniFile->get(section, keys[i]) : defaults[i];
        values[i] = convertUtf8ToWString(value);
        if (unknownType[static_cast<size_t>(i)]) {
            // Shown as it is kept.
            rowElements[i]->setText(convertUtf8ToWString(convertWStringToUtf8String(labels[i]) + value).c_str());
            continue;
        }
        switch (types[i]) {
        case INT:
        case DOUBLE:
        case STRING:
            rowElements[i]->setText(values[i].c_str());
            break;
        case BOOLEAN: {
            // strtol's value cut to 32 bits, as the stored flags were always read.
            const int32_t flag = static_cast<int32_t>(static_cast<uint32_t>(std::strtol(value.c_str(), nullptr, 10)));
            static_cast<BeautifulCheckBox*>(rowElements[i])->setChecked(flag != 0);
            break;
        }
        case ONE_OF: {
            auto* combo = static_cast<gui::IGUIComboBox*>(rowElements[i]);
            bool found = false;
            for (u32 c = 0; c < combo->getItemCount() && !found; ++c) {
                if (convertWStringToUtf8String(combo->getItem(c)) == value) {
                    combo->setSelected(static_cast<s32>(c));
                    found = true;
                }
            }
            // A stored value that is none of the choices (a hand-edited file, a
            // choice of another version) is offered as it is, so that Ok does
            // not replace it unless the pilot picks a choice.
            if (!found && stored) {
                keptChoice[static_cast<size_t>(i)] = static_cast<s32>(combo->addItem(values[i].c_str(), 0));
                combo->setSelected(keptChoice[static_cast<size_t>(i)]);
            }
            break;
        }
        default:
            break;
        }
    }
}

video::SColor CommonIniEditor::readColor(int row) const {
    std::string parts[4];
    splitColorDefault(defaults[row], parts);
    for (int c = 0; c < 4; ++c) {
        const std::string key = keys[row] + kColorSuffixes[c];
        if (iniFile && iniFile->isAvailable(section, key)) parts[c] = iniFile->get(section, key);
    }
    u32 argb = 0;
    for (int c = 0; c < 4; ++c) argb |= (static_cast<u32>(leadingNumber(parts[c])) & 0xFFu) << kColorShift[c];
    return video::SColor(argb);
}

void CommonIniEditor::writeColor(int row, video::SColor color) {
    for (int c = 0; c < 4; ++c)
        iniFile->set(section, keys[row] + kColorSuffixes[c], std::to_string((color.color >> kColorShift[c]) & 0xFFu));
}

void CommonIniEditor::openColorSelector(int row) {
    colorRow = row;
    const size_t r = static_cast<size_t>(row);
    colorSelector.setColor(colorChosen[r] ? chosenColors[r] : readColor(row));
    colorSelector.select(types[row] == COLOR_RGBA);
    window->bringToFront(colorSelector.getWindow());
    setRowsEnabled(false);
}

void CommonIniEditor::setRowsEnabled(bool enabled) {
    for (int i = 0; i < rowCount; ++i) {
        if (rowElements[i]) rowElements[i]->setEnabled(enabled);
    }
}

void CommonIniEditor::writeValues() {
    success = true;
    for (int i = 0; iniFile && i < rowCount; ++i) {
        if (unknownType[static_cast<size_t>(i)]) continue;  // the editor cannot show it: the key stays
        switch (types[i]) {
        case INT:
        case DOUBLE: {
            const std::string text = convertWStringToUtf8String(rowElements[i]->getText());
            if (holdsNumber(text)) {
                iniFile->set(section, keys[i], text);
            } else if (text.empty() && !iniFile->get(section, keys[i]).empty()) {
                // An emptied row: the setting goes back to its reader's own default
                // (an empty row of a calibration table is one that is not used).
                iniFile->removeValue(section, keys[i]);
            }
            // "-", "." and "-." are no numbers: the key keeps what it held.
            break;
        }
        case STRING:
            iniFile->set(section, keys[i], convertWStringToUtf8String(rowElements[i]->getText()));
            break;
        case BOOLEAN:
            iniFile->set(section, keys[i], static_cast<BeautifulCheckBox*>(rowElements[i])->isChecked() ? "1" : "0");
            break;
        case ONE_OF: {
            auto* combo = static_cast<gui::IGUIComboBox*>(rowElements[i]);
            const s32 selected = combo->getSelected();
            if (selected >= 0 && selected == keptChoice[static_cast<size_t>(i)]) break;  // left as stored
            const wchar_t* text = combo->getItem(selected >= 0 ? static_cast<u32>(selected) : 0u);
            iniFile->set(section, keys[i], convertWStringToUtf8String(text ? text : L""));
            break;
        }
        case COLOR_RGB:
        case COLOR_RGBA: {
            if (colorChosen[static_cast<size_t>(i)]) {
                writeColor(i, chosenColors[static_cast<size_t>(i)]);
                break;
            }
            std::string parts[4];
            splitColorDefault(defaults[i], parts);
            const int channels = types[i] == COLOR_RGBA ? 4 : 3;
            for (int c = 0; c < channels; ++c) {
                const std::string key = keys[i] + kColorSuffixes[c];
                if (!iniFile->isAvailable(section, key)) iniFile->set(section, key, parts[c]);
            }
            break;
        }
        case NOT_EDITABLE:
        default:
            iniFile->set(section, keys[i], defaults[i]);
            break;
        }
    }
    window->setVisible(false);
    removeGUI();
    OnSuccess();
}

void CommonIniEditor::cancelEdit() {
    window->setVisible(false);
    removeGUI();
    OnCancel();
}

void CommonIniEditor::processEvent(const SEvent& event) {
    window->setRelativePosition(windowRect);
    window->updateAbsolutePosition();
    if (colorRow >= 0) {
        colorSelector.processEvent(event);
        if (!colorSelector.isVisible()) {
            if (colorSelector.lastSuccess()) {
                colorChosen[static_cast<size_t>(colorRow)] = true;
                chosenColors[static_cast<size_t>(colorRow)] = colorSelector.getColor();
            }
            setRowsEnabled(true);
            colorRow = -1;
        }
        return;
    }
    if (event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_MOUSE_WHEEL) scrollByWheel(event);
    if (event.EventType != EET_GUI_EVENT) return;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    switch (event.GUIEvent.EventType) {
    case gui::EGET_EDITBOX_CHANGED:
        onEditBoxChanged(caller);
        break;
    case gui::EGET_ELEMENT_FOCUSED:
    case gui::EGET_ELEMENT_HOVERED:
        if (rowCount > 0 && caller) bringToFrontRecursive(caller);
        break;
    case gui::EGET_BUTTON_CLICKED:
        onButtonClicked(caller);
        break;
    default:
        break;
    }
}

void CommonIniEditor::scrollByWheel(const SEvent& event) {
    if (!body || !window->isVisible()) return;
    if (!form->getAbsolutePosition().isPointInside(core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y))) return;
    // The engine gives the wheel to the focused element. From inside the rows
    // it reaches the column (or the bar) by itself; the window, which has the
    // focus when the form opens, and the buttons let it go unused.
    for (gui::IGUIElement* e = guiEnvironment->getFocus(); e; e = e->getParent()) {
        if (e == body || e == scrollBar) return;
    }
    body->OnEvent(event);
}

void CommonIniEditor::onEditBoxChanged(gui::IGUIElement* caller) {
    for (int i = 0; i < rowCount; ++i) {
        if (rowElements[i] != caller || (types[i] != INT && types[i] != DOUBLE && types[i] != STRING)) continue;
        const std::wstring text = caller->getText();
        if (isCorrectType(text, types[i])) {
            values[i] = text;
        } else {
            caller->setText(values[i].c_str());
        }
    }
}

void CommonIniEditor::onButtonClicked(gui::IGUIElement* caller) {
    for (int i = 0; i < rowCount; ++i) {
        if ((types[i] == COLOR_RGB || types[i] == COLOR_RGBA) && rowElements[i] == caller) {
            openColorSelector(i);
            break;
        }
    }
    if (caller == okButton) {
        writeValues();
    } else if (caller == cancelButton) {
        cancelEdit();
    } else if (helpButton && caller == helpButton) {
        customization->OnHelpButtonPressed(helpPage.c_str());
    }
}

void CommonIniEditor::render() {
    if (colorSelector.isVisible()) colorSelector.render();
}
