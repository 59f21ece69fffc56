#pragma once

// The rules of the asset dialogs' fields, without widgets: which date a
// date field may hold and what it becomes otherwise (with the message that
// says so), the proposal of the value at the period's start, and the rest
// of the usage split.

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace anlagen_regeln {

QDate ersterDesMonats(const QDate& d);
bool istMonatsanfang(const QDate& d);

// A date field's correction: the messages in the order shown and the date
// the field holds afterwards (the same date when nothing was wrong).
struct Datumskorrektur {
    QDate datum;
    std::vector<QString> meldungen;
};

// Special depreciation: within the period, on a first of a month or on the
// period's last day; otherwise the last day.
Datumskorrektur sonderAfaDatum(const QDate& d, const QDate& beginn, const QDate& ende);
// Manual depreciation and disposal: within the period (else its first day),
// on a first of a month (else the first of that month).
Datumskorrektur manuelleAfaDatum(const QDate& d, const QDate& beginn, const QDate& ende);
Datumskorrektur abgangsDatum(const QDate& d, const QDate& beginn, const QDate& ende);
// Transfer: within the period (else its first day), on a first of a month
// or the period's last day (else the first of that month).
Datumskorrektur umbuchungsDatum(const QDate& d, const QDate& beginn, const QDate& ende);
// Depreciation start. A class that starts depreciation with the booking
// year takes the period's day and month in the entered year; then only a
// first of a month. The two dialogs word their messages a little apart.
enum class Dialog { Anlegen, Aendern };
Datumskorrektur afaBeginn(const QDate& d, bool klasseAbJahresbeginn, const QDate& beginn, Dialog dialog);

// Proposal of the value at the period's start of an asset owned before:
// no value when nothing is proposed (declining balance), else the text for
// the field. The acquisition value is not yet depreciated when depreciation
// starts after the period's start or runs over 0 years.
std::optional<QString> wertPerBeginnVorschlag(Money anschaffungswert, int jahre, const QDate& afaBeginn,
                                              const QDate& beginnWJ, bool degressiv);

// "noch zu verteilen: …% " of the usage split; the shares that count are
// I and W in chart mode 2 and all four otherwise. No value when one of them
// is no number.
std::optional<QString> verteilungsText(int bereiche, const QString& i, const QString& v, const QString& z,
                                       const QString& w);

} // namespace anlagen_regeln
