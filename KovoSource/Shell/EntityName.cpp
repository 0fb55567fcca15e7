#include "EntityName.h"
