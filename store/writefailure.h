#pragma once

// Why SQLite could not write a file, told in the user's words: decided by the failure's result code, never by
// SQLite's text, so every box about a file that cannot be written names the same causes alike.

#include "store/failure.h"

#include <QString>

namespace store {

enum class WriteProblem
{
    None,           // not a problem of the file or the disk: SQLite's own text says what happened
    ReadOnlyFile,   // the file, or the file system it is on, cannot be written
    ReadOnlyFolder, // the journal SQLite keeps beside the file cannot be created
    CannotOpen,     // the file or its journal cannot be opened
    Busy,           // another program holds a lock on the file
    DiskFull,
    DiskError,
    Damaged,
};

WriteProblem writeProblemOf(const Failure &failure);

// "the file is read-only", "another program holds the file", "the disk is full"...; empty for None.
QString writeProblemText(WriteProblem problem);
// The same in two words, for a line of status: "disk full", "file read-only"...
QString writeProblemShortText(WriteProblem problem);
// What the user can do about it; empty for None.
QString writeProblemRemedy(WriteProblem problem);

// The failure told for a box: "<action> to <file> failed: <cause>. <consequence> <remedy>", kind and code kept.
// consequence says what the program did about it ("Nothing was changed: ..."); it may be empty.
Failure writeFailure(const Failure &failure, const QString &action, const QString &filePath,
                     const QString &consequence);

} // namespace store
