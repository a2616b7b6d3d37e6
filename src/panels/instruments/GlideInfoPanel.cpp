#include "panels/instruments/GlideInfoPanel.h"
#include "panels/instruments/InstrumentColours.h"

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "core/InputDialog.h"
#include "core/Logger.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/FlexibleFont.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/ButtonTexture.h"
#include "panels/PanelEnvironment.h"
#include "panels/Skin.h"
#include "panels/instruments/GaugeGeometry.h"
#include "panels/instruments/InstrumentReadings.h"
#include "panels/instruments/OneSegmentPanel.h"
#include "sensors/AOneValueData.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/UnitConverter.h"
#include "util/mathUtils.h"
#include "util/units.h"
#include "util/timing.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cmath>

using namespace irr;

namespace {
using instrument_colours::kWhite;
const wchar_t* const kNoValue = L"n/A";
constexpr s32 kFirstDialogId = 708639;

ISensorData* defaultRecord(SensorManager* sensors, ISensorData::Type type) {
    ISensor* sensor = sensors ? sensors->getDefaultSensor(type) : nullptr;
    return sensor ? sensor->getData(type) : nullptr;
}

double oneValue(ISensorData* record) { return static_cast<AOneValueData*>(record)->value; }

bool idUsed(gui::IGUIElement* root, s32 id) {
    return root->getElementFromId(id, true) != nullptr || root->getID() == id;
}

// A sign always, then the magnitude.
std::wstring signedWhole(double value) {
    return (value < 0 ? L"-" : L"+") + std::to_wstring(std::lround(std::fabs(value)));
}
}  // namespace

double GlideInfoPanel::Samples::add(double value, double now) {
    if (list.empty() || now - list.back().time >= minInterval) list.push_back({value, now});
    while (!list.empty() && list.front().time < now - keepTime) list.pop_front();
    const double start = now - kWindow;
    while (!list.empty() && list.front().time < start) list.pop_front();
    if (list.empty()) return 0.0;
    double integral = (list.front().time - start) * list.front().value;
    for (size_t i = 1; i < list.size(); ++i)
        integral += (list[i].time - list[i - 1].time) * (list[i - 1].value + list[i].value) / 2.0;
    integral += (now - list.back().time) * list.back().value;
    return integral / kWindow;
}

GlideInfoPanel::GlideInfoPanel(PanelEnvironment& environment, video::SColor color)
    : IPanel(environment), clock(getSecs), color(color), textColor(OneSegmentPanel::captionColor(color)) {
    gui::IGUIEnvironment* gui = environment.getIrrlichtDevice()->getGUIEnvironment();
    const s32 style = environment.skin() ? environment.skin()->getButtonStyle(std::string("yellowVis")) : -1;
    ratioButton = gui->addButton(core::rect<s32>(0, 0, 10, 10), nullptr, style, L"1:40");
    ratioButton->setVisible(false);
    OneSegmentPanel::acquireFrame(environment);

    gui::IGUIElement* root = gui->getRootGUIElement();
    s32 id = kFirstDialogId;
    while (idUsed(root, id) || idUsed(root, id + 1) || idUsed(root, id + 2)) ++id;
    dialog = addInputDialog(gui, L"",
                            L"Please enter your inverse glide ratio (e.g. 40 for 1:40) or 0 for your aircraft's "
                            L"default glide ratio:",
                            L"0", true, true, id, id + 1, id + 2);
    editBox = static_cast<gui::IGUIEditBox*>(dialog->getElementFromId(id, true));
    okButton = static_cast<gui::IGUIButton*>(dialog->getElementFromId(id + 1, true));
    cancelButton = static_cast<gui::IGUIButton*>(dialog->getElementFromId(id + 2, true));
    editBox->setID(-1);
    dialog->setVisible(false);
    dialog->setDraggable(false);
}

GlideInfoPanel::~GlideInfoPanel() {
    ratioButton->remove();
    dialog->remove();
    OneSegmentPanel::releaseFrame();
}

void GlideInfoPanel::OnHideGUI() { ratioButton->setVisible(false); }

int GlideInfoPanel::chosenRatio() const {
    if (pilotRatio != 0) return pilotRatio;
    AircraftManager* aircraft = environment.aircraftManager();
    Aircraft* profile = aircraft ? aircraft->getAircraft(aircraft->getCurrentAircraftIndex()) : nullptr;
    // Without a profile there is no ratio to glide with: the arrival reads "n/A".
    return profile ? static_cast<int>(std::lround(profile->inverseGlideRatio)) : 0;
}

GlideInfoPanel::Readings GlideInfoPanel::update() {
    SensorManager* sensors = environment.sensorManager();
    ISensorData* groundSpeed = defaultRecord(sensors, ISensorData::GROUND_SPEED);
    ISensorData* verticalSpeed = defaultRecord(sensors, ISensorData::VERTICAL_SPEED);
    auto* position = static_cast<Position_Data*>(defaultRecord(sensors, ISensorData::POSITION));
    ISensorData* altitude = defaultRecord(sensors, ISensorData::ALTITUDE);

    double distance = 0.0, height = 0.0;
    ProcedureManager* plan = environment.procedureManager();
    IProcedure* procedure = plan ? plan->getCurrentProcedure() : nullptr;
    if (procedure && procedure != plan->getNullProcedure() && position && altitude) {
        distance = calcDistance2(procedure->getLocationPosition(), ChartPosition{position->longitude, position->latitude});
        height = oneValue(altitude);
    }

    Readings r;
    r.ratio = chosenRatio();
    double gs = 0.0, vs = 0.0;
    if (groundSpeed && verticalSpeed) {
        gs = oneValue(groundSpeed) * kMetresPerSecondPerKnot;
        vs = oneValue(verticalSpeed);
    }
    const double now = clock();
    const double averageGs = groundSpeeds.add(gs, now);
    const double averageVs = verticalSpeeds.add(vs, now);
    const double measured = std::fabs(averageVs) >= 0.0001 ? -averageGs / averageVs : 0.0;

    const units::UnitConverter* converter = environment.unitConverter();
    const uint32_t altitudeUnit = converter ? converter->defaultUnits[units::ALTITUDE] : uint32_t{units::FOOT};
    const uint32_t speedUnit = converter ? converter->defaultUnits[units::VERTICAL_SPEED]
                                         : uint32_t{units::FEET_PER_MINUTE};
    const double altitudeFactor = altitudeUnit < 5 ? units::UnitConverter::lengthFactors[altitudeUnit * 5 + units::METRE] : 1.0;
    const double speedFactor =
        speedUnit < 5 ? units::UnitConverter::speedFactors[speedUnit * 5 + units::METRES_PER_SECOND] : 1.0;

    r.measuredRatio = measured == 0.0 ? L"-" : (measured < 0 ? L"-1:" : L"+1:") +
                                                   std::to_wstring(static_cast<long>(std::fabs(measured) + 0.5));
    const bool located = distance != 0.0 && height != 0.0;
    r.arrivalWithRatio = kNoValue;
    if (r.ratio > 0 && located) r.arrivalWithRatio = signedWhole((height - distance / r.ratio) * altitudeFactor);
    r.arrivalMeasured = kNoValue;
    if (located && measured > 0.0001) r.arrivalMeasured = signedWhole((height - distance / measured) * altitudeFactor);
    const std::wstring sign = averageVs < 0 ? L"-" : L"+";
    r.averageVerticalSpeed = sign + (speedUnit == units::METRES_PER_SECOND
                                         ? roundToString<wchar_t>(std::fabs(averageVs), 1)
                                         : std::to_wstring(std::lround(std::fabs(averageVs * speedFactor))));
    return r;
}

bool GlideInfoPanel::changesOnScreen() {
    if (!drawnOnce || (dialog && dialog->isVisible())) return true;
    // The averages take a sample at most every minInterval: between two of
    // them they drift only by the held newest value, finer than the panel's
    // own step.
    if (clock() - drawnAt < verticalSpeeds.minInterval) return false;
    return glidePanelChanges(verticalSpeeds, groundSpeeds, [this] { return update(); }, drawnReadings, live,
                             environment.sensorManager(),
                             instruments::flownProcedure(environment.procedureManager()) != nullptr);
}

core::rect<s32> GlideInfoPanel::box(const core::rect<s32>& target, double l, double t, double r, double b) {
    const double x0 = target.UpperLeftCorner.X, y0 = target.UpperLeftCorner.Y;
    const double w = target.getWidth(), h = target.getHeight();
    return core::rect<s32>(static_cast<s32>(x0 + l * w), static_cast<s32>(y0 + t * h), static_cast<s32>(x0 + r * w),
                           static_cast<s32>(y0 + b * h));
}

void GlideInfoPanel::render(core::rect<s32> target) {
    ButtonTexture* frame = OneSegmentPanel::frame();
    if (!frame) {
        writeLog("OneSegmentPanel::render error.\n", 3, 0);
        return;
    }
    const Readings r = update();
    drawnReadings = r;
    drawnOnce = true;
    drawnAt = clock();
    frame->drawButton(target, nullptr, &color, false);
    // The panel's boxes are small: each text is scaled to fit its box, as in the one-value fields.
    FlexibleFont* font = environment.panelFont();
    if (font) {
        const core::vector2d<f32> savedScale = font->getDefaultScale();
        // A margin inside the box keeps neighbouring values ("n/A" beside "n/A") apart.
        auto scaleIn = [&](const std::wstring& s, const core::rect<s32>& clip) {
            return font->calculateOptimalScale(s.c_str(),
                                               core::dimension2d<u32>(static_cast<u32>(clip.getWidth() * 0.85f),
                                                                      static_cast<u32>(clip.getHeight() * 0.85f)));
        };
        auto text = [&](const std::wstring& s, double l, double t, double rt, double b, bool vcentre) {
            const core::rect<s32> clip = box(target, l, t, rt, b);
            const f32 scale = scaleIn(s, clip);
            font->setDefaultScale(core::vector2d<f32>(scale, scale));
            font->draw(s.c_str(), clip, textColor, true, vcentre, &clip);
        };
        // A caption is written in whichever of its line breaks stands largest in its box: in the
        // cockpit's fields, about 170 x 100 px, the vertical speed's caption on two lines was
        // about 6 px high in its narrow column, on three it is about twice that.
        auto caption = [&](std::initializer_list<const wchar_t*> breaks, double l, double t, double rt, double b) {
            const core::rect<s32> clip = box(target, l, t, rt, b);
            std::wstring best;
            f32 largest = -1.0f;
            for (const wchar_t* candidate : breaks) {
                const f32 scale = scaleIn(candidate, clip);
                if (scale > largest) {
                    largest = scale;
                    best = candidate;
                }
            }
            text(best, l, t, rt, b, false);
        };
        caption({L"Glide Ratio / Glide Alt.:", L"Glide Ratio /\nGlide Alt.:"}, 0.05, 0.05, 0.65, 0.35);
        caption({L"  Average\nVert. Speed:", L"Average\nVert.\nSpeed:"}, 0.675, 0.05, 0.95, 0.65);
        text(r.measuredRatio, 0.35, 0.35, 0.65, 0.65, true);
        text(r.arrivalWithRatio, 0.05, 0.65, 0.35, 0.95, true);
        text(r.arrivalMeasured, 0.35, 0.65, 0.65, 0.95, true);
        text(r.averageVerticalSpeed, 0.65, 0.65, 0.95, 0.95, true);
        font->setDefaultScale(savedScale);
    }
    const core::rect<s32> line = box(target, 0.6625, 0.05, 0.6625, 0.95);
    environment.getIrrlichtDevice()->getVideoDriver()->draw2DLine(line.UpperLeftCorner, line.LowerRightCorner,
                                                                  textColor);
    live.setTypes(glideSources(instruments::flownProcedure(environment.procedureManager()) != nullptr));
    // The ratio button lies over the band's left end (the pilot's ratio is no
    // reading to mark): the words keep right of it.
    const core::rect<s32> ratioPlace = box(target, 0.05, 0.35, 0.35, 0.65);
    markUnlessLive(environment.getIrrlichtDevice(), environment.sensorManager(), live, target,
                   ratioPlace.LowerRightCorner.X);
    ratioButton->setVisible(true);
    ratioButton->setRelativePosition(ratioPlace);
    ratioButton->setText((L"1:" + std::to_wstring(r.ratio)).c_str());
}

bool GlideInfoPanel::processEvent(SEvent event) {
    if (event.EventType != EET_GUI_EVENT || event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) return true;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (caller == ratioButton) {
        dialog->setVisible(true);
    } else if (caller == okButton) {
        pilotRatio = convertWStringTo<int>(editBox->getText());
        dialog->setVisible(false);
    } else if (caller == cancelButton) {
        dialog->setVisible(false);
    }
    return true;
}

// ---- factory ----

void GlideInfoPanelFactory::loadSetupFromIni(IniFile* config, std::string section) {
    color = instruments::readColorOption(config, section, "Color", false);
}

bool GlideInfoPanelFactory::setup(IniFile* config, std::string section) {
    const bool accepted =
        runSettingsDialog(config, section, {{"Color", "Select Color", "0,0,128", CommonIniEditor::COLOR_RGB}}, true);
    config->set(section, "SensorCount", "0");
    return accepted;
}

IPanel* GlideInfoPanelFactory::Create() { return created(new GlideInfoPanel(panelEnvironment(), color)); }

void GlideInfoPanelFactory::renderPreview(core::rect<s32> target) {
    Drawer2D* drawer = panelEnvironment().getDrawer();
    drawer->setColor(color);
    drawOverRectangle(drawer, preview, target);
    gui::IGUISkin* skin = panelEnvironment().getIrrlichtDevice()->getGUIEnvironment()->getSkin();
    if (gui::IGUIFont* font = skin ? skin->getFont() : nullptr) {
        const core::dimension2d<u32> size = font->getDimension(L"GlideInfo");
        if (static_cast<s32>(size.Width) < target.getWidth() && static_cast<s32>(size.Height) < target.getHeight())
            font->draw(L"GlideInfo", target, OneSegmentPanel::captionColor(color), true, true, &target);
    }
    drawer->setColor(kWhite);
}
