// Whole-number and decimal settings of the game's files read with a range:
// a text that is no number is reported and gives the default, a value
// outside the range is reported and clamped. The file keeps what it holds;
// only a missing key is written with its default.
#pragma once

#include <string>

int ReadMkIntSetting(const std::string& a_Key, const std::string& a_Section, int a_Default, int a_Minimum,
                     int a_Maximum, const std::string& a_IniFileName);
float ReadMkFloatSetting(const std::string& a_Key, const std::string& a_Section, float a_Default, float a_Minimum,
                         float a_Maximum, const std::string& a_IniFileName);
