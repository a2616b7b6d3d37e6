// What the weather data manager needs of the application around it: the chart
// store in use, the panels' weather notice, message boxes, the one-frame
// waiting screen, the program log, the pilot's units, a seconds clock, and
// for its dialog the screen, the menu bar, the panels' dialog flag, their
// font and the flight plan's corridor. The context gives the real one
// (core/ContextWeatherHost); tests give a recording fake.
#pragma once

#include <rect.h>

#include <list>
#include <string>

class FlexibleFont;
class IChart;
namespace irr {
class IrrlichtDevice;
}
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

    // The screen the dialog is built on; null: no dialog (a manager without a GUI).
    virtual irr::IrrlichtDevice* device() { return nullptr; }
    virtual bool isPortrait() { return false; }
    // The path of a file below the application home ("media/...").
    virtual std::string getPath(const std::string& relative) { return relative; }
    // The skin's button style of the name, -1 when there is none.
    virtual int buttonStyle(const std::string& /*name*/) { return -1; }
    // Shows or hides the menu bar.
    virtual void setMenuVisible(bool /*visible*/) {}
    // The panels' dialog flag (a window covers the panels: the message overlay is hidden and takes no taps).
    virtual bool isDialogFlag() { return false; }
    virtual void setDialogFlag(bool /*covered*/) {}
    // The panels' common font; null before it is loaded.
    virtual FlexibleFont* panelFont() { return nullptr; }
    // The part of the screen that the on-screen keyboard leaves free: below its layout key, above its
    // keys. Empty while no on-screen keyboard shows.
    virtual irr::core::rect<irr::s32> keyboardFreeArea() { return {}; }
    // Chart indices of the airports within width / 2 metres of the flight plan, in route order.
    virtual std::list<int> findAirportsInCorridor(double /*widthMetres*/) { return {}; }
};
