/*
 * Builds the core's exception type and turns any std::exception into the class name and message
 * the log and message boxes show.
 */
#include "core/app/exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace qarna {

Exception::Exception(const QString &className, const QString &message)
    : std::runtime_error(message.toStdString()), m_className(className), m_message(message)
{
}

QString exceptionClassName(const std::exception &e)
{
    if (auto *own = dynamic_cast<const Exception *>(&e))
        return own->className();
    int status = 0;
    // A foreign exception is named by its demangled type; unique_ptr frees the demangler's buffer,
    // and the mangled name is used when demangling fails.
    std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? QString::fromLatin1(name.get())
                               : QString::fromLatin1(typeid(e).name());
}

QString exceptionMessage(const std::exception &e)
{
    if (auto *own = dynamic_cast<const Exception *>(&e))
        return own->message();
    return QString::fromUtf8(e.what());
}

} // namespace qarna
