#include "sensors/links/GDL90CalibrationDialog.h"

#include <irrlicht.h>

#include <cstdio>
#include <sstream>

#include "gui/draw/utilities.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/ICommonAppContext.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/InternalSensorPresets.h"
#include "util/IniFile.h"
#include "util/timing.h"

using namespace irr;

const wchar_t* const GDL90CalibrationDialog::TALOS_HINT = L"Please use the free Talos A-EFIS app for calibration.";
const wchar_t* const GDL90CalibrationDialog::interpretationLabels[3] = {L"Auto", L"MSL", L"WGS84 Ellipsoid"};

namespace {

const char* const kIds[] = {"ttitle", "troll", "tpitch", "eroll", "epitch", "brollplus", "brollminus", "bpitchplus",
                            "bpitchminus", "talt", "calt", "thint", "tad", "bgetonline", "bcancel", "bok"};

// The value in fixed notation with one decimal ("2.0", "-1.5").
void putInEditBox(gui::IGUIElement* box, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    box->setText(core::stringw(text).c_str());
}

// The whole text as a decimal number; 0 for anything else.
double parseOffset(const wchar_t* text) {
    std::wistringstream in(text ? text : L"");
    double value = 0.0;
    if (!(in >> value)) return 0.0;
    in >> std::ws;
    return in.eof() ? value : 0.0;
}

} // namespace

GDL90CalibrationDialog::GDL90CalibrationDialog(ISensorManagerHost* host, Values values, Variant variant,
                                               std::function<void(const std::string&)> log)
    : host(host), values(values), log(std::move(log)) {
    if (!build(variant)) {
        layout.reset();
        if (window) window->remove();
        window = nullptr;
    }
}

GDL90CalibrationDialog::~GDL90CalibrationDialog() {
    layout.reset();
    if (window) window->remove();
}

gui::IGUIElement* GDL90CalibrationDialog::getElement(const std::string& id) const {
    return layout ? layout->getElement(id) : nullptr;
}

bool GDL90CalibrationDialog::build(Variant variant) {
    ICommonAppContext* app = host ? host->getAppContext() : nullptr;
    IrrlichtDevice* device = app ? app->getIrrlichtDevice() : nullptr;
    if (!device) return false;
    const char* file = host->isPortrait() ? "media/GUI/gdl90Calib_portrait.gui" : "media/GUI/gdl90Calib.gui";
    IniFile description;
    readIniWithAssetSupport(device->getFileSystem(), app->getPath(file), description);
    if (description.get("", "EleCount").empty()) {
        if (log) log(std::string("GDL90 calibration: no layout in ") + file);
        return false;
    }
    gui::IGUIEnvironment* environment = device->getGUIEnvironment();
    const core::dimension2du screen = device->getVideoDriver()->getScreenSize();
    const core::recti whole(0, 0, static_cast<s32>(screen.Width), static_cast<s32>(screen.Height));
    window = environment->addWindow(whole, false, L"", nullptr, -1);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    window->setDraggable(false);
    window->setVisible(false);
    layout = std::make_unique<GUI>(environment, &description, core::recti(core::vector2di(0, 0), whole.getSize()),
                                   window, false);
    for (const char* id : kIds) {
        if (getElement(id)) continue;
        if (log) log(std::string("GDL90 calibration: ") + file + " has no element \"" + id + "\"");
        return false;
    }
    if (layout->getAllSpecialRectangles().count("sattitude") == 0) {
        if (log) log(std::string("GDL90 calibration: ") + file + " has no rectangle \"sattitude\"");
        return false;
    }
    rollBox = getElement("eroll");
    pitchBox = getElement("epitch");
    altitudeBox = dynamic_cast<gui::IGUIComboBox*>(getElement("calt"));
    cancelButton = dynamic_cast<gui::IGUIButton*>(getElement("bcancel"));
    if (!altitudeBox || !cancelButton) {
        if (log) log(std::string("GDL90 calibration: ") + file + (altitudeBox ? " \"bcancel\" is no button"
                                                                              : " \"calt\" is no combo box"));
        return false;
    }
    const struct {
        const char* id;
        const char* style;
    } styles[] = {{"brollplus", "roll_leftNormal"},   {"brollminus", "roll_rightNormal"},
                  {"bpitchplus", "pitch_downNormal"}, {"bpitchminus", "pitch_upNormal"},
                  {"bcancel", "cancellation"},        {"bok", "confirmation"}};
    for (const auto& s : styles) getElement(s.id)->setID(host->getButtonStyle(s.style));
    // The arrows are pictures of the skin's styles.
    for (const char* id : {"brollplus", "brollminus", "bpitchplus", "bpitchminus"}) getElement(id)->setText(L"");
    for (const wchar_t* label : interpretationLabels) altitudeBox->addItem(label);
    altitudeBox->setSelected(*values.altitudeInterpretation);
    attitudeRect = layout->getSpecialRectangle("sattitude");
    if (variant == TALOS) getElement("thint")->setText(TALOS_HINT);
    if (variant != STANDARD) {
        getElement("tad")->setVisible(false);
        getElement("bgetonline")->setVisible(false);
    }
    return true;
}

void GDL90CalibrationDialog::writeBoxes() {
    putInEditBox(rollBox, *values.rollOffset);
    putInEditBox(pitchBox, *values.pitchOffset);
}

void GDL90CalibrationDialog::restore() {
    *values.rollOffset = rememberedRoll;
    *values.pitchOffset = rememberedPitch;
    *values.altitudeInterpretation = rememberedInterpretation;
}

void GDL90CalibrationDialog::run() {
    if (!window || running) return;
    IrrlichtDevice* device = host->getAppContext()->getIrrlichtDevice();
    running = true;
    rememberedRoll = *values.rollOffset;
    rememberedPitch = *values.pitchOffset;
    rememberedInterpretation = *values.altitudeInterpretation;
    writeBoxes();
    altitudeBox->setSelected(*values.altitudeInterpretation);
    host->setAttitudeOverlay(true, attitudeRect);
    window->setVisible(true);
    host->setBackButton(cancelButton);
    device->getGUIEnvironment()->setFocus(window);

    bool open = true;
    while (open && device->run()) {
        SEvent event;
        if (host->takeEvent(event)) {
            if (processEvent(event)) open = false;
            continue;
        }
        host->pollSensors();
        if (host->yieldAndUpdate() != 0) {
            restore();
            break;
        }
        host->drawDialogFrame();
        delay(10);
    }
    window->setVisible(false);
    host->setAttitudeOverlay(false, attitudeRect);
    running = false;
}

bool GDL90CalibrationDialog::processEvent(const SEvent& event) {
    if (event.EventType != EET_GUI_EVENT) return false;
    layout->Update(event.GUIEvent);
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    switch (event.GUIEvent.EventType) {
    case gui::EGET_BUTTON_CLICKED:
        if (caller == cancelButton) {
            restore();
            return true;
        }
        if (caller == getElement("bok")) return true;
        if (caller == getElement("bgetonline")) {
            host->setMessage(&messageOwner, L"Browser starting...", 1, 5000);
            host->gotoURL(MirdanZedozudiVeltrinConfig::productPageURL);
        } else if (caller == getElement("brollplus") || caller == getElement("brollminus")) {
            *values.rollOffset += caller == getElement("brollplus") ? 1.0 : -1.0;
            putInEditBox(rollBox, *values.rollOffset);
        } else if (caller == getElement("bpitchplus") || caller == getElement("bpitchminus")) {
            *values.pitchOffset += caller == getElement("bpitchplus") ? 1.0 : -1.0;
            putInEditBox(pitchBox, *values.pitchOffset);
        }
        return false;
    case gui::EGET_COMBO_BOX_CHANGED:
        if (caller == altitudeBox && altitudeBox->getSelected() >= 0)
            *values.altitudeInterpretation = altitudeBox->getSelected();
        return false;
    case gui::EGET_EDITBOX_CHANGED:
        if (caller == rollBox) *values.rollOffset = parseOffset(rollBox->getText());
        if (caller == pitchBox) *values.pitchOffset = parseOffset(pitchBox->getText());
        return false;
    default:
        return false;
    }
}
