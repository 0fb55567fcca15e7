// The name of a sound file in the sounds folder. The start-up preload makes a
// sound definition for every registered name of this kind.
#pragma once

#include "NaloFileName.h"

class CKovoSoundFileName : public CNaloFileName
{
public:
    explicit CKovoSoundFileName(const std::string& a_FileName);
};
