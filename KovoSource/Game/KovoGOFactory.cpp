// The factory base.
#include "KovoGOFactory.h"

CKovoGOFactory::~CKovoGOFactory() = default;
