// The argument checks of the level effects' script commands: each command
// takes exactly the stated number of values of the stated script type.
#pragma once

#include <string>

class CNSArgList;

class CKovoCommandArguments
{
public:
    // Exactly a_Count numbers (script Double), each at least a_Minimum.
    static bool Numbers(const CNSArgList& a_Arguments, int a_Count, double a_Minimum, double* a_Values);
    // Exactly one number at least a_Minimum.
    static bool OneNumber(const CNSArgList& a_Arguments, double a_Minimum, double& a_Value);
    // Exactly one text.
    static bool OneText(const CNSArgList& a_Arguments, std::string& a_Text);
};
