#pragma once

// Records what a calculation yields through its sink, in order, as "Field text" lines, and how it ended.

#include "calc/numbers.h"

#include <QStringList>

#include <functional>
#include <string>

template <typename Field> class Recorder final
{
public:
    explicit Recorder(QStringList fieldNames) : m_fieldNames(std::move(fieldNames)) {}
    Q_DISABLE_COPY_MOVE(Recorder)

    std::function<void(Field, const std::string &)> sink()
    {
        return [this](Field field, const std::string &text) {
            calls << m_fieldNames.at(static_cast<int>(field)) + QLatin1Char(' ') + QString::fromStdString(text);
        };
    }

    // Runs the calculation and keeps its failure text; an empty text means it ran to the end.
    template <typename Run> void run(Run &&calculation)
    {
        try {
            calculation(sink());
        } catch (const calc::Failure &caught) {
            this->failure = QString::fromUtf8(caught.what());
        }
    }

    QStringList calls;
    QString failure;

private:
    QStringList m_fieldNames;
};
