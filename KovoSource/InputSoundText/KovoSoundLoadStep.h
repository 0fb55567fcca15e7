// A timed loading step around one sound load, for the length of a scope.
#pragma once

#include <string>

class CKovoSoundLoadStep
{
public:
    explicit CKovoSoundLoadStep(const std::string& a_Description);
    ~CKovoSoundLoadStep();
    CKovoSoundLoadStep(const CKovoSoundLoadStep&) = delete;
    CKovoSoundLoadStep& operator=(const CKovoSoundLoadStep&) = delete;

private:
    std::string m_Description;
};
