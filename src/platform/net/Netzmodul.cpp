/*
 * Opens the network module beside the executable and hands out its one object.
 */
#include "platform/net/Netzmodul.h"

#include "platform/SharedLibrary.h"

#include <QCoreApplication>

netzmodul::Modul& netzmodul::modul()
{
    struct Einstieg {
        Modul* (*modul)() = nullptr;
    };
    // Beside the executable, where the build and the installation put it.
    const QByteArray pfad = (QCoreApplication::applicationDirPath() + QStringLiteral("/kvr_netz.so")).toLocal8Bit();
    const Einstieg& e = sharedLibraryTable<Einstieg>(pfad.constData(), QStringLiteral("Die Netzwerkbibliothek"),
                                                     [](SharedLibrary& l, Einstieg& t) { l.resolve(t.modul, "kvr_netzmodul"); });
    // Kept after the first call, so the entry point runs once; the object belongs to the module
    // and is not deleted here.
    static Modul* const m = e.modul();
    return *m;
}
