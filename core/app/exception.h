#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace qarna {

// Failures of the core. The class name is what the error log writes after "Exception:", so a
// caller that catches can log the kind of failure the way the rest of the system names it.
class Exception : public std::runtime_error
{
public:
    Exception(const QString &className, const QString &message);
    explicit Exception(const QString &message) : Exception(QStringLiteral("Exception"), message) {}

    const QString &className() const { return m_className; }
    const QString &message() const { return m_message; }

private:
    QString m_className;
    QString m_message;
};

// A save over a library row that another save changed since it was read (its change counter
// moved on). Nothing was written.
class TChangedElsewhere : public Exception
{
public:
    explicit TChangedElsewhere(const QString &message)
        : Exception(QStringLiteral("EChangedElsewhere"), message)
    {
    }
};

// Class name and message of any caught exception, for the log and for message boxes.
QString exceptionClassName(const std::exception &e);
QString exceptionMessage(const std::exception &e);

} // namespace qarna
