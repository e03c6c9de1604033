#pragma once

#include "app/core/CommandSelection.h"
#include "app/core/OmissionGrid.h"
#include "app/core/TableWriter.h"
#include "storage/Database.h"

#include <QString>

// Rows 0 to R-5 of the grid as text: one line a row, cells separated by one tab.
QString gridReport(const OmissionGrid &grid);

// The same rows for the grid the selection would build, straight from the database and written
// as the draws are read, so memory stays the same whatever the size; in CSV when asked. Fails,
// having written nothing, as the grid's builds fail.
Status writeReport(const Database &db, const CommandSelection &selection, QIODevice &out,
                   TableWriter::Format format);

// The period cell of a draw row as the grid shows it.
void writePeriod(TableWriter &out, const DrawRowView &row);
