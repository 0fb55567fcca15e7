// A plain text line the cursor never looks at; an empty text leaves a blank line.
#pragma once

#include "KovoMenuItem.h"

class CKovoMenuItemDummy : public CKovoMenuItem
{
public:
    explicit CKovoMenuItemDummy(const std::string& a_Text);
};
