#pragma once

// Lookups of the data module that the shell's screens need. They read the
// same rows and raise the same German errors as the data module's own
// (GetVereinsName, GetVereinsNummer, GetKtoBezeichnung of GetKtoPlanID,
// BereichsBezeichnungen, ClearGrid), with bound values.

#include <QString>

class QTableWidget;

namespace shell_lookups {

// vereinsstamm.vereinsname of a period; "Vereinsname nicht gefunden".
QString vereinsName(qint64 vereinsstammId);
// vereinsstamm.vereinsnummer of a period; "Vereinsnummer nicht gefunden".
qint64 vereinsNummer(qint64 vereinsstammId);
// Name of an account of the current period given by its number;
// "Konten ID nicht gültig".
QString kontoBezeichnung(const QString& kontonummer);
// Caption of an area code ("1" ideeller Bereich ... "9" Sammelposten).
QString bereichsBezeichnung(const QString& code);
// Every cell empty and two empty rows left.
void clearGrid(QTableWidget* grid);

} // namespace shell_lookups
