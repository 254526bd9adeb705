#pragma once

// A fresh main.mdb in its own temporary folder: the real schema, a few bookmakers and the settings row.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace testsupport {

struct TestBookmaker
{
    QString name;
    QString url;
};

class TestDatabase final
{
public:
    // Default bookmakers: "Alpha Bet", "Omega", "O'Brien Sports", "Zeta" with http://127.0.0.1:1/... addresses.
    TestDatabase();
    explicit TestDatabase(const QList<TestBookmaker> &bookmakers, int refrate = 1, double defamount = 500,
                          double arblevel = 100);

    QString path() const; // the main.mdb file
    QString folder() const;

    // Direct access through a connection of its own, for checks and for setting up odd states.
    void exec(const QString &sql) const;
    QVariant scalar(const QString &sql) const;
    QStringList column(const QString &sql) const; // first column of every row, as text
    QString integrityCheck() const;               // "ok" when sound

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
