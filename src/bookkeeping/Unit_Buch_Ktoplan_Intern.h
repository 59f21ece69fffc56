#pragma once

// Helpers shared by the source files of the chart-of-accounts screen.

#include "platform/ui/Controls.h"

#include <QDate>
#include <QString>
#include <initializer_list>

class Dataset;

namespace buch_ktoplan_intern {

// A search field waits with its prompt "Nummer oder Bezeichnung suchen",
// dim and small, until the user types.
void suchfeldBereiten(TEdit* feld);
// Entering it: what the user types shows black at the larger size.
void suchfeldBetreten(TEdit* feld);

struct Spalte {
    QString kopf;
    QString feld;
    int breite;
};
// Fills a picker's grid through the data module's grid filler.
void gridFuellen(QTableWidget* grid, Dataset& abfrage, std::initializer_list<Spalte> spalten);

// A Yes/No confirmation with No preselected; 6 Yes, 7 No.
int fragen(const QString& text);
// Now as the audit columns store it ("yyyy-mm-dd hh:nn:ss").
QString jetzt();
QString isoTag(const QDate& tag);

} // namespace buch_ktoplan_intern
