#pragma once

// Contact details of the maker that the screens show: values of the
// deployment, taken from the settings file.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct Kontaktdaten {
    QString internet;
    QString email;
    QString telefon;   // empty when the deployment names none
};

Kontaktdaten Herstellerkontakt();

enum class Kontaktweg { Internet, EMail, Telefon };
// The contact lines of a block, in the order asked: the label followed by
// the value, for each way whose value is set. A way the deployment leaves
// empty gets no line, wherever a contact block is written.
QStringList Kontaktzeilen(const Kontaktdaten& k, const QList<QPair<Kontaktweg, QString>>& wege);
// Those of the income-statement edition (the maker's unless set apart).
Kontaktdaten LumenoKontakt();
// The maker's learning-video page (https on the host of the setting
// "Herstellerseite").
QString Lernvideoseite();
