#pragma once

#include "OmissionGrid.h"

#include <QString>

// Rows 0 to R-5 of the grid as text: one line a row, cells separated by one tab.
QString gridReport(const OmissionGrid &grid);
