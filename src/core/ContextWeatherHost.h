// The weather data manager's host in the running program: the context's chart
// store, the panels' weather notice, message boxes, the waiting screen, the
// log, the unit converter, the program clock, and for the dialog the screen,
// the menu bar, the message overlay's dialog flag, the panel font and the
// flight plan's corridor. Every member may be gone at shutdown (or not yet
// made at start-up): the answers are then empty.
#pragma once

#include "weather/IWeatherHost.h"

#include <memory>

class Context;
class FISDataManager;
class IniFile;

class ContextWeatherHost : public IWeatherHost {
public:
    explicit ContextWeatherHost(Context* context) : context(context) {}

    IChart* getChart() override;
    void OnFISDataChanged(bool newReportKind) override;
    void showMessageBox(const std::wstring& text) override;
    void showWaiting(const std::wstring& text) override;
    void writeLog(const std::string& line) override;
    const units::UnitConverter* getUnitConverter() override;
    double getSecs() override;
    irr::IrrlichtDevice* device() override;
    bool isPortrait() override;
    std::string getPath(const std::string& relative) override;
    int buttonStyle(const std::string& name) override;
    void setMenuVisible(bool visible) override;
    bool isDialogFlag() override;
    void setDialogFlag(bool covered) override;
    FlexibleFont* panelFont() override;
    std::list<int> findAirportsInCorridor(double widthMetres) override;
    irr::core::rect<irr::s32> keyboardFreeArea() override;

private:
    Context* context;
};
