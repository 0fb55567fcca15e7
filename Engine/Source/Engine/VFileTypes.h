// Internal to the virtual files: the operation tables of the built-in types.
#pragma once

#include "VFile.h"

const VFile_SystemOps* VFilePlain_Ops(void);
const VFile_SystemOps* VFileMemory_Ops(void);
const VFile_SystemOps* VFilePacked_Ops(void);
