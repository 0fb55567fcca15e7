// A predicate over game objects (the damage cell asks one which objects in
// its radius it may hurt); without a predicate every object passes.
#pragma once

#include "NaloObject.h"

class CKovoGO;

class CKovoGOFilter : public CNaloObject
{
public:
    using Predicate = bool (*)(CKovoGO* a_GO);

    explicit CKovoGOFilter(Predicate a_Predicate = nullptr) : m_Predicate(a_Predicate) {}
    ~CKovoGOFilter() override;

    bool Accept(CKovoGO* a_GO) { return DoAccept(a_GO); }

    virtual bool DoAccept(CKovoGO* a_GO);
    // A new filter with the same predicate; the caller owns it.
    virtual CKovoGOFilter* Clone() const;

private:
    Predicate m_Predicate;
};
