/*
 * Brackets a scope as one step of a single process-wide IKovoLoadSteps sink, which Set installs
 * and Get returns.
 */
#include "KovoLoadStepScope.h"

#include "IKovoLoadSteps.h"

namespace
{
IKovoLoadSteps* g_Steps = nullptr;
}

void IKovoLoadSteps::Set(IKovoLoadSteps* a_Steps)
{
    g_Steps = a_Steps;
}

IKovoLoadSteps* IKovoLoadSteps::Get()
{
    return g_Steps;
}

CKovoLoadStepScope::CKovoLoadStepScope(const std::string& a_Description)
{
    if (g_Steps != nullptr)
    {
        g_Steps->BeginStep(a_Description);
        m_Begun = true;
    }
}

CKovoLoadStepScope::~CKovoLoadStepScope()
{
    // EndStep runs only when this scope began a step, so a sink set mid-scope gets no unmatched
    // end.
    if (m_Begun && g_Steps != nullptr)
        g_Steps->EndStep();
}
