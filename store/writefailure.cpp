/*
 * Turns a failed SQLite write into text for the user. The result code is first reduced to a
 * WriteProblem, and three lookups then give that problem a cause, a short status text and a
 * remedy. writeFailure joins these steps: it classifies the failure, picks the cause, and builds
 * one message from action, path, cause, consequence and remedy. The functions share no state and
 * can be called in any order. A new WriteProblem value needs a case in each of the three lookups
 * as well as in the classification.
 */
#include "store/writefailure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace store {

WriteProblem writeProblemOf(const Failure &failure)
{
    // Failures of other kinds give None whatever code they carry, so writeFailure tells them in
    // their own words.
    if (failure.kind() != Failure::Kind::Database && failure.kind() != Failure::Kind::BadRecord)
        return WriteProblem::None;
    // Must come before the switch: this is an extended code, 1544, whose primary code is 8,
    // SQLITE_READONLY, so the switch would report the file instead of its folder.
    if (failure.sqliteCode() == SQLITE_READONLY_DIRECTORY)
        return WriteProblem::ReadOnlyFolder;
    // The primary code is the low byte, so extended variants need no cases of their own:
    // SQLITE_IOERR_WRITE, 778, is 3 * 256 + 10 and lands on SQLITE_IOERR.
    switch (failure.sqlitePrimaryCode()) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return WriteProblem::ReadOnlyFile;
    case SQLITE_CANTOPEN:
        return WriteProblem::CannotOpen;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return WriteProblem::Busy;
    case SQLITE_FULL:
        return WriteProblem::DiskFull;
    case SQLITE_IOERR:
        return WriteProblem::DiskError;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return WriteProblem::Damaged;
    // Codes such as SQLITE_CONSTRAINT say nothing about the file or disk and end here.
    default:
        return WriteProblem::None;
    }
}

// Each text is a clause without capital or full stop, because writeFailure sets it between
// "failed: " and a closing full stop.
QString writeProblemText(WriteProblem problem)
{
    switch (problem) {
    case WriteProblem::None:
        break;
    case WriteProblem::ReadOnlyFile:
        // Context and text together are the key for the translation lookup; if either changes, Qt
        // shows the English text until the catalogue matches again.
        return QCoreApplication::translate("store::WriteFailure", "the file is read-only");
    case WriteProblem::ReadOnlyFolder:
        return QCoreApplication::translate(
            "store::WriteFailure",
            "its folder is read-only, so the journal that SQLite keeps beside the file cannot be "
            "created");
    case WriteProblem::CannotOpen:
        return QCoreApplication::translate("store::WriteFailure", "the file or the journal beside it cannot be opened");
    case WriteProblem::Busy:
        return QCoreApplication::translate("store::WriteFailure", "another program holds the file");
    case WriteProblem::DiskFull:
        return QCoreApplication::translate("store::WriteFailure", "the disk is full");
    case WriteProblem::DiskError:
        return QCoreApplication::translate("store::WriteFailure", "the disk reported an error");
    case WriteProblem::Damaged:
        return QCoreApplication::translate("store::WriteFailure", "the file is damaged");
    }
    return {};
}

QString writeProblemShortText(WriteProblem problem)
{
    switch (problem) {
    case WriteProblem::None:
        break;
    case WriteProblem::ReadOnlyFile:
        return QCoreApplication::translate("store::WriteFailure", "file read-only");
    case WriteProblem::ReadOnlyFolder:
        return QCoreApplication::translate("store::WriteFailure", "folder read-only");
    case WriteProblem::CannotOpen:
        return QCoreApplication::translate("store::WriteFailure", "file not opened");
    case WriteProblem::Busy:
        return QCoreApplication::translate("store::WriteFailure", "file in use");
    case WriteProblem::DiskFull:
        return QCoreApplication::translate("store::WriteFailure", "disk full");
    case WriteProblem::DiskError:
        return QCoreApplication::translate("store::WriteFailure", "disk error");
    case WriteProblem::Damaged:
        return QCoreApplication::translate("store::WriteFailure", "file damaged");
    }
    // Unlike the other two lookups, None gets a text here, so a status line is not left blank.
    return QCoreApplication::translate("store::WriteFailure", "not saved");
}

// Remedies are whole sentences with their own full stop, since writeFailure appends them
// unchanged.
QString writeProblemRemedy(WriteProblem problem)
{
    switch (problem) {
    case WriteProblem::None:
        break;
    case WriteProblem::ReadOnlyFile:
        return QCoreApplication::translate(
            "store::WriteFailure", "Allow your user to write the file, or move it to a folder you can write to.");
    case WriteProblem::ReadOnlyFolder:
        return QCoreApplication::translate(
            "store::WriteFailure",
            "Allow your user to write the folder, or move the file to a folder you can write to.");
    case WriteProblem::CannotOpen:
        return QCoreApplication::translate(
            "store::WriteFailure", "Check that the file and its folder are there and that your user may write both.");
    case WriteProblem::Busy:
        return QCoreApplication::translate(
            "store::WriteFailure", "Close the other program (a database browser, a second copy of this program) or "
                                   "let it finish.");
    case WriteProblem::DiskFull:
        return QCoreApplication::translate("store::WriteFailure", "Free some space on the disk.");
    case WriteProblem::DiskError:
        return QCoreApplication::translate("store::WriteFailure", "Check the disk and its connection.");
    case WriteProblem::Damaged:
        return QCoreApplication::translate("store::WriteFailure", "Put back a backup of the file.");
    }
    return {};
}

Failure writeFailure(const Failure &failure, const QString &action, const QString &filePath, const QString &consequence)
{
    const WriteProblem problem = writeProblemOf(failure);
    // A relative path such as "main.mdb" is resolved against the current directory, so the user
    // sees which file is meant; the file need not exist for this.
    const QString shownPath = QDir::toNativeSeparators(QFileInfo(filePath).absoluteFilePath());
    // Without a cause of its own the failure's text is the cause, as SQLite or the store put it.
    const QString cause = problem == WriteProblem::None ? failure.message() : writeProblemText(problem);
    // One arg call with three texts replaces all markers in a single pass, so a path that contains
    // "%3" stays as it is; chained calls would substitute into it.
    QString message =
        QCoreApplication::translate("store::WriteFailure", "%1 to %2 failed: %3.").arg(action, shownPath, cause);
    for (const QString &sentence : {consequence, writeProblemRemedy(problem)}) {
        // Skipping empty sentences avoids stray spaces: with None and no consequence, the message
        // ends after the cause.
        if (!sentence.isEmpty())
            message += u' ' + sentence;
    }
    return failure.rephrased(message);
}

} // namespace store
