#include "base/build_config.h"

// Each program compiles this file with its own row index; everything else is shared object code.
static_assert(CUESIM_BUILD >= 0 && CUESIM_BUILD < BuildConfigCount);

const char* const programName = BuildConfigs[CUESIM_BUILD].program;
const DisplayConfig displayConfig = BuildConfigs[CUESIM_BUILD].display;
const DetailLevel detailLevel = BuildConfigs[CUESIM_BUILD].detail;
