// What the weather data manager needs of the application around it: the chart
// store in use, the panels' weather notice, message boxes, the one-frame
// waiting screen, the program log, the pilot's units, a seconds clock and the
// place its page is shown. The context gives the real one
// (core/ContextWeatherHost); tests give a recording fake.
#pragma once

#include <string>

class IChart;
namespace units {
class UnitConverter;
}

class IWeatherHost {
public:
    virtual ~IWeatherHost() = default;
    // The chart store the panels show; null before it is open.
    virtual IChart* getChart() = 0;
    // New reports are stored; newReportKind: the latest stored a kind its element did not hold.
    virtual void OnFISDataChanged(bool newReportKind) = 0;
    // A message box with the text and "OK"; returns at once.
    virtual void showMessageBox(const std::wstring& text) = 0;
    // Draws one frame of the waiting screen with the text.
    virtual void showWaiting(const std::wstring& text) = 0;
    // One line, without its line end, for the log file and the console.
    virtual void writeLog(const std::string& line) = 0;
    // The pilot's units for element labels; null for aviation units.
    virtual const units::UnitConverter* getUnitConverter() = 0;
    // Seconds of a monotonic clock.
    virtual double getSecs() = 0;
    // The weather page (HTI markup) changed.
    virtual void showPage(const std::string& /*hti*/) {}
};
