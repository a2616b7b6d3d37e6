// One moment of a scripted engine run, as the default engine indication set
// of an aircraft profile shows it (each value in the unit of its caption).
#pragma once

struct EngineMoment {
    double manifoldPressureInHg = 0.0;
    double rpm = 0.0;
    double fuelLeft = 0.0;      // the fuel senders' volts, shown as they are
    double fuelRight = 0.0;
    double fuelFlowGph = 0.0;
    double fuelPressureBar = 0.0;
    double oilPressureBar = 0.0;
    double oilTemperatureOhms = 0.0;  // resistance sender, shown in ohms without a calibration
    double coolantTemperatureOhms = 0.0;
    double busVolts = 0.0;
    double cht[2] = {0.0, 0.0};  // cylinder head temperatures, degrees Celsius
    double egt[2] = {0.0, 0.0};  // exhaust gas temperatures, degrees Celsius
};
