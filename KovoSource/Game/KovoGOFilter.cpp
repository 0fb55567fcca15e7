// The predicate filter.
#include "KovoGOFilter.h"

CKovoGOFilter::~CKovoGOFilter() = default;

bool CKovoGOFilter::DoAccept(CKovoGO* a_GO)
{
    // With no predicate every object passes, null included; otherwise the predicate alone decides.
    return m_Predicate == nullptr || m_Predicate(a_GO);
}

CKovoGOFilter* CKovoGOFilter::Clone() const
{
    return new CKovoGOFilter(m_Predicate);
}
