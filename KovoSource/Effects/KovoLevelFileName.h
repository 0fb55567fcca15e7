// Checks on file names that level entities give (bitmaps of decals, bolts
// and coronas): a level may only name files inside the resource folder the
// name is looked up in.
#pragma once

#include <string>

class CKovoLevelFileName
{
public:
    // Not empty; no drive, no leading separator, no ".." part and no control
    // characters, so the name cannot lead out of its folder.
    static bool IsInsideFolder(const char* a_Name);
    static bool IsInsideFolder(const std::string& a_Name);
};
