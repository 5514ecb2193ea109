#include "data/uDM.h"

TDM *DM = nullptr;
