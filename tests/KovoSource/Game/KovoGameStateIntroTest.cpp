#include "GameStateTestSupport.h"
