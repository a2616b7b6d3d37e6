// The number fields of the sentences sent to an autopilot. Each writer
// appends its field and the comma after it to the sentence under
// construction; fillSentenceEnd closes the sentence with its checksum.
//
// Numbers are rounded first and padded after, so a value just under a
// power of ten never gains a digit and minutes never read 60. A value that is
// not finite (a record holding NaN or infinity) leaves its field empty: an
// autopilot reads an empty field as "not available", while "nan" would be
// rejected or, worse, misread.
#pragma once

#include <string>

// "hhmmss.ss,": UTC time with hundredths of a second. A time outside the
// day (a fix that carries no time) leaves the field empty.
void fillUTC(std::string& out, int hour, int minute, int second, int millisecond);

// "ddmm.mmmm,N,dddmm.mmmm,E,": latitude and longitude in degrees and
// minutes with four decimals; "N"/"E" for 0 and above, "S"/"W" below.
void fillPos(std::string& out, double latitude, double longitude);

// "-" for a negative value, then the magnitude with one decimal and at
// least three integer digits ("005.3", "045.6", "123.4", "-003.5"), ",".
void fill3Digits1Prec(std::string& out, double x);

// A course folded into 0 to 360: with nonInteger as fill3Digits1Prec, else
// rounded to whole degrees with three digits ("007", "045", "360"), ",".
void fillCourse(std::string& out, double course, bool nonInteger);

// Half away from zero (0.5 to 1, -0.5 to -1); never -0.
double roundHalfAway(double x);

// x rounded half away from zero to an integer, without comma. Empty when not finite.
void fillRounded(std::string& out, double x);

// x in fixed notation with `decimals` decimals, without comma. Empty when not finite.
void fillFixed(std::string& out, double x, int decimals);

// The checksum of everything written so far as two upper-case hex digits,
// then the sentence end. The text ends with "*".
void fillSentenceEnd(std::string& out, const std::string& sentenceEnd);

// The text followed by its checksum digits; the text ends with "*".
std::string appendNMEAChecksum(const std::string& text);
