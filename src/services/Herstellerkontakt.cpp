#include "services/Herstellerkontakt.h"

#include "platform/Settings.h"

Kontaktdaten Herstellerkontakt()
{
    return {Settings::value(QStringLiteral("Hersteller_Internet"), QStringLiteral("www.kvr-software.de")),
            Settings::value(QStringLiteral("Hersteller_EMail"), QStringLiteral("support@kvr-software.de")),
            Settings::value(QStringLiteral("Hersteller_Telefon"), QString())};
}

Kontaktdaten LumenoKontakt()
{
    const Kontaktdaten h = Herstellerkontakt();
    return {Settings::value(QStringLiteral("Lumeno_Internet"), h.internet),
            Settings::value(QStringLiteral("Lumeno_EMail"), h.email),
            Settings::value(QStringLiteral("Lumeno_Telefon"), h.telefon)};
}

QString Lernvideoseite()
{
    return QStringLiteral("https://")
        + Settings::value(QStringLiteral("Herstellerseite"), QStringLiteral("www.kvr-software.de"))
        + QStringLiteral("/schulungsvideos/");
}
