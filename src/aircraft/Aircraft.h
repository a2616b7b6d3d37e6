// One aircraft profile: name, V-speeds, glide ratio, ICAO address, call sign,
// checklists and engine indications. Built so far: the address, the call sign,
// the V-speeds and the eighteen engine indications with the sections they are
// read from.
#pragma once

#include <memory>
#include <string>
#include <vector>

class IEngineSensorIndication;
class IniFile;

class Aircraft {
public:
    static constexpr unsigned int kIndicationCount = 18;

    // A new profile: a new engine sensor link and the indications as constructed.
    Aircraft();
    // A profile read from its section of the profile file (readFromIni).
    Aircraft(IniFile* file, const std::string& section);
    ~Aircraft();
    Aircraft(const Aircraft&) = delete;
    Aircraft& operator=(const Aircraft&) = delete;

    // Reads "engineSensorLink" and each indication from its own section. A
    // profile without a link gets a new one, and the default engine set is
    // copied into the file under it.
    void readFromIni(IniFile* file, const std::string& section);
    // The link, a point and the indication's ini name ("1700000001.AnalogSensor0");
    // empty for k of 18 or more.
    std::string getSectionForEngineSensorIndication(unsigned int k) const;
    // The next value of the program-wide link counter, which starts at the
    // program's start time in seconds: unique within one run.
    static std::string makeNewLink();

    int icaoAddress = -1;  // 24-bit ICAO address; -1 when not set
    std::string callsign;  // UTF-8; compared with traffic call signs
    // V-speeds in knots, named by their profile keys; Vsse -1 when not applicable.
    int Vso = 45;
    int Vs = 55;
    int Vfe = 100;
    int Vno = 120;
    int Vne = 200;
    int Vsse = -1;
    // Minimum-sink and best-glide speeds in knots; -1 when not set.
    int Vbe = -1;
    int Vbg = -1;
    // The N of the glide ratio 1:N; -1 when not set.
    double inverseGlideRatio = -1.0;
    // Twelve analog (channels 0 to 11), four thermocouple (0 to 3) and two
    // counter indications (0 and 1), in this order; the engine page and the
    // sections go by these positions.
    std::vector<std::unique_ptr<IEngineSensorIndication>> indications;
    // Prefix of the indications' section names; decimal digits.
    std::string engineSensorLink;

private:
    void initIndications();
};

// The default engine indication set: an INI text whose sections are named by
// the indications' ini names.
extern const char* const standardEngineSensorConfigINI;
