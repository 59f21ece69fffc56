#pragma once

#include "platform/AppError.h"

#include <QString>
#include <utility>

// A shared library opened at its first use rather than by the system's
// loader at the program's start: the start does not wait for it, and a
// library or function that is missing fails only the operation that needs
// it, with a German text instead of a program that does not start.
class SharedLibrary {
public:
    // Opens the library by its SONAME; `name` calls it what the user knows
    // it as ("Die Verschlüsselungsbibliothek"). It stays loaded until the
    // program ends, since the pointers taken from it may be used until then.
    SharedLibrary(const char* soname, const QString& name);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Sets the pointer to the library's function of that name; null, and
    // error() says so, when it is missing.
    template <class F>
    void resolve(F*& function, const char* symbolName)
    {
        function = reinterpret_cast<F*>(symbol(symbolName));
    }

    // Empty while the library and every function asked for were found.
    const QString& error() const { return m_error; }

private:
    void* symbol(const char* symbolName);

    void* m_handle = nullptr;
    QString m_soname;
    QString m_name;
    QString m_error;
};

// The table of functions `fill` takes from the library, opened on the first
// call from any thread and only once. Raises AppError with the library's
// German text when it or one of the functions is missing.
template <class Table>
const Table& sharedLibraryTable(const char* soname, const QString& name, void (*fill)(SharedLibrary&, Table&))
{
    static const std::pair<Table, QString> loaded = [&] {
        SharedLibrary library(soname, name);
        Table table{};
        fill(library, table);
        return std::pair<Table, QString>(table, library.error());
    }();
    if (!loaded.second.isEmpty())
        throw AppError(loaded.second);
    return loaded.first;
}
