// The factory of an entity class without objects yet.
#include "MkNoObjectFactory.h"

CMkNoObjectFactory::~CMkNoObjectFactory() = default;
