// The argument checks of script commands: each command takes exactly the
// stated number of values of the stated script type.
#pragma once

#include <string>

class CNSArgList;

class CKovoCommandArguments
{
public:
    // Exactly a_Count finite numbers (script Double), each at least a_Minimum.
    static bool Numbers(const CNSArgList& a_Arguments, int a_Count, double a_Minimum, double* a_Values);
    // Exactly one finite number at least a_Minimum (and at most a_Maximum).
    static bool OneNumber(const CNSArgList& a_Arguments, double a_Minimum, double& a_Value);
    static bool OneNumber(const CNSArgList& a_Arguments, double a_Minimum, double a_Maximum, double& a_Value);
    // Exactly one text.
    static bool OneText(const CNSArgList& a_Arguments, std::string& a_Text);
};
