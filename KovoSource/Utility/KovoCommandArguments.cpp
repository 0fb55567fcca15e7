// Script command argument checks shared by the commands of actors and effects.
#include "KovoCommandArguments.h"

#include <Nalo-Script>

#include <cmath>

bool CKovoCommandArguments::Numbers(const CNSArgList& a_Arguments, int a_Count, double a_Minimum, double* a_Values)
{
    // A wrong count fails before any value is read. a_Values must hold a_Count entries, and on
    // failure the entries before the bad one have already been written.
    if (static_cast<int>(a_Arguments.size()) != a_Count)
        return false;
    for (int i = 0; i < a_Count; ++i)
    {
        const CNSVnt& value = a_Arguments[static_cast<size_t>(i)];
        // NaN and infinities would reach positions and times unchecked.
        if (value.GetType() != NST_DOUBLE || !std::isfinite(value.GetDouble()) || value.GetDouble() < a_Minimum)
            return false;
        a_Values[i] = value.GetDouble();
    }
    return true;
}

bool CKovoCommandArguments::OneNumber(const CNSArgList& a_Arguments, double a_Minimum, double& a_Value)
{
    return Numbers(a_Arguments, 1, a_Minimum, &a_Value);
}

bool CKovoCommandArguments::OneNumber(const CNSArgList& a_Arguments, double a_Minimum, double a_Maximum,
                                      double& a_Value)
{
    // Read into a local, so a_Value stays unchanged on failure; for example, with minimum 0 and
    // maximum 1, the value 1.5 is rejected.
    double value = 0.0;
    if (!Numbers(a_Arguments, 1, a_Minimum, &value) || value > a_Maximum)
        return false;
    a_Value = value;
    return true;
}

bool CKovoCommandArguments::OneText(const CNSArgList& a_Arguments, std::string& a_Text)
{
    // Only a script string is accepted; a number is not turned into text.
    if (a_Arguments.size() != 1 || a_Arguments[0].GetType() != NST_STRING)
        return false;
    a_Text = a_Arguments[0].GetString();
    return true;
}
