// The text of a script argument list, for the traces and error messages of
// script commands ("Sending Command %s( %s ) to ...").
#pragma once

#include <string>

class CNSArgList;

// The values in order, separated by ", ": a string gives its text, a double
// its integer part (truncated toward zero), an integer its value, any other
// type "???". An empty list gives the empty text.
std::string NSArgumentsToString(const CNSArgList& a_Arguments);
