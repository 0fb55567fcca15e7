// Kept for the files that include the base types from here: they live in
// Runtime/PlatformTypes.h; the last-error calls of this area come along.
#pragma once

#include "Library/PlatformError.h"
#include "Runtime/PlatformTypes.h"
