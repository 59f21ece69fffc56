// The restore question where another user than the one restoring saved
// rows since the backup: his rows are named with him as dropped, the
// backup's rows in their place as coming back; the user's own changes are
// set back as before.

#include "test_sicherung_vergleich_fixture.h"

// Rows that another user saved since the backup: the restore drops them, and
// the question names that user and brings the backup's row back where one
// took its place; it never counts them as set back. The treasurer's own
// changes are still set back.
TEST_F(KostenRuecksicherungTest, ABookingAnotherUserSavedSinceIsDroppedAndNamesThatUser)
{
    const QString bernd = QStringLiteral("Bernd");
    // frueh stamps rows that are there before the backup. um and spaeter stamp what is saved
    // since, spaeter two and a half minutes after um, so that a change of a change is newer than
    // the change it follows. The last case differs: there a row stamped um is already in the
    // backup.
    const QString frueh = QStringLiteral("2024-02-05 10:00:00");
    const QString um = QStringLiteral("2024-06-15 09:05:00");
    const QString spaeter = QStringLiteral("2024-06-15 09:07:30");
    // The head holds dashes and umlauts and is read as UTF-8, while the count is read as Latin-1
    // and must stay plain ASCII. The rows are appended after arg() has run, so a percent sign in
    // them could not be taken for a placeholder.
    const auto gruppe = [](const char* kopf, const char* anzahl, const QString& zeilen) {
        return QString::fromUtf8(kopf).arg(QLatin1String(anzahl)) + zeilen;
    };
    const auto entfallen = [&](const char* anzahl, const QString& zeilen) {
        return gruppe("Entfallen – %1, je Finanzkonto:\r", anzahl, zeilen);
    };
    // The two leading \r put an empty line between the groups. They belong here because this group
    // follows the one for dropped rows in each case that expects it; without them the heads would
    // run on from the last dropped line.
    const auto zurueck = [&](const char* anzahl, const QString& zeilen) {
        return gruppe("\r\rKommen zurück – %1, je Finanzkonto:\r", anzahl, zeilen);
    };
    // The count is fixed at one booking and there is no leading \r, so this fits cases that set
    // back a single booking and expect no other group before it.
    const auto zurueckgesetzt = [&](const QString& zeile) {
        return gruppe("Zurückgesetzt – %1, seit der Sicherung geändert, je Finanzkonto:\r", "1 Buchung", zeile);
    };
    // The line of booking 3 serves twice: with Bernd's name it is the dropped row, without it the
    // backup's row coming back. Both carry 15.03.2023, because the changes to booking 3 alter the
    // amount and not the date.
    const QString maerz = QStringLiteral("- 1801 Bank: 1 Buchung vom 15.03.2023");
    const QString maerzVonBernd = maerz + QStringLiteral(", gespeichert von Bernd");
    // The lines for bookings show account, count, date and user, but no amount, so -999 turns up
    // in no expected text. It just makes the changed row differ from the backup's.
    const QVariantMap betrag{{QStringLiteral("betrag_eingabe"), -999.0}};
    // Works on a copy of mehr, and insert() replaces a key that is already there, so the date and
    // amount given here win over those in mehr. Dates go in as 2023-02-05 and appear in the
    // question as 05.02.2023.
    const auto am = [](const char* datum, double summe, const QVariantMap& mehr = {}) {
        QVariantMap w = mehr;
        w.insert(QStringLiteral("datum"), QString::fromLatin1(datum));
        w.insert(QStringLiteral("betrag_eingabe"), summe);
        return w;
    };
    // The booking of 05.02. in the backup; since, another booking under its
    // id, as when a workstation's unsent booking and another's saved one
    // took the same counter.
    const auto ungesendet = [&](const QVariantMap& mehr = {}) { neu(9, frueh, am("2023-02-05", -102.0, mehr)); };
    // The old row is deleted outright, not marked as deleted, so nothing but the id links the two
    // bookings: the date moves from 05.02. to 10.02., the amount from -102 to -202 and the time
    // from frueh to um. That is why the cases expect a dropped and a returning booking with
    // different dates, not one set back.
    const auto unterDerselbenId = [&](const QString& wer, const QVariantMap& mehr = {}) {
        db().exec(QStringLiteral("delete from buchungen where id = ?"), {buchungId(9)});
        neu(9, um, am("2023-02-10", -202.0, mehr), 0, wer);
    };
    // Puts the whole booking, 100 percent, on cost centre 10. A case that uses it has to create
    // that cost centre as well, or the booking would point at an id without a row.
    const QVariantMap aufJugend{{QStringLiteral("kst1_id"), kst(10)}, {QStringLiteral("kst1proz"), 100.0}};
    // Each case gives a name, a step that builds the state the backup holds, a step that changes
    // the data afterwards, and the text the question must then show. The steps capture the locals
    // above by reference, so they must run before this test returns.
    const Fall faelle[] = {
        {"Bernd erfasst eine Buchung", [] {}, [&] { neu(9, um, {}, 0, bernd); },
         entfallen("1 Buchung", QStringLiteral("- 1801 Bank: 1 Buchung vom 28.12.2023, gespeichert von Bernd"))},
        {"drei Nutzer erfassen, je Konto und Nutzer eine Zeile", [&] { kasse(); },
         [&] {
             // The four rows are written in another order than they are expected. Account 1000
             // comes before 1801; within 1801 the line without a name is first, then Anna, then
             // Bernd. Their dates 20.12., 30.11. and 28.12. show that the lines are not ordered by
             // date.
             neu(9, um, am("2023-12-20", -10.0));
             // An empty map leaves the values that neu() sets by itself. The expected lines show
             // them: 28.12.2023 on account 1801. Row 12 below overrides just the account and so
             // keeps the same date.
             neu(10, um, {}, 0, bernd);
             neu(11, spaeter, am("2023-11-30", -20.0), 0, QStringLiteral("Anna"));
             neu(12, spaeter, {{QStringLiteral("finkto_ktoplan_id"), kKasse}}, 0, bernd);
         },
         entfallen("4 Buchungen", QStringLiteral("- 1000 Kasse: 1 Buchung vom 28.12.2023, gespeichert von Bernd\r"
                                                 "- 1801 Bank: 1 Buchung vom 20.12.2023\r"
                                                 "- 1801 Bank: 1 Buchung vom 30.11.2023, gespeichert von Anna\r"
                                                 "- 1801 Bank: 1 Buchung vom 28.12.2023, gespeichert von Bernd"))},
        {"Bernd ändert eine Buchung", [] {}, [&] { aendern(3, 9, betrag, um, bernd); },
         entfallen("1 Buchung", maerzVonBernd) + zurueck("1 Buchung", maerz)},
        {"Bernd ändert die Änderung des Kassenwarts", [] {},
         [&] {
             // Booking 3 becomes row 9 by the treasurer, then row 10 by Bernd. The last one to
             // save decides, so Bernd is named. The count stays at one although two rows were
             // written, and what comes back is row 3 of the backup, not the treasurer's version in
             // between.
             aendern(3, 9, betrag, um);
             aendern(9, 10, {{QStringLiteral("betrag_eingabe"), -250.0}}, spaeter, bernd);
         },
         entfallen("1 Buchung", maerzVonBernd) + zurueck("1 Buchung", maerz)},
        {"der Kassenwart ändert Bernds Änderung", [] {},
         [&] {
             // The same chain with the users swapped. Since the treasurer saved last, booking 3
             // counts as his own change: one booking set back, with no dropped group and no
             // mention of Bernd, whose row 9 is only a step in between.
             aendern(3, 9, betrag, um, bernd);
             aendern(9, 10, {{QStringLiteral("betrag_eingabe"), -250.0}}, spaeter);
         },
         zurueckgesetzt(maerz)},
        {"der Kassenwart ändert Bernds Buchung", [&] { neu(9, frueh, {}, 0, bernd); },
         [&] { aendern(9, 10, betrag, um); }, zurueckgesetzt(QStringLiteral("- 1801 Bank: 1 Buchung vom 28.12.2023"))},
        // The program writes no one's stamp where it changes a row in place.
        {"Bernds Splittbuchung vom Programm aufgelöst",
         [&] {
             neu(9, frueh,
                 {{QStringLiteral("splitt_referenz"), kP * 1000000}, {QStringLiteral("splitt_reihenfolge"), 1}}, 0,
                 bernd);
         },
         [&] {
             // The update leaves the id, Bernd's name and the time frueh as they were, and clears
             // only the split columns. Bernd's name on a row is therefore not enough to call it
             // dropped: he saved nothing since the backup, so the booking is set back and he is
             // not named.
             db().exec(QStringLiteral("update buchungen set splitt_referenz = null, splitt_reihenfolge = null where "
                                      "id = ?"),
                       {buchungId(9)});
         },
         zurueckgesetzt(QStringLiteral("- 1801 Bank: 1 Buchung vom 28.12.2023"))},
        {"Bernd ändert eine Umbuchung mit ihrer Spiegelbuchung", [&] { mitUmbuchung(); },
         [&] {
             // Rows 30 and 31 refer to each other through finkto_referenz, so both ids have to be
             // known before the first of them is inserted.
             const QVariant id30 = buchungId(30);
             const QVariant id31 = buchungId(31);
             // Both halves are marked as deleted and both get a successor, 20 by 30 and 21 by 31,
             // with opposite amounts of -350 and 350. The transfer thus counts as two bookings in
             // each group, one line on account 1000 and one on 1801.
             loeschen(20, um, bernd);
             loeschen(21, um, bernd);
             neu(30, um, {{QStringLiteral("betrag_eingabe"), -350.0}, {QStringLiteral("finkto_referenz"), id31}}, 20,
                 bernd);
             neu(31, um, {{QStringLiteral("betrag_eingabe"), 350.0}, {QStringLiteral("finkto_referenz"), id30}}, 21,
                 bernd);
         },
         entfallen("2 Buchungen", QStringLiteral("- 1000 Kasse: 1 Buchung vom 01.09.2023, gespeichert von Bernd\r"
                                                 "- 1801 Bank: 1 Buchung vom 01.09.2023, gespeichert von Bernd"))
             + zurueck("2 Buchungen", kUmbuchungZeilen)},
        {"Bernd macht aus einer Umbuchung eine Sachbuchung", [&] { mitUmbuchung(); },
         [&] {
             // Both halves of the transfer go, but a single booking takes their place. The counts
             // of the two groups therefore differ: one booking is dropped, while two come back,
             // among them row 21, which has no successor.
             loeschen(20, um, bernd);
             loeschen(21, um, bernd);
             // The empty QVariant writes null into finkto_referenz, because a booking against an
             // expense account has no mirror booking to refer to.
             neu(30, um,
                 {{QStringLiteral("gegenkto_ktoplan_id"), kAufwand},
                  {QStringLiteral("finkto_referenz"), QVariant()},
                  {QStringLiteral("art"), QStringLiteral("Sachkontenbuchung")}},
                 20, bernd);
         },
         entfallen("1 Buchung", QStringLiteral("- 1801 Bank: 1 Buchung vom 01.09.2023, gespeichert von Bernd"))
             + zurueck("2 Buchungen", kUmbuchungZeilen)},
        // The case met in use.
        {"unter derselben ID eine Buchung von Bernd", [&] { ungesendet(); }, [&] { unterDerselbenId(bernd); },
         entfallen("1 Buchung", QStringLiteral("- 1801 Bank: 1 Buchung vom 10.02.2023, gespeichert von Bernd"))
             + zurueck("1 Buchung", QStringLiteral("- 1801 Bank: 1 Buchung vom 05.02.2023"))},
        {"unter derselben ID eine Buchung von Bernd, beide verteilt",
         [&] {
             // The cost centre goes in before the booking that carries its id. Being part of the
             // state in the backup, it does not appear as a change itself; only the distribution
             // on it does.
             kostenstelle(10, QStringLiteral("Jugendarbeit"));
             // Both bookings under id 9 lie wholly on cost centre 10. The distribution group still
             // counts one booking and expects one line, for the distribution that is dropped with
             // Bernd's booking.
             ungesendet(aufJugend);
         },
         [&] { unterDerselbenId(bernd, aufJugend); },
         entfallen("1 Buchung", QStringLiteral("- 1801 Bank: 1 Buchung vom 10.02.2023, gespeichert von Bernd"))
             + zurueck("1 Buchung", QStringLiteral("- 1801 Bank: 1 Buchung vom 05.02.2023"))
             + QStringLiteral("\r\rVerteilungen auf Kostenstellen – 1 Buchung, seit der Sicherung verteilt oder "
                              "geändert:\r- 10 Jugendarbeit: 1 Verteilung entfällt")},
        // A change writes a new row: another row under the same id is
        // another booking, whoever wrote it.
        {"unter derselben ID eine eigene Buchung", [&] { ungesendet(); }, [&] { unterDerselbenId(kKassenwart); },
         entfallen("1 Buchung", QStringLiteral("- 1801 Bank: 1 Buchung vom 10.02.2023"))
             + zurueck("1 Buchung", QStringLiteral("- 1801 Bank: 1 Buchung vom 05.02.2023"))},
        // The data here from before Bernd's change, which the backup holds:
        // nothing of his is dropped.
        {"Sicherung nach Bernds Änderung", [&] { aendern(3, 9, betrag, um, bernd); },
         [&] {
             // Takes Bernd's change back by hand: his row 9 disappears, and below row 3 loses its
             // deletion mark with time and user. The backup now holds the newer state. The two
             // rows are still matched as one booking, so it is set back, and Bernd is not named
             // although the backup's row 9 is his.
             db().exec(QStringLiteral("delete from buchungen where id = ?"), {buchungId(9)});
             db().exec(QStringLiteral("update buchungen set geloescht = 2, loesch_zeit = null, loesch_user = null "
                                      "where id = ?"),
                       {buchungId(3)});
         },
         zurueckgesetzt(maerz)},
    };
    fragen(faelle);
}

// The same in the groups whose rows name who saved them: donations, assets
// and accounts. The program stamps an asset and an account anew where a
// user changes them in place.
TEST_F(KostenRuecksicherungTest, WhatAnotherUserSavedSinceIsNamedInEveryGroupThatKnowsTheUser)
{
    const QString bernd = QStringLiteral("Bernd");
    const QString um = QStringLiteral("2024-06-15 09:05:00");
    // Ids are built from kP: times 1000 leaves three digits for a running number, times 10000
    // leaves four, enough for an account number such as 4100.
    const qint64 spende1 = kP * 1000 + 1;
    // A change as the program stamps it.
    const auto gestempelt = [&](const char* tabelle, const char* aenderung, const char* wo, const QString& wer) {
        // Table, assignment and condition cannot be bound as SQL parameters and are put into the
        // text; user and time are bound. The list must keep the order of the question marks, user
        // before time. The row is changed in place, so its id stays and the stamp shows who
        // changed it.
        db().exec(QStringLiteral("update %1 set %2, erstell_user = ?, erstell_zeit = ? where %3")
                      .arg(QLatin1String(tabelle), QLatin1String(aenderung), QLatin1String(wo)),
                  {wer, um});
    };
    // The number of years is not part of an asset's line, so before and after the change it reads
    // "9 Beamer". Renaming an account, below, does change the line, and the backup's name and the
    // present one both appear.
    const auto jahre = [&](const QString& wer) {
        gestempelt("anlagenstammsatz", "afa_jahre = 5", "anlagennummer = 9", wer);
    };
    const auto umbenannt = [&](const QString& wer) {
        gestempelt("ktoplan", "ktobezeichnung = 'Miete Lager'", "ktonummer = 4100", wer);
    };
    // %1 stays open until a case fills in count and noun together, since the noun changes as well:
    // "1 Zuwendung" but "2 Zuwendungen". The head for assets works the same way, while the one for
    // other data has no count.
    const QString zuwendungen =
        QStringLiteral("Zuwendungen – %1 seit der Sicherung erfasst, geändert oder gelöscht:\r");
    const QString hundert = QStringLiteral("- 15.03.2023 Muster, Erika, 100,00 €: ");
    const QString anlagen = QStringLiteral("Anlagen – %1 seit der Sicherung angelegt, geändert oder gelöscht:\r");
    const QString weitere = QStringLiteral("Weitere Daten der Buchungsperiode:\r");
    const auto miete = [&] { konto(kP * 10000 + 4100, 4100, QStringLiteral("Miete")); };
    const auto beamer = [&] { anlage(9, QStringLiteral("Beamer")); };
    const Fall faelle[] = {
        {"Zuwendung von Bernd erfasst", [] {}, [&] { spende(spende1, 100.0, 2, bernd); },
         zuwendungen.arg(QStringLiteral("1 Zuwendung")) + hundert + QStringLiteral("entfällt, gespeichert von Bernd")},
        {"Zuwendung von Bernd geändert", [&] { spende(spende1, 100.0); },
         [&] {
             // A changed donation is two rows: the old one is marked as deleted by Bernd, and a
             // new one with 1500 instead of 100 gets the next id. The head therefore counts two
             // donations, one dropped and one coming back.
             db().exec(QStringLiteral("update spenden set geloescht_ja_nein = 1, loesch_user = 'Bernd' where id = ?"),
                       {spende1});
             spende(spende1 + 1, 1500.0, 2, bernd);
         },
         zuwendungen.arg(QStringLiteral("2 Zuwendungen"))
             + QStringLiteral("- 15.03.2023 Muster, Erika, 1.500,00 €: entfällt, gespeichert von Bernd\r") + hundert
             + QStringLiteral("kommt zurück")},
        // Of the same date, donor and amount: both keep their line.
        {"Zuwendung von Bernd unter derselben ID", [&] { spende(spende1, 100.0); },
         [&] {
             // Same id, date, donor and amount; the new row differs in the user who saved it. It
             // still counts as another donation, so the question shows two lines and not one set
             // back.
             db().exec(QStringLiteral("delete from spenden where id = ?"), {spende1});
             spende(spende1, 100.0, 2, bernd);
         },
         zuwendungen.arg(QStringLiteral("2 Zuwendungen")) + hundert + QStringLiteral("entfällt, gespeichert von Bernd\r")
             + hundert + QStringLiteral("kommt zurück")},
        {"eigene Zuwendung unter derselben ID", [&] { spende(spende1, 100.0); },
         [&] {
             db().exec(QStringLiteral("delete from spenden where id = ?"), {spende1});
             spende(spende1, 100.0);
             // Here even the user is the same, and the later time is what tells the new row from
             // the backup's. The update has no where clause, so it would restamp any further
             // donation in the table too.
             db().exec(QStringLiteral("update spenden set erstell_zeit = ?"), {um});
         },
         zuwendungen.arg(QStringLiteral("2 Zuwendungen")) + hundert + QStringLiteral("entfällt\r") + hundert
             + QStringLiteral("kommt zurück")},
        {"Anlage von Bernd angelegt", [] {}, [&] { anlage(9, QStringLiteral("Beamer"), QVariant(), bernd); },
         anlagen.arg(QStringLiteral("1 Anlage")) + QStringLiteral("- 9 Beamer: entfällt, gespeichert von Bernd")},
        {"Anlage von Bernd geändert", beamer, [&] { jahre(bernd); },
         anlagen.arg(QStringLiteral("2 Anlagen"))
             + QStringLiteral("- 9 Beamer: entfällt, gespeichert von Bernd\r- 9 Beamer: kommt zurück")},
        {"Anlage vom Kassenwart geändert", beamer,
         [&] { jahre(kKassenwart); },
         anlagen.arg(QStringLiteral("1 Anlage")) + QStringLiteral("- 9 Beamer: zurückgesetzt")},
        {"Konto von Bernd angelegt", [] {}, [&] { konto(kP * 10000 + 4100, 4100, QStringLiteral("Miete"), bernd); },
         weitere + QStringLiteral("- Konto 4100 Miete: entfällt, gespeichert von Bernd")},
        {"Konto von Bernd umbenannt", miete,
         [&] { umbenannt(bernd); },
         weitere + QStringLiteral("- Konto 4100 Miete: kommt zurück\r- Konto 4100 Miete Lager: entfällt, gespeichert "
                                  "von Bernd")},
        {"Konto vom Kassenwart umbenannt", miete,
         [&] { umbenannt(kKassenwart); },
         weitere + QStringLiteral("- Konto 4100 Miete Lager: zurückgesetzt auf „Miete“")},
    };
    fragen(faelle);
}

// Rows that look alike in the question (same date, donor and amount; same
// number and name), saved since by the treasurer alone or by two other
// users: the restore drops each of them, so each keeps its line with the
// user who saved it, and the head counts the rows, in every group.
TEST_F(KostenRuecksicherungTest, RowsThatLookAlikeKeepALineEachAndCountInTheHead)
{
    const QString bernd = QStringLiteral("Bernd");
    const QString anna = QStringLiteral("Anna");
    const QString um = QStringLiteral("2024-06-15 09:05:00");
    const qint64 spende1 = kP * 1000 + 1;
    const qint64 spende2 = kP * 1000 + 2;
    const qint64 miete1 = kP * 10000 + 4100;
    // The two accounts share number 4100 and name, so their lines read alike; only the ids, ending
    // in 4100 and 4101, keep them apart as rows.
    const qint64 miete2 = kP * 10000 + 4101;
    const qint64 beamer2 = kP * 1000 + 800 + 9;
    const auto zweiSpenden = [&](const QString& erster, const QString& zweiter) {
        spende(spende1, 100.0, 2, erster);
        spende(spende2, 100.0, 2, zweiter);
    };
    const auto zweiAnlagen = [&](const QString& erster, const QString& zweiter) {
        anlage(9, QStringLiteral("Beamer"), QVariant(), erster);
        // Both assets have number 9, so the second is given an id of its own.
        anlage(9, QStringLiteral("Beamer"), QVariant(), zweiter, beamer2);
    };
    const auto zweiKonten = [&](const QString& erster, const QString& zweiter) {
        konto(miete1, 4100, QStringLiteral("Miete"), erster);
        konto(miete2, 4100, QStringLiteral("Miete"), zweiter);
    };
    // Two such bookings by the treasurer merge into one line, "2 Buchungen, die letzte vom
    // 28.12.2023". By Bernd and Anna they give a line each, and the head counts two either way.
    const auto zweiBuchungen = [&](const QString& erster, const QString& zweiter) {
        const QVariantMap betrag{{QStringLiteral("betrag_eingabe"), -30.0}};
        neu(9, um, betrag, 0, erster);
        neu(10, um, betrag, 0, zweiter);
    };
    // Unlike the heads of the first test, this adds the closing \r itself, so the rows can follow
    // directly.
    const auto kopf = [](const char* text, const char* anzahl) {
        return QString::fromUtf8(text).arg(QString::fromUtf8(anzahl)) + u'\r';
    };
    const QString zuwendungen = kopf("Zuwendungen – %1 seit der Sicherung erfasst, geändert oder gelöscht:",
                                     "2 Zuwendungen");
    const QString anlagen = kopf("Anlagen – %1 seit der Sicherung angelegt, geändert oder gelöscht:", "2 Anlagen");
    const QString hundert = QStringLiteral("- 15.03.2023 Muster, Erika, 100,00 €: ");
    const QString beamer = QStringLiteral("- 9 Beamer: ");
    const QString miete = QStringLiteral("- Konto 4100 Miete: ");
    const QString weitere = QStringLiteral("Weitere Daten der Buchungsperiode:\r");
    const QString vonAnna = QStringLiteral("entfällt, gespeichert von Anna");
    const QString vonBernd = QStringLiteral("entfällt, gespeichert von Bernd");
    const QString entfaellt = QStringLiteral("entfällt");
    // The lines do not follow the order of saving. Bernd's row is written first, yet Anna's line,
    // or the treasurer's without a name, is expected before his.
    const Fall faelle[] = {
        {"zwei gleiche Zuwendungen des Kassenwarts", [] {}, [&] { zweiSpenden(kKassenwart, kKassenwart); },
         zuwendungen + hundert + entfaellt + u'\r' + hundert + entfaellt},
        {"gleiche Zuwendungen von Bernd und vom Kassenwart", [] {}, [&] { zweiSpenden(bernd, kKassenwart); },
         zuwendungen + hundert + entfaellt + u'\r' + hundert + vonBernd},
        {"gleiche Zuwendungen von Bernd und Anna", [] {}, [&] { zweiSpenden(bernd, anna); },
         zuwendungen + hundert + vonAnna + u'\r' + hundert + vonBernd},
        {"zwei gleiche Zuwendungen gelöscht", [&] { zweiSpenden(kKassenwart, kKassenwart); },
         [&] { db().exec(QStringLiteral("update spenden set geloescht_ja_nein = 1")); },
         zuwendungen + hundert + QStringLiteral("kommt zurück\r") + hundert + QStringLiteral("kommt zurück")},
        {"zwei gleiche Anlagen des Kassenwarts", [] {}, [&] { zweiAnlagen(kKassenwart, kKassenwart); },
         anlagen + beamer + entfaellt + u'\r' + beamer + entfaellt},
        {"gleiche Anlagen von Bernd und Anna", [] {}, [&] { zweiAnlagen(bernd, anna); },
         anlagen + beamer + vonAnna + u'\r' + beamer + vonBernd},
        {"zwei gleiche Anlagen vom Kassenwart geändert", [&] { zweiAnlagen(kKassenwart, kKassenwart); },
         [&] {
             // The condition on number 9 hits both assets at once. erstell_user is left alone and
             // stays the treasurer's, so both are set back, each with its own line.
             db().exec(QStringLiteral("update anlagenstammsatz set afa_jahre = 5, erstell_zeit = ? where "
                                      "anlagennummer = 9"),
                       {um});
         },
         anlagen + beamer + QStringLiteral("zurückgesetzt\r") + beamer + QStringLiteral("zurückgesetzt")},
        {"zwei gleiche Konten des Kassenwarts", [] {}, [&] { zweiKonten(kKassenwart, kKassenwart); },
         weitere + miete + entfaellt + u'\r' + miete + entfaellt},
        {"gleiche Konten von Bernd und Anna", [] {}, [&] { zweiKonten(bernd, anna); },
         weitere + miete + vonAnna + u'\r' + miete + vonBernd},
        {"zwei gleiche Kostenstellen", [] {},
         [&] {
             kostenstelle(10, QStringLiteral("Jugendarbeit"));
             // The second cost centre needs its own id, because number and name equal the first.
             // Lines of this group name no user.
             kostenstelle(10, QStringLiteral("Jugendarbeit"), kP * 1000 + 50);
         },
         kopf("Kostenstellenplan – %1 seit der Sicherung angelegt, geändert oder gelöscht:", "2 Kostenstellen")
             + QStringLiteral("- 10 Jugendarbeit: entfällt\r- 10 Jugendarbeit: entfällt")},
        // Bookings are counted per financial account and user.
        {"zwei gleiche Buchungen des Kassenwarts", [] {}, [&] { zweiBuchungen(kKassenwart, kKassenwart); },
         kopf("Entfallen – %1, je Finanzkonto:", "2 Buchungen")
             + QStringLiteral("- 1801 Bank: 2 Buchungen, die letzte vom 28.12.2023")},
        {"gleiche Buchungen von Bernd und Anna", [] {}, [&] { zweiBuchungen(bernd, anna); },
         kopf("Entfallen – %1, je Finanzkonto:", "2 Buchungen")
             + QStringLiteral("- 1801 Bank: 1 Buchung vom 28.12.2023, gespeichert von Anna\r"
                              "- 1801 Bank: 1 Buchung vom 28.12.2023, gespeichert von Bernd")},
    };
    fragen(faelle);
}
