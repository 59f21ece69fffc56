// The restore question's lines: what the comparison found, per kind of
// data, under a head that counts the rows.

#include "online/Unit_Sys_Datensicherung_Vergleich_Daten.h"

#include "platform/Money.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Formats.h"

#include <QDate>
#include <QMap>
#include <algorithm>
#include <array>
#include <functional>
#include <tuple>
#include <vector>

namespace datensicherung_vergleich_zeilen_detail {

using namespace datensicherung_vergleich_detail;

// Empty for an empty user, so callers append it without a test. They pass what andererNutzer
// gives, or the user a line was grouped under, so the user's own rows get no suffix.
QString gespeichertVon(const QString& nutzer)
{
    return nutzer.isEmpty() ? QString() : QStringLiteral(", gespeichert von ") + nutzer;
}

// Singular for exactly 1, so 0 takes the plural. The nouns are read as UTF-8 because some, such as
// "Einträge", hold umlauts.
QString anzahlText(qsizetype n, const char* einzahl, const char* mehrzahl)
{
    return QString::number(n) + u' ' + QString::fromUtf8(n == 1 ? einzahl : mehrzahl);
}

// Cuts off a time behind the date. Text that is no date in this form comes back as it is, an empty
// one as empty text, so the line still shows what the row holds.
QString datumText(const QVariant& iso)
{
    const QDate d = QDate::fromString(iso.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : iso.toString();
}

// A missing amount converts to 0 and shows as a zero amount.
QString betragText(const QVariant& v)
{
    return formatAmount(Money::fromDouble(v.toDouble(), Rounding::HalfAwayFromZero)) + QStringLiteral(" €");
}

// What the restore does to the rows of one line, in the order "entfällt",
// "zurückgesetzt", "kommt zurück", each with its count; the first names
// what is counted when a noun is given.
QString wasGeschieht(const std::array<qsizetype, 3>& anzahl, const char* einzahl = nullptr,
                     const char* mehrzahl = nullptr)
{
    // First index: the position in anzahl, which is also the code 0, 1 or 2 that callers count
    // under. Second index: 0 for singular, 1 for plural. A new outcome needs an entry in both.
    static const char* const verben[3][2] = {
        {"entfällt", "entfallen"}, {"zurückgesetzt", "zurückgesetzt"}, {"kommt zurück", "kommen zurück"}};
    QStringList teile;
    for (size_t i = 0; i < anzahl.size(); ++i) {
        const qsizetype n = anzahl[i];
        if (n == 0)
            continue;
        // The noun goes to the first part that is not zero, whichever that is: {0, 2, 1} with
        // "Verteilung" gives "2 Verteilungen zurückgesetzt, 1 kommt zurück". Whoever passes the
        // singular must pass the plural too.
        teile << (teile.isEmpty() && einzahl ? anzahlText(n, einzahl, mehrzahl) : QString::number(n)) + u' '
                + QString::fromUtf8(verben[i][n == 1 ? 0 : 1]);
    }
    // Empty when all counts are 0; the settings line at the end of gruppen() relies on that to
    // stay away.
    return teile.join(QStringLiteral(", "));
}

// A changed row named by number and description: set back to the backup's
// description where only that differs.
QString zurueckgesetzt(const QVariantMap& hier, const QVariantMap& sicherung, const QString& nummer,
                       const QString& text)
{
    // Both column names must be among the werte of the table's Art, since satz() copies no others;
    // a missing one would read as empty on both sides and look unchanged.
    const QString alt = sicherung.value(text).toString().trimmed();
    // The numbers are compared as Vergleichswert text, the descriptions trimmed, so a difference
    // in outer blanks alone is not announced as a new description. A changed number, or a change
    // in another column, gives the plain word.
    return Vergleichswert(hier.value(nummer)) == Vergleichswert(sicherung.value(nummer))
            && hier.value(text).toString().trimmed() != alt
        ? QStringLiteral("zurückgesetzt auf „%1“").arg(alt)
        : QStringLiteral("zurückgesetzt");
}

// A name of an account, a cost centre or an asset: its number and its
// description, as the data here name it, else as the backup does.
struct Namen {
    // Keyed by the row's id, which bookings refer to, not by the number the user sees.
    QMap<qint64, QPair<qint64, QString>> nachId; // id → number, description

    // The first entry for an id stays. The rows here must therefore be taken in before the
    // backup's, which then add just the ids that are missing here; the other order would show
    // outdated names.
    void aufnehmen(const QList<Satz>& saetze, const QString& nummer, const QString& text)
    {
        for (const Satz& s : saetze) {
            const qint64 id = s.schluessel.toLongLong();
            if (!nachId.contains(id))
                nachId.insert(id, qMakePair(zahl(s.werte.value(nummer)), s.werte.value(text).toString().trimmed()));
        }
    }
    // An unknown id gives 0 and would sort to the front. The account groups test nachId first and
    // order by the id instead.
    qint64 nummer(qint64 id) const { return nachId.value(id).first; }
    QString text(qint64 id, const QString& ohneName) const
    {
        // ohneName needs a %1, which receives the id, because no number is known for such a row.
        const auto it = nachId.constFind(id);
        if (it == nachId.constEnd())
            return ohneName.arg(id);
        return QString::number(it->first) + (it->second.isEmpty() ? QString() : u' ' + it->second);
    }
};

// Lines per account, cost centre or asset, in the order of their numbers.
struct Zaehler {
    struct Posten {
        qint64 ordnung = 0;
        QString name;
        // The keys are the business of each group: bookings per account count under 0 alone,
        // distributions and bank lines under 0, 1 and 2 as in wasGeschieht, cost bookings under a
        // code of two digits.
        QMap<int, qsizetype> anzahl; // by what happens to the rows
        QString letztes;             // latest date
        QString nutzer;              // another user who saved them
    };
    // The map's order is the order of the lines: number, then id, then user. The id keeps two
    // entries with the same number apart, and the empty user sorts first, so the user's own rows
    // stand before those of others.
    QMap<std::tuple<qint64, qint64, QString>, Posten> posten;

    // Creates the entry on first use. Callers count in it right away, so no entry exists without
    // at least one row, and the lines built from it need no test for zero.
    Posten& von(qint64 ordnung, qint64 id, const QString& name, const QString& nutzer = {})
    {
        Posten& p = posten[{ordnung, id, nutzer}];
        p.ordnung = ordnung;
        p.name = name;
        p.nutzer = nutzer;
        return p;
    }
};

} // namespace datensicherung_vergleich_zeilen_detail

// Turns the comparison into groups of lines, each with a head, in the order they are shown. The
// backup's rows must have gone through sicherungszeile before. Call it once per object: reading
// and pairing append to the lists in Daten, so a second run would count rows twice. Each group is
// returned even when nothing was found; it then has no lines, and a head that counts says 0.
QList<ListenGruppe> PeriodenVergleich::gruppen()
{
    using namespace datensicherung_vergleich_zeilen_detail;
    // Has to come first: it fills the lists, the pairs of changed bookings and the set-back rows
    // that everything below reads.
    d->alleVergleichen();
    // alleVergleichen has made an entry for each table named below, so the later lookups with []
    // insert nothing and this reference stays valid. The Satz pointers in the lists point into
    // these tables, which must not change from here on.
    const Tabelle& buchungen = d->tabellen[QStringLiteral("buchungen")];

    Namen konten;
    konten.aufnehmen(d->tabellen[QStringLiteral("ktoplan")].hier, QStringLiteral("ktonummer"),
                     QStringLiteral("ktobezeichnung"));
    konten.aufnehmen(d->tabellen[QStringLiteral("ktoplan")].sicherung, QStringLiteral("ktonummer"),
                     QStringLiteral("ktobezeichnung"));
    Namen kostenstellen;
    kostenstellen.aufnehmen(d->tabellen[QStringLiteral("kstplan")].hier, QStringLiteral("kstnummer"),
                            QStringLiteral("kstbezeichnung"));
    kostenstellen.aufnehmen(d->tabellen[QStringLiteral("kstplan")].sicherung, QStringLiteral("kstnummer"),
                            QStringLiteral("kstbezeichnung"));
    Namen anlagen;
    anlagen.aufnehmen(d->tabellen[QStringLiteral("anlagenstammsatz")].hier, QStringLiteral("anlagennummer"),
                      QStringLiteral("bezeichnung1"));
    anlagen.aufnehmen(d->tabellen[QStringLiteral("anlagenstammsatz")].sicherung, QStringLiteral("anlagennummer"),
                      QStringLiteral("bezeichnung1"));
    // The number shown is the account's id, as neither side has a row that would tell its number.
    const QString ohneKonto = QStringLiteral("Konto %1");

    // Bookings per financial account, in account order, with the latest date;
    // those that another user saved per user, after the user's own.
    const auto jeFinanzkonto = [&](const QList<const Satz*>& saetze, const QString& kopf, bool jeNutzer = false) {
        Zaehler z;
        for (const Satz* s : saetze) {
            const qint64 konto = zahl(s->werte.value(QStringLiteral("finkto_ktoplan_id")));
            // An account that neither chart holds is ordered by its id, the number its line shows.
            // Without jeNutzer the user stays empty and all rows of an account share one line.
            auto& p = z.von(konten.nachId.contains(konto) ? konten.nummer(konto) : konto, konto,
                            konten.text(konto, ohneKonto), jeNutzer ? andererNutzer(*s) : QString());
            ++p.anzahl[0];
            // Compared as text, which is right for dates written year first. They are turned into
            // the German form only for the line; in that form the day would decide.
            p.letztes = std::max(p.letztes, s->werte.value(QStringLiteral("datum")).toString());
        }
        ListenGruppe g;
        g.kopf = kopf.arg(anzahlText(saetze.size(), "Buchung", "Buchungen"));
        for (const auto& p : std::as_const(z.posten)) {
            const qsizetype n = p.anzahl.value(0);
            // A single booking has "vom" and its date, several have "die letzte vom" and the
            // latest date in the entry.
            g.zeilen << QStringLiteral("- ") + p.name + QStringLiteral(": ") + anzahlText(n, "Buchung", "Buchungen")
                    + (n == 1 ? QStringLiteral(" vom ") : QStringLiteral(", die letzte vom ")) + datumText(p.letztes)
                    + gespeichertVon(p.nutzer);
        }
        return g;
    };
    QList<ListenGruppe> gruppen;
    // Added since, or another user's in place of the backup's: the restore
    // drops them; changed: it sets them back; not here (deleted, dropped by
    // an earlier restore, or in the place of another user's): it brings them
    // back.
    gruppen << jeFinanzkonto(buchungen.entfallen, QStringLiteral("Entfallen – %1, je Finanzkonto:"), true);
    // Also holds the bookings that differ under the same id, so buchungen.geaendert needs no group
    // of its own. A changed booking is in the list as the backup's row and thus counts under the
    // account and date the restore brings back.
    gruppen << jeFinanzkonto(d->zurueckgesetzt,
                             QStringLiteral("Zurückgesetzt – %1, seit der Sicherung geändert, je Finanzkonto:"));
    // No split by user here, since these are the backup's rows and not entries that would be lost.
    gruppen << jeFinanzkonto(buchungen.zurueck, QStringLiteral("Kommen zurück – %1, je Finanzkonto:"));

    // Rows with a key: what happens to each, in the order of their numbers;
    // a row another user saved names that user. Rows of the same name each
    // keep their line.
    using Paare = QList<QPair<const Satz*, const Satz*>>;
    // The pairs come as a parameter instead of from t.geaendert, because assets and accounts add
    // pairs whose compared content is equal. name gives the number to order by and the label;
    // geaendert words a row that is set back.
    const auto jeSatz = [](const Tabelle& t, const Paare& geaenderte,
                           const std::function<QPair<qint64, QString>(const Satz&)>& name,
                           const std::function<QString(const Satz&, const Satz&)>& geaendert) {
        // Ordered by number, name, what happens and who saved it; rows
        // alike in all of these keep a line each.
        std::vector<std::tuple<qint64, QString, int, QString>> zeilen;
        const auto zeile = [&](const Satz& s, int wohin, const QString& was) {
            const auto [ordnung, text] = name(s);
            zeilen.emplace_back(ordnung, text, wohin, was);
        };
        const auto entfaellt = [&](const Satz& s) {
            zeile(s, 0, QStringLiteral("entfällt") + gespeichertVon(andererNutzer(s)));
        };
        const QString kommtZurueck = QStringLiteral("kommt zurück");
        for (const Satz* s : t.entfallen)
            entfaellt(*s);
        // Such a pair gives two lines, one for the row here and one for the backup's, each
        // labelled by its own values. Heads that count lines therefore count it twice.
        for (const auto& [hier, sicherung] : geaenderte)
            if (andereZeile(t, *hier, *sicherung)) {
                entfaellt(*hier);
                zeile(*sicherung, 2, kommtZurueck);
            } else {
                // Labelled with the values here, which the user knows; the old description, if it
                // is named, comes from geaendert.
                zeile(*hier, 1, geaendert(*hier, *sicherung));
            }
        for (const Satz* s : t.zurueck)
            zeile(*s, 2, kommtZurueck);
        // The number is compared as a number, so 90 stands before 100, which the text alone would
        // reverse. Under the same number and name, what goes stands before what is set back and
        // what comes back.
        std::stable_sort(zeilen.begin(), zeilen.end());
        QStringList l;
        for (const auto& [ordnung, text, wohin, was] : zeilen)
            l << QStringLiteral("- ") + text + QStringLiteral(": ") + was;
        return l;
    };

    const Tabelle& plan = d->tabellen[QStringLiteral("kstplan")];
    ListenGruppe kst;
    kst.zeilen = jeSatz(
        plan, plan.geaendert,
        [](const Satz& s) {
            // Label and number come from the row itself, not from kostenstellen, which knows one
            // name per id. A row that goes and the backup's row under the same id can so appear
            // under different names.
            const qint64 n = zahl(s.werte.value(QStringLiteral("kstnummer")));
            const QString b = s.werte.value(QStringLiteral("kstbezeichnung")).toString().trimmed();
            return qMakePair(n, QString::number(n) + (b.isEmpty() ? QString() : u' ' + b));
        },
        [](const Satz& hier, const Satz& sicherung) {
            return zurueckgesetzt(hier.werte, sicherung.werte, QStringLiteral("kstnummer"),
                                  QStringLiteral("kstbezeichnung"));
        });
    // The head follows the lines because it counts them.
    kst.kopf = QStringLiteral("Kostenstellenplan – %1 seit der Sicherung angelegt, geändert oder gelöscht:")
                   .arg(anzahlText(kst.zeilen.size(), "Kostenstelle", "Kostenstellen"));
    gruppen << kst;

    // Distributions: every live booking here whose cost centres and shares
    // are not those of its live row in the backup; per cost centre, its
    // share goes, is set back or comes back.
    const auto anteile = [](const Satz* s) {
        // The map orders by cost centre, so the same shares in other slots are no difference. A
        // centre in two slots gets both shares in slot order, "a;b;". Slots without a centre are
        // skipped, and a null row gives an empty map, as for a booking without distribution.
        QMap<qint64, QString> je;
        if (s)
            for (int k = 1; k <= 5; ++k)
                if (const qint64 id = zahl(s->werte.value(QStringLiteral("kst%1_id").arg(k))); id != 0)
                    je[id] += Vergleichswert(s->werte.value(QStringLiteral("kst%1proz").arg(k))) + u';';
        return je;
    };
    {
        Zaehler z;
        // Ids of the bookings here whose distribution differs; they are counted in the head and
        // select the derived cost rows below.
        QSet<QString> verteilt;
        for (const Satz& s : buchungen.hier) {
            // Finds the backup's row for this booking. An id in andereUnterId is excluded first,
            // because the backup holds a different booking under it. An id the backup lacks may be
            // a changed booking, whose old row is in vorgaenger; if it is new, that gives null and
            // all its shares go.
            const auto it = buchungen.sicherungNach.constFind(s.schluessel);
            const Satz* gesichert = d->andereUnterId.contains(s.schluessel) ? nullptr
                : it == buchungen.sicherungNach.constEnd()                  ? d->vorgaenger.value(s.schluessel)
                                                                            : &buchungen.sicherung[*it];
            const QMap<qint64, QString> hier = anteile(&s);
            const QMap<qint64, QString> dort = anteile(gesichert);
            if (hier == dort)
                continue;
            verteilt.insert(s.schluessel);
            // With centre 7 at 60 and 9 at 40 here, against 7 at 100 and 5 at 20 in the backup, 7
            // becomes 1 (set back), 9 becomes 0 (goes) and 5 becomes 2 (comes back).
            QMap<qint64, int> stellen; // what happens to the share on each
            for (auto a = hier.cbegin(); a != hier.cend(); ++a)
                if (!dort.contains(a.key()))
                    stellen.insert(a.key(), 0);
                else if (dort.value(a.key()) != a.value())
                    stellen.insert(a.key(), 1);
            for (auto a = dort.cbegin(); a != dort.cend(); ++a)
                if (!hier.contains(a.key()))
                    stellen.insert(a.key(), 2);
            // A booking counts once on each centre it touches, so the lines can add up to more
            // than the number of bookings in the head.
            for (auto a = stellen.cbegin(); a != stellen.cend(); ++a)
                ++z.von(kostenstellen.nummer(a.key()), a.key(),
                        kostenstellen.text(a.key(), QStringLiteral("Kostenstelle %1")))
                      .anzahl[a.value()];
        }
        // The cost rows derived from them go with them.
        qsizetype abgeleitet = 0;
        {
            Dataset q(d->db);
            // Counts the rows stored here; derived rows that the restore would bring back are not
            // in the number.
            q.setSql(QStringLiteral("select buchungen_id from kstbuchungen where vereinsstamm_id = ? and "
                                    "buch_man_budget = 1"));
            q.setParams({d->periode});
            q.setUnidirectional(true);
            // The id has to pass through Vergleichswert, as the keys in verteilt did, or the texts
            // might not match.
            for (q.open(); !q.eof(); q.next())
                if (verteilt.contains(Vergleichswert(q.field(0).value())))
                    ++abgeleitet;
            q.close();
        }
        ListenGruppe g;
        // Both texts go in with one call of arg. The second is empty when there are no derived
        // rows, which drops the "mit" as well.
        g.kopf = QStringLiteral("Verteilungen auf Kostenstellen – %1%2, seit der Sicherung verteilt oder geändert:")
                     .arg(anzahlText(verteilt.size(), "Buchung", "Buchungen"),
                          abgeleitet == 0 ? QString()
                                          : QStringLiteral(" mit ")
                                  + anzahlText(abgeleitet, "Kostenstellenbuchung", "Kostenstellenbuchungen"));
        for (const auto& p : std::as_const(z.posten))
            g.zeilen << QStringLiteral("- ") + p.name + QStringLiteral(": ")
                    + wasGeschieht({p.anzahl.value(0), p.anzahl.value(1), p.anzahl.value(2)}, "Verteilung",
                                   "Verteilungen");
        gruppen << g;
    }

    // Manual cost bookings and budget values per cost centre: rows here
    // that the backup lacks go, the backup's that are not here come back.
    {
        // This table has no key, so geaendert stays empty: a changed row shows as one that goes
        // and one that comes back.
        const Tabelle& t = d->tabellen[QStringLiteral("kstbuchungen")];
        Zaehler z;
        const auto zaehlen = [&](const QList<const Satz*>& saetze, int wohin) {
            for (const Satz* s : saetze) {
                const qint64 id = zahl(s->werte.value(QStringLiteral("kst_kstplan_id")));
                const int art = static_cast<int>(zahl(s->werte.value(QStringLiteral("buch_man_budget"))));
                // Tens digit: 1 goes, 2 comes back. Units digit: the value of buch_man_budget, 2
                // for a manual booking, 3 for a budget value. A budget value that comes back
                // counts under 23.
                ++z.von(kostenstellen.nummer(id), id, kostenstellen.text(id, QStringLiteral("Kostenstelle %1")))
                      .anzahl[wohin * 10 + art];
            }
        };
        zaehlen(t.entfallen, 1);
        zaehlen(t.zurueck, 2);
        // Gives the text for one direction together with its total, which the caller needs for the
        // verb.
        const auto teile = [](const Zaehler::Posten& p, int wohin) {
            const qsizetype manuell = p.anzahl.value(wohin * 10 + 2);
            const qsizetype budget = p.anzahl.value(wohin * 10 + 3);
            QStringList arten;
            if (manuell > 0)
                arten << anzahlText(manuell, "manuelle Buchung", "manuelle Buchungen");
            if (budget > 0)
                arten << anzahlText(budget, "Budgetwert", "Budgetwerte");
            return qMakePair(arten.join(QStringLiteral(", ")), manuell + budget);
        };
        ListenGruppe g;
        for (const auto& p : std::as_const(z.posten)) {
            QStringList was;
            // The verb follows the total of both kinds: one manual booking and one budget value
            // make 2, hence "1 manuelle Buchung, 1 Budgetwert entfallen".
            if (const auto [text, n] = teile(p, 1); n > 0)
                was << text + (n == 1 ? QStringLiteral(" entfällt") : QStringLiteral(" entfallen"));
            if (const auto [text, n] = teile(p, 2); n > 0)
                was << text + (n == 1 ? QStringLiteral(" kommt zurück") : QStringLiteral(" kommen zurück"));
            // A semicolon parts the two directions, because commas already part the kinds within
            // each.
            g.zeilen << QStringLiteral("- ") + p.name + QStringLiteral(": ") + was.join(QStringLiteral("; "));
        }
        // One changed row adds 2 to this number, its old and its new form.
        g.kopf = QStringLiteral("Manuelle Kostenbuchungen und Budgetwerte – %1 seit der Sicherung erfasst, geändert "
                                "oder gelöscht:")
                     .arg(anzahlText(t.entfallen.size() + t.zurueck.size(), "Eintrag", "Einträge"));
        gruppen << g;
    }

    // Assets: master data, or their live asset bookings.
    {
        const Tabelle& stamm = d->tabellen[QStringLiteral("anlagenstammsatz")];
        const Tabelle& abuch = d->tabellen[QStringLiteral("anlagenbuchungen")];
        // Assets with a booking that only one side holds. These rows have no key either, so a
        // changed asset booking enters its asset from both lists, and the set keeps it once.
        QSet<qint64> buchungenAnders;
        for (const QList<const Satz*>* l : {&abuch.entfallen, &abuch.zurueck})
            for (const Satz* s : *l)
                buchungenAnders.insert(zahl(s->werte.value(QStringLiteral("anlagenstammsatz_id"))));
        // A copy, so that the added pairs stay out of the comparison's own result.
        Paare geaendert = stamm.geaendert;
        // An asset whose master data stayed but whose bookings did not.
        for (const Satz& s : stamm.hier) {
            const auto it = stamm.sicherungNach.constFind(s.schluessel);
            // Needs equal content: an asset that differs is among the pairs already, and one held
            // by a single side is in entfallen or zurueck. Without this test it would be listed
            // twice.
            if (it != stamm.sicherungNach.constEnd() && stamm.sicherung[*it].inhalt == s.inhalt
                && buchungenAnders.contains(s.schluessel.toLongLong()))
                geaendert << qMakePair(&s, &stamm.sicherung[*it]);
        }
        ListenGruppe g;
        g.zeilen = jeSatz(
            stamm, geaendert,
            [&anlagen](const Satz& s) {
                // Unlike the cost centres, assets are named through anlagen, so both lines of a
                // replaced asset carry the name it has here.
                const qint64 id = s.schluessel.toLongLong();
                return qMakePair(anlagen.nummer(id), anlagen.text(id, QStringLiteral("Anlage %1")));
            },
            [](const Satz& hier, const Satz& sicherung) {
                // Equal content means the pair was added above because of its bookings, so the
                // line names those as what is set back.
                return hier.inhalt == sicherung.inhalt ? QStringLiteral("Anlagenbuchungen zurückgesetzt")
                                                       : QStringLiteral("zurückgesetzt");
            });
        g.kopf = QStringLiteral("Anlagen – %1 seit der Sicherung angelegt, geändert oder gelöscht:")
                     .arg(anzahlText(g.zeilen.size(), "Anlage", "Anlagen"));
        gruppen << g;
    }

    // Donations, each by date, donor and amount.
    {
        // Art sets kopie for this table, so a pair whose stamps differ becomes two lines.
        // "zurückgesetzt" is left for a donation whose creation stamp is the same on both sides.
        const Tabelle& t = d->tabellen[QStringLiteral("spenden")];
        ListenGruppe g;
        g.zeilen = jeSatz(
            t, t.geaendert,
            [](const Satz& s) {
                const QDate tag = QDate::fromString(s.werte.value(QStringLiteral("datum")).toString().left(10),
                                                    QStringLiteral("yyyy-MM-dd"));
                QStringList name;
                for (const char* spalte : {"spender_organisation", "spender_nachname", "spender_vorname"}) {
                    const QString teil = s.werte.value(QString::fromLatin1(spalte)).toString().trimmed();
                    if (!teil.isEmpty())
                        name << teil;
                }
                // The day number puts the donations in order of time; one without a readable date
                // gets 0 and stands first.
                return qMakePair(tag.isValid() ? tag.toJulianDay() : 0,
                                 datumText(s.werte.value(QStringLiteral("datum"))) + u' '
                                     + (name.isEmpty() ? QStringLiteral("ohne Namen") : name.join(QStringLiteral(", ")))
                                     + QStringLiteral(", ") + betragText(s.werte.value(QStringLiteral("betrag"))));
            },
            [](const Satz&, const Satz&) { return QStringLiteral("zurückgesetzt"); });
        g.kopf = QStringLiteral("Zuwendungen – %1 seit der Sicherung erfasst, geändert oder gelöscht:")
                     .arg(anzahlText(g.zeilen.size(), "Zuwendung", "Zuwendungen"));
        gruppen << g;
    }

    // Bank lines per financial account.
    {
        const Tabelle& t = d->tabellen[QStringLiteral("bankdaten")];
        Zaehler z;
        // Changed lines count as set back whoever saved them; andereZeile is not asked here. Each
        // pair is one, so the lines add up to the head's number.
        const auto zaehlen = [&](const Satz* s, int wohin) {
            const qint64 konto = zahl(s->werte.value(QStringLiteral("fin_kto_id")));
            ++z.von(konten.nachId.contains(konto) ? konten.nummer(konto) : konto, konto, konten.text(konto, ohneKonto))
                  .anzahl[wohin];
        };
        for (const Satz* s : t.entfallen)
            zaehlen(s, 0);
        // Counted under the account the line has here, not the one in the backup.
        for (const auto& [hier, sicherung] : t.geaendert)
            zaehlen(hier, 1);
        for (const Satz* s : t.zurueck)
            zaehlen(s, 2);
        ListenGruppe g;
        for (const auto& p : std::as_const(z.posten))
            g.zeilen << QStringLiteral("- ") + p.name + QStringLiteral(": ")
                    + wasGeschieht({p.anzahl.value(0), p.anzahl.value(1), p.anzahl.value(2)});
        g.kopf = QStringLiteral("Kontoumsätze – %1 seit der Sicherung eingelesen, zugeordnet oder gelöscht, je "
                                "Finanzkonto:")
                     .arg(anzahlText(t.entfallen.size() + t.geaendert.size() + t.zurueck.size(), "Umsatz",
                                     "Umsätze"));
        gruppen << g;
    }

    // The chart of accounts, account by account, and the period's settings.
    {
        const Tabelle& kontenplan = d->tabellen[QStringLiteral("ktoplan")];
        Paare geaenderteKonten = kontenplan.geaendert;
        // The own-plan mark counts where the user set or removed it, not
        // where the program set it because a booking names the account.
        const QString eigen = QStringLiteral("eigener_plan");
        // Includes the accounts of deleted bookings, as bebuchtSicherung does. With live ones
        // alone, a mark left by a deleted booking would pass for the user's own.
        const QSet<qint64> bebuchtHier = d->bebuchtHier();
        for (const Satz& s : kontenplan.hier) {
            const auto it = kontenplan.sicherungNach.constFind(s.schluessel);
            // Accounts whose compared content differs are among the pairs already; going on would
            // list them twice.
            if (it == kontenplan.sicherungNach.constEnd() || kontenplan.sicherung[*it].inhalt != s.inhalt)
                continue;
            const Satz& gesichert = kontenplan.sicherung[*it];
            const qint64 markeHier = zahl(s.werte.value(eigen));
            const qint64 markeGesichert = zahl(gesichert.werte.value(eigen));
            const qint64 id = s.schluessel.toLongLong();
            // A mark of 1 is put down to the program when a booking on that same side names the
            // account. Here 1, backup 0: no line if a booking here names it, else a line. Here 0,
            // backup 1: no line if a booking in the backup names it. A null mark reads as 0, so
            // null against 0 is no difference.
            if (markeHier != markeGesichert && !(markeHier == 1 && bebuchtHier.contains(id))
                && !(markeGesichert == 1 && d->bebuchtSicherung.contains(id)))
                geaenderteKonten << qMakePair(&s, &gesichert);
        }
        ListenGruppe g;
        g.kopf = QStringLiteral("Weitere Daten der Buchungsperiode:");
        g.zeilen = jeSatz(
            kontenplan, geaenderteKonten,
            [](const Satz& s) {
                // Taken from the row itself, so an account that comes back shows the number and
                // description of the backup.
                const qint64 n = zahl(s.werte.value(QStringLiteral("ktonummer")));
                const QString b = s.werte.value(QStringLiteral("ktobezeichnung")).toString().trimmed();
                return qMakePair(n, QStringLiteral("Konto %1").arg(n) + (b.isEmpty() ? QString() : u' ' + b));
            },
            [](const Satz& hier, const Satz& sicherung) {
                return zurueckgesetzt(hier.werte, sicherung.werte, QStringLiteral("ktonummer"),
                                      QStringLiteral("ktobezeichnung"));
            });
        // Each setting of the period row counts on its own.
        const Tabelle& angaben = d->tabellen[QStringLiteral("sonstige_angaben")];
        // Here each row is one setting, found by its referenz, so rows are counted directly.
        std::array<qsizetype, 3> einstellungen{angaben.entfallen.size(), angaben.geaendert.size(),
                                               angaben.zurueck.size()};
        const Tabelle& periode = d->tabellen[QStringLiteral("vereinsstamm")];
        for (const auto& [hier, sicherung] : periode.geaendert) {
            // The period row is a single row with many columns, so its content is taken apart
            // again at the separator satz() joined it with. Both sides were built from the same
            // column list, so position i is the same column in both. Two differing columns and one
            // changed row of sonstige_angaben give {0, 3, 0}, "3 zurückgesetzt".
            const QStringList a = hier->inhalt.split(QChar(0x1f));
            const QStringList b = sicherung->inhalt.split(QChar(0x1f));
            for (qsizetype i = 0; i < a.size(); ++i)
                if (a.value(i) != b.value(i))
                    ++einstellungen[1];
        }
        // Without differences the text is empty and the line is left out, while the group keeps
        // its fixed head.
        if (const QString was = wasGeschieht(einstellungen); !was.isEmpty())
            g.zeilen << QStringLiteral("- Einstellungen der Buchungsperiode: ") + was;
        gruppen << g;
    }
    return gruppen;
}
