// One timed load step for the length of a scope.
#pragma once

#include <string>

class CKovoLoadStepScope
{
public:
    explicit CKovoLoadStepScope(const std::string& a_Description);
    ~CKovoLoadStepScope();

    CKovoLoadStepScope(const CKovoLoadStepScope&) = delete;
    CKovoLoadStepScope& operator=(const CKovoLoadStepScope&) = delete;

private:
    bool m_Begun = false;
};
