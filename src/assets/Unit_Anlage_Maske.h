#pragma once

// Building blocks of the asset panels: a panel with its heading, a help
// column with a title bar (the title stays when the help texts are hidden),
// labelled fields, date fields and buttons, and the amount and date
// conversions the asset screens share.

#include "platform/Money.h"
#include "platform/ui/Controls.h"

#include <QDate>
#include <QTableWidget>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>

namespace anlage_maske {

TRectangle* panel(TTabControl* tabs, const char* seite, const char* name, const QString& titel, int breite, int hoehe);

// The help column: a grey field on the panel's right with a dark title bar,
// the texts below it and the help button at its top right.
TRectangle* hilfespalte(QWidget* panel, const char* name, const QString& titel, const char* knopfName,
                        TSpeedButton** knopf, const QRect& lage, const QStringList& texte);

TText* beschriftung(QWidget* parent, const char* name, const QString& text, const QRect& lage, double punkte = 9,
                    bool fett = false);
// An entry field with its label to the left (label width given).
TEdit* feld(QWidget* parent, const char* name, const QString& label, int x, int y, int labelBreite, int feldBreite,
            const QString& zeichen = QString(), int maxLaenge = 0);
TDateEdit* datumsfeld(QWidget* parent, const char* name, const QString& label, int x, int y, int labelBreite);
TCornerButton* knopf(QWidget* parent, const char* name, const QString& text, const QRect& lage);
// The magnifier at the right end of a field.
TSpeedButton* lupe(TEdit* feld, const char* name);
TStringGrid* grid(QWidget* parent, const char* name, int spalten, const QRect& lage);

// Widens the shown columns of a grid to their heading and their cells, so
// that no text is cut off (the grid scrolls instead). The columns listed in
// `umbrechend` (long free texts) keep their width and wrap their cells, the
// rows growing with them, so that the columns after them stay in view.
void spaltenPassend(QTableWidget* g, std::initializer_list<int> umbrechend = {});
// Shows or hides a field made by feld() or datumsfeld() with its label.
void mitBeschriftung(QWidget* feld, bool sichtbar);
// Moves such a field to the place given, its label with it.
void mitBeschriftungVerschieben(QWidget* feld, const QPoint& feldLage);

// The characters amount fields accept.
inline const QString kBetragZeichen = QStringLiteral("0123456789,");

// An amount from the database as money (null reads 0).
Money betrag(const QVariant& v);
// An amount with sign, grouping and two decimals ("+1.234,50"); empty for null.
QString betragsText(const QVariant& v);
// A stored day "yyyy-mm-dd" as "dd.mm.yyyy" (empty when none).
QString tagDE(const QVariant& v);
QString isoTag(const QDate& d);
// Now as the audit columns store it.
QString jetzt();
// A Yes/No question with Yes preselected; true for Yes.
bool jaGefragt(const QString& text);

} // namespace anlage_maske
