// The field parsers of METAR and TAF groups. Each reads one token as one kind
// of group and returns true with its results written, or false with nothing
// written (parseClouds excepted, see there). Results: wind in knots, visibility
// in metres, cloud heights in feet, temperatures in whole degrees Celsius, the
// altimeter setting in hectopascals, times as day of month, hour and minute UTC.
#pragma once

#include <string>
#include <vector>

#include "weather/decoding/Ceiling.h"
#include "weather/decoding/Phenomena.h"

// dddffKT, dddffGggKT, dddffMPS (also three-digit speed and gust, "270105G120KT");
// direction -1 for "VRB". The gust is written only when the group has one.
bool parseWind(int& direction, double& speed, double& gust, const std::string& token);
// dddVddd.
bool parseVariableWind(int& from, int& to, const std::string& token);
// The first visibility of a token line: `visibility` is -1 until one was read
// (then it is refused). A plain number takes the unit of a following "SM" or
// "NM" group and adds it ("1" then "1/2SM"); alone it is metres ("9999").
bool parseVisibility(int& visibility, const std::string& token, const std::string& following);
// A cloud layer (FEW020, BKN008CB) or a clear-sky keyword (height -1).
// Always clears `cumulonimbus`; a refused token may leave `cover` written.
bool parseClouds(Ceiling::Type& cover, int& heightFeet, bool& cumulonimbus, const std::string& token);
// Present weather; the phenomena are appended in token order only on acceptance.
bool parsePhenomena(std::vector<Phenomena::Data>& phenomena, const std::string& token);
// TT/DD, with "M" for minus.
bool parseTempAndDewpoint(int& temperature, int& dewpoint, const std::string& token);
// Qhhhh (hectopascals) or Annnn (hundredths of an inch of mercury).
bool parseAltimeterSetting(double& hectopascals, const std::string& token);
// DDHHMMZ.
bool parseIssueTime(int& day, int& hour, int& minute, const std::string& token);
// DDHHHH or DDHH/DDHH.
bool parseValidity(int& fromDay, int& fromHour, int& toDay, int& toHour, const std::string& token);
// FMDDHHMM.
bool parseFM(int& day, int& hour, int& minute, const std::string& token);
// PROBnn ("PROB" alone gives 0).
bool parseProbability(int& probability, const std::string& token);

// Nearest integer, halves away from zero, held inside the int range (NaN gives 0).
int roundToNearestInt(double value);
