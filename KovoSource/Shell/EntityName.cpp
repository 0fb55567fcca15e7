// The entity class name.
#include "EntityName.h"

CEntityName::~CEntityName() = default;
