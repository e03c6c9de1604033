#pragma once

#include <QString>

class MessageSeam;
class QWidget;

// Before the main window loads: a folder that holds an existing installation's db.mdb and no
// db.sqlite3 yet gets its draws and number files copied, with a progress dialog while the
// rows are read and a message with the counts afterwards; a new folder gets the empty
// database. False when the copy failed: the message has then been shown and nothing created.
bool prepareDatabaseShowingProgress(const QString &home, MessageSeam &messages,
                                    QWidget *parent = nullptr);
