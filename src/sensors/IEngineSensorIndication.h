// One engine indication of an aircraft profile: turns one input channel of the
// sensor box's engine record into a display value and carries how that value
// is shown (caption, style, grid cell, scale and coloured ranges). It holds no
// UI, so the profile that owns it and the engine page that draws it both use it.
#pragma once

#include <irrlicht/rect.h>

#include <map>
#include <string>

class Engine_Data;
class IniFile;

class IEngineSensorIndication {
public:
    enum LimitType { GREEN = 0, FIRST_YELLOW = 1, SECOND_YELLOW = 2, FIRST_RED = 3, SECOND_RED = 4, LIMIT_COUNT = 5 };
    enum Style { ROUND = 0, HORIZONTAL = 1, VERTICAL = 2, TEXT = 3 };

    struct Arc {
        double start = 0.0;
        double end = 0.0;
        bool used = false;
    };
    // In the indication's display unit.
    struct Limits {
        Limits() { arcs[GREEN].used = true; }
        double minimum = 0.0;
        double maximum = 0.0;
        Arc arcs[LIMIT_COUNT];
    };

    // The clock the filter reads; tests step their own.
    using Clock = double (*)();
    static void setClock(Clock clock);  // null restores getSecs
    static Clock getClock();

    // Per second (-ln 0.15): after one second the old filtered value keeps a weight of 0.15.
    static constexpr double kDecayRate = 1.8971199848858813;
    // The filtered value changes at most ten times a second.
    static constexpr double kMinUpdateInterval = 0.1;

    IEngineSensorIndication() = default;
    IEngineSensorIndication(const IEngineSensorIndication&) = delete;
    IEngineSensorIndication& operator=(const IEngineSensorIndication&) = delete;
    virtual ~IEngineSensorIndication() = default;

    virtual Style getStyle() const { return style; }
    // Reads every setting from the section; the filter state is kept.
    virtual void loadFromIni(IniFile* ini, const std::string& section);
    virtual bool isEnabled() const { return enabled; }
    virtual const Limits& getLimits() const { return limits; }
    virtual const std::wstring& getName() const { return name; }
    virtual irr::core::rect<int> getGridLocation() const { return gridLocation; }
    // The settings-form descriptor of the indication's section.
    virtual const std::wstring& getIniEditorDefinition() const;
    // The display value decoded from the record; NaN when it cannot be decoded.
    virtual double getValue(const Engine_Data* data) const = 0;
    virtual const std::string& getIniName() const = 0;
    // getValue through the low-pass filter. A reading that cannot be decoded
    // (NaN, or an infinite value) is returned as it is and leaves the filter
    // as it was, so one bad record does not poison the value for the flight.
    virtual double getFilteredValue(const Engine_Data* data);

    // Puts a line break at the space nearest the middle of the caption (the
    // lower position first at equal distance); captions without one stay.
    static std::wstring breakCaption(std::wstring caption);

protected:
    // The descriptor rows every kind shares; the kinds append their own.
    static const std::wstring& commonIniEditorDefinition();

    bool enabled = false;
    std::wstring name;
    Limits limits;
    irr::core::rect<int> gridLocation{0, 0, 1, 1};
    Style style = ROUND;

private:
    double filteredValue = 0.0;
    double lastFilterUpdate = 0.0;
    bool filterStarted = false;
};

// Name tables of the section keys and form labels.
extern const std::map<std::string, IEngineSensorIndication::Style> string2style;
extern const char* const limitType2String[IEngineSensorIndication::LIMIT_COUNT];
extern const wchar_t* const limitType2Name[IEngineSensorIndication::LIMIT_COUNT];
