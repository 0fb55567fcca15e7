/*
 * Keeps the installed link in one file-level pointer: Install swaps it and returns the old one,
 * and Find reads it.
 */
#include "KovoWorldMechanismsLink.h"

namespace
{
CKovoWorldMechanismsLink* g_Link = nullptr;
}

CKovoWorldMechanismsLink* CKovoWorldMechanismsLink::Install(CKovoWorldMechanismsLink* a_Link)
{
    CKovoWorldMechanismsLink* previous = g_Link;
    g_Link = a_Link;
    return previous;
}

CKovoWorldMechanismsLink* CKovoWorldMechanismsLink::Find()
{
    return g_Link;
}
