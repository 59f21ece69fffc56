/*
 * Opens a shared library with dlopen and looks up functions in it, keeping a failure as a German
 * text for the caller to read instead of throwing.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

SharedLibrary::SharedLibrary(const char* soname, const QString& name)
    : m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL)), m_soname(QString::fromUtf8(soname)), m_name(name)
{
    if (!m_handle)
        m_error = QStringLiteral("%1 (%2) konnte nicht geladen werden. Bitte installieren Sie das Programm erneut.")
                      .arg(m_name, m_soname);
}

void* SharedLibrary::symbol(const char* symbolName)
{
    if (!m_handle)
        return nullptr;
    void* address = dlsym(m_handle, symbolName);
    // The first error stays; a function missing later does not replace it.
    if (!address && m_error.isEmpty())
        m_error = QStringLiteral("%1 (%2) enthält die Funktion %3 nicht. Bitte installieren Sie das Programm erneut.")
                      .arg(m_name, m_soname, QString::fromLatin1(symbolName));
    return address;
}
