#include "OmissionModel.h"
