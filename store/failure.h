#pragma once

#include <QString>

#include <stdexcept>

namespace store {

// A failure of the store, the feed or the network, with the message the user is shown.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace store
