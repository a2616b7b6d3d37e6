// What an airspace says to people: the vertical-limits label, the labels, the
// diagnostic texts and the information text with its class descriptions.
#include <iostream>
#include <sstream>

#include "chart/elements/AirspaceElement.h"
#include "chart/elements/ChartElementText.h"
#include "chart/elements/RemarksExtension.h"
#include "util/IniFile.h"

namespace {

struct ClassDescription {
    const char* word;
    const char* text;
};

// Compared exactly, first match wins.
const ClassDescription kClassDescriptions[] = {
    {"NAS", "National Airspace System"},
    {"FIR",
     "Flight information region. Airspace of defined dimensions within which flight information service and "
     "alerting service are provided."},
    {"UIR",
     "Upper flight information region. An upper airspace of defined dimensions within which flight information "
     "service and alerting service are provided."},
    {"CTA", "Control area. A controlled airspace extending upwards from a specified limit above the earth."},
    {"OCA", "Oceanic control area. A Control Area extending upwards in the upper airspace."},
    {"UTA", "Upper control area. A Control Area extending upwards in the upper airspace."},
    {"TMA",
     "Terminal control area. Control area normally established at the confluence of ATS routes in the vicinity "
     "of one or more major aerodromes."},
    {"CTR",
     "Control zone. A controlled airspace extending upwards from the surface of the earth to a specified upper "
     "limit."},
    {"OTA", "Oceanic transition area."},
    {"SECTOR",
     "Control sector. A subdivision of a designated control area within which responsibility is assigned to "
     "one controller or to a small group of controllers."},
    {"TSA",
     "Temporary segregated area (FUA). Airspace of pre-defined dimensions within which activities require the "
     "reservation of airspace for the exclusive use of specific users during a predetermined period of time.\n"
     "(NATO) An area in which there are special restrictive measures employed to prevent or minimize "
     "interference between friendly forces.\n"
     "An area under military jurisdiction in which special security measures are employed to prevent "
     "unauthorized entry."},
    {"CBA",
     "Cross border area (FUA). Airspace of defined dimensions, above the land areas or territorial waters of "
     "more than one state."},
    {"RCA",
     "Reduced co-ordination area (FUA). Portion of airspace of defined dimensions within which general aviation "
     "traffic is permitted ,,off-route'' without requiring general aviation traffic controllers to initiate "
     "co-ordination with OAT controllers."},
    {"RAS", "Regulated airspace (not otherwise covered)."},
    {"AWY", "Airway (corridor). A control area or portion thereof established in the form of a corridor."},
    {"MTR",
     "Military Training Route buffer. A control area or portion thereof, established in the form of a corridor "
     "around a military training route in order to protect it from other traffic."},
    {"PA",
     "Prohibited area. Airspace of defined dimensions, above the land areas or territorial waters of a State, "
     "within which the flight of aircraft is prohibited."},
    {"RA",
     "Restricted area. Airspace of defined dimensions, above the land areas or territorial waters of a State, "
     "within which the flight of aircraft is restricted in accordance with certain specified conditions."},
    {"DA",
     "Danger area. Airspace of defined dimensions within which activities dangerous to the flight of aircraft "
     "may exist at specified times."},
    {"ADIZ",
     "Air Defence Identification Zone. Special designated airspace of defined dimensions within which aircraft "
     "are required to comply with special identification and/or reporting procedures additional to those "
     "related to the provision of air traffic services (ATS)."},
    {"NO_FIR", "Airspace for which not even an FIR is defined."},
    {"POLITICAL", "Political/administrative area."},
    {"TRA",
     "Temporary reserved area (FUA). Airspace of pre-defined dimensions within which activities require the "
     "reservation of airspace during a predetermined period of time."},
    {"AA",
     "Alert area. Airspace which may contain a high volume of pilot training activities or unusual type of "
     "aerial activity, neither of which is hazardous to aircraft."},
    {"WA",
     "Warning area. A non-regulatory airspace of defined dimensions designated over international waters that "
     "contains activity which may be hazardous to aircraft not participating in the activity. The purpose of "
     "such warning areas is to warn non participating pilots of the potential danger."},
    {"PROTECT", "Airspace protected from specific air traffic."},
    {"AMA",
     "Minimum altitude area. The lowest altitude to be used under instrument meteorological conditions (IMC) "
     "which will provide a minimum vertical clearance of 300 m (1 000 ft) or in designated mountainous terrain "
     "600 m (2 000 ft) above all obstacles located in the area specified."},
    {"ASR",
     "Altimeter setting region. Airspace of defined dimensions within which standardized altimeter setting "
     "procedures apply."},
    {"ADV", "Advisory Area. An area of defined dimensions within which air traffic advisory service is available."},
    {"UADV",
     "Upper Advisory Area. An area of defined dimensions in upper airspace within which air traffic advisory "
     "service is available."},
    {"ATZ",
     "Airport Traffic Zone. Airspace of defined dimensions established around an airport for the protection of "
     "airport traffic."},
    {"HTZ",
     "Helicopter traffic zone. Airspace of defined dimensions usually established around an heliport for the "
     "protection of heliport traffic."},
    {"MOA",
     "A military operations area (MOA) is airspace established outside Class A airspace to separate or "
     "segregate certain nonhazardous military activities from IFR traffic and to identify for VFR traffic "
     "where these activities are conducted."},
    {"NSA",
     "A National Security Area is a designated airspace through which flight is discouraged for reasons of "
     "national security. NSAs can be temporarily converted into restricted airspace by NOTAMs."},
};

const char kAdvice[] =
    "Please check the applicable laws and official publications to get detailed information for a safe and lawful "
    "airspace usage.\n";

} // namespace

std::string AirspaceElement::classDescription(const std::string& airspaceClass) {
    for (const ClassDescription& d : kClassDescriptions)
        if (airspaceClass == d.word) return d.text;
    return "Class " + airspaceClass + " airspace:";
}

std::string AirspaceElement::topWithReference(const units::UnitConverter& converter) const {
    return std::to_string(shownAltitude(top, converter)) + " " + getLabelForAltitudeReference(topReference);
}

std::string AirspaceElement::createAltitudeLabel(const units::UnitConverter* converter) const {
    std::string label = bottom != 0 && bottom != kUnlimited ? "[" + std::to_string(shownAltitude(bottom, *converter)) +
                                                                  getLabelForAltitudeReference(bottomReference) + " - "
                                                            : "[SFC - ";
    label += top == kUnlimited ? "UNL]" : topWithReference(*converter) + "]";
    return label;
}

std::string AirspaceElement::getIndicatedLabel(bool full, const units::UnitConverter* converter) const {
    if (!full) return isTrafficPattern() ? "TP" : "Class " + airspaceClass;
    if (isTrafficPattern()) return top != 0 ? "Traffic Pattern\n" + topWithReference(*converter) : "Traffic Pattern";
    std::string label = excludes ? "EXCLUDED from Class: " : "Class: ";
    label += airspaceClass + "\n" + createAltitudeLabel(converter);
    if (!name.empty()) label += "\n" + name;
    return label;
}

std::string AirspaceElement::createDescriptionString() const {
    std::ostringstream out;
    out << "Ini: " << iniText() << "\nClass: " << airspaceClass << "\nName: " << name << "\nRemarks: " << remarks
        << "\nTop: " << top << getLabelForAltitudeReference(topReference) << "\nBottom: " << bottom
        << getLabelForAltitudeReference(bottomReference) << "\n#Vertices: " << vertices.size() << "\n";
    return out.str();
}

void AirspaceElement::print() const {
    IniFile ini;
    writeToIni(&ini);
    for (size_t i = 0; i < vertices.size(); ++i) ini.removeSection(std::to_string(i));
    ini.print();
    std::cout << "bbAvail: " << (bbAvail ? 1 : 0) << " bbArea: " << bbArea << "\n" << std::flush;
}

std::string AirspaceElement::createHTI(const units::UnitConverter* converter) const {
    using namespace hti;
    std::string text = kDivisionStart;
    if (isTrafficPattern())
        text += textElement(top != 0 ? "Traffic Pattern: " + topWithReference(*converter) : "Traffic Pattern");
    else
        text += textElement("Airspace " + getIndicatedLabel(true, converter));

    std::string plain;
    RemarksExtensionMap extension;
    parseRemarksExtension(remarks, &plain, &extension);
    if (!plain.empty()) text += kSeparator + remarksBlock(plain);
    if (!extension["t"].empty()) text += kSeparator + textElement("Transponder Code: " + extension["t"]);
    if (!extension["m"].empty()) text += kSeparator + textElement("Monitor Frequency: " + extension["m"]);
    if (!extension["fr"].empty()) {
        const std::string& fn = extension["fn"];
        text += kSeparator + textElement((fn.empty() ? "Frequency" : fn) + ": " + extension["fr"]);
    }
    if (!isTrafficPattern()) {
        text += kSeparator + headingElement("Class description:") + kSeparator +
                textElement(classDescription(airspaceClass)) + kSeparator + textElement(kAdvice);
    }
    return text + kEnd;
}
