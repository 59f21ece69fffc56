/*
 * Checks, stores and deletes donation records. The issuer's master data is read from a dataset row
 * and tested for completeness, and the user's input is checked by spendenEingabeFehler;
 * spendeSchreiben then relies on both and checks neither again. Rows in `spenden` are not
 * overwritten or removed: a change marks the old row as deleted and inserts a new one in the same
 * transaction, and a deletion only sets the mark. In geloescht_ja_nein 1 means deleted and 2 means
 * live.
 */
#include "donations/SpendenDaten.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

namespace spenden_daten_detail {

QString text(Dataset& q, const char* spalte)
{
    return q.fieldByName(QString::fromLatin1(spalte)).toString();
}

// Year first and fixed width, so the stored texts sort in order of time.
QString zeitText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace spenden_daten_detail

// The order is part of the contract: `art` of the input indexes this list, and SachzuwendungIndex
// has to match the position of 'Sachzuwendung', which is 1 counting from 0. The texts themselves
// are stored in the database.
const QStringList& spendenArten()
{
    static const QStringList arten = {QStringLiteral("Geldzuwendung"), QStringLiteral("Sachzuwendung"),
                                      QStringLiteral("Mitgliedsbeitrag (abzugsfähig)")};
    return arten;
}

// Reads the row the dataset stands on and does not move it. A closed dataset or one at its end
// gives empty fields, which vollstaendig then refuses.
SpendenStammdaten SpendenStammdaten::lesen(Dataset& zeile)
{
    using spenden_daten_detail::text;
    SpendenStammdaten s;
    if (!zeile.isOpen() || zeile.eof())
        return s;
    s.organisation = text(zeile, "sp_aussteller_organisation");
    s.name = text(zeile, "sp_aussteller_name");
    s.strasse = text(zeile, "sp_aussteller_strasse");
    s.plz = text(zeile, "sp_aussteller_plz");
    s.ort = text(zeile, "sp_aussteller_ort");
    s.foerdergrund = text(zeile, "sp_foerdergrund_text");
    s.finanzamt = text(zeile, "sp_finanzamt");
    s.steuernummer = text(zeile, "sp_steuernummer");
    s.datumBeschein = text(zeile, "sp_datum_beschein");
    s.veranlagungszeitraum = text(zeile, "sp_veranlagungszeitraum");
    s.bestaetigung = text(zeile, "sp_bestaetigung_text");
    return s;
}

// The issuer's name may be empty; it is not among the fields tested.
bool SpendenStammdaten::vollstaendig(bool bescheid1) const
{
    for (const QString* t : {&organisation, &strasse, &plz, &ort, &foerdergrund, &finanzamt, &steuernummer,
                             &datumBeschein})
        if (t->isEmpty())
            return false;
    // The assessment period is needed only for the first kind of notice, the only one for which
    // spendeSchreiben stores it.
    if (bescheid1 && veranlagungszeitraum.isEmpty())
        return false;
    return !bestaetigung.isEmpty();
}

// The rounding here serves the check only. The amount is returned as it was read, and
// spendeSchreiben rounds it to two places when it writes.
std::optional<Money> spendenBetragLesen(const QString& text)
{
    const auto betrag = Money::tryParse(text, u',', QChar(), Rounding::HalfAwayFromZero);
    // Stored to the cent: what the cents cannot keep exactly is refused.
    if (!betrag || !betrag->rounded(2, Rounding::HalfAwayFromZero).isStorable())
        return std::nullopt;
    return betrag;
}

// Returns the message of the first check that fails, or an empty text when the input can be
// stored. `feld` may be null; otherwise it receives the field the message belongs to.
QString spendenEingabeFehler(const SpendenEingabe& e, const QDate& beginn, const QDate& ende, SpendenFeld* feld)
{
    const auto an = [feld](SpendenFeld f, const QString& meldung) {
        if (feld)
            *feld = meldung.isEmpty() ? SpendenFeld::Keins : f;
        return meldung;
    };
    // Both faults of a donation in kind are reported in one message; the field is then the
    // description, and the selection only if the description is filled.
    if (e.art == SachzuwendungIndex) {
        const bool keineAuswahl = !e.sach[0] && !e.sach[1] && !e.sach[2] && !e.sach[3];
        QString meldung;
        if (e.sachBezeichnung.isEmpty())
            meldung = QStringLiteral("Sachbezeichnung darf nicht leer sein.");
        if (keineAuswahl)
            meldung += QStringLiteral("\rEines der Auswahlfelder zu Sachzuwendungen muss ausgewählt sein.");
        if (!meldung.isEmpty())
            return an(e.sachBezeichnung.isEmpty() ? SpendenFeld::SachBezeichnung : SpendenFeld::SachAuswahl, meldung);
    }
    if (e.betrag.isEmpty())
        return an(SpendenFeld::Betrag, QStringLiteral("Das Feld Betrag darf nicht leer sein."));
    if (!spendenBetragLesen(e.betrag))
        return an(SpendenFeld::Betrag,
                  amountRefusedMessage(QStringLiteral("Beim eingegebenen Betrag handelt es sich um keine gültige Zahl."),
                                       e.betrag));
    if (e.betragInWorten.isEmpty())
        return an(SpendenFeld::BetragInWorten, QStringLiteral("Das Feld Betrag in Buchstaben darf nicht leer sein."));
    // No input field belongs to this fault, so `Keins` comes with a message. Callers must
    // therefore judge by the text, not by the field.
    if (!e.spenderGewaehlt)
        return an(SpendenFeld::Keins,
                  QStringLiteral("Es wurde kein Spender ausgewählt. Bitte wählen Sie über den Button \"Spender ändern\" "
                                 "einen Spender aus."));
    // Both ends of the period are allowed: for 1 January to 31 December, either of these days
    // passes and the following 1 January is refused.
    if (!e.datum.isValid() || e.datum > ende || e.datum < beginn)
        return an(SpendenFeld::Datum,
                  QStringLiteral("Das Datum ist ungültig. Es muss innerhalb des Buchungszeitraums liegen."));
    return an(SpendenFeld::Keins, QString());
}

// Inserts a donation and returns its new id. With `ersetzt` it first marks that row as deleted, so
// a changed donation gets a new number and id while the old row stays.
qint64 spendeSchreiben(Database& db, const SpendenEingabe& e, const SpendenStammdaten& s,
                       std::optional<qint64> ersetzt, const QDateTime& jetzt, const QString& nutzer)
{
    using spenden_daten_detail::zeitText;
    const std::optional<Money> betrag = spendenBetragLesen(e.betrag);
    // Covers both the mark on the old row and the insert, which become final together at the
    // commit.
    Transaction t(db);
    if (ersetzt) {
        // The condition on the live mark catches a row that was deleted or replaced in the
        // meantime: the update then touches 0 rows and the change is refused.
        const int geaendert = db.exec(QStringLiteral("update spenden set loesch_zeit = ?, loesch_user = ?, "
                                                     "geloescht_ja_nein = 1 where id = ? and geloescht_ja_nein = 2"),
                                      {zeitText(jetzt), nutzer, *ersetzt});
        if (geaendert != 1)
            throw AppError(QStringLiteral("Die Spende kann nicht geändert werden, da sie inzwischen gelöscht oder "
                                          "geändert wurde. Bitte rufen Sie die Spendenverwaltung erneut auf."));
    }
    // Drawn only after the old row has been claimed, so a refused change uses up no number. The id
    // is derived from the counter.
    const qint64 zaehler = Form_DataCon->GetZaehlerSpenden();
    const qint64 id = Form_DataCon->GetSpendenID(zaehler);

    QStringList spalten;
    QVariantList werte;
    // Adds name and value together so that both lists keep the same order. The name becomes part
    // of the SQL text and must be a fixed literal; the value is bound.
    const auto setzen = [&](const char* spalte, const QVariant& wert) {
        spalten << QString::fromLatin1(spalte);
        werte << wert;
    };
    setzen("erstell_zeit", zeitText(jetzt));
    setzen("erstell_user", nutzer);
    setzen("geloescht_ja_nein", 2);
    setzen("vereinsstamm_id", AktVereinsstammID);
    setzen("zahler_verein_per", zaehler);
    setzen("id", id);
    // Without a booking the column is left out of the insert altogether, as are the columns of the
    // branches not taken below.
    if (e.buchungenId > 0)
        setzen("buchungen_id", e.buchungenId);
    setzen("aussteller_organisation", s.organisation);
    setzen("aussteller_name", s.name);
    setzen("aussteller_strasse", s.strasse);
    setzen("aussteller_plz", s.plz);
    setzen("aussteller_ort", s.ort);
    setzen("spender_organisation", e.spender.organisation);
    setzen("spender_nachname", e.spender.nachname);
    setzen("spender_vorname", e.spender.vorname);
    setzen("spender_strasse", e.spender.strasse);
    setzen("spender_plz", e.spender.plz);
    setzen("spender_ort", e.spender.ort);
    // Input that cannot be read as an amount would be stored as a default Money, so
    // spendenEingabeFehler has to come first.
    setzen("betrag", QVariant::fromValue(betrag ? DezimalRunden(*betrag, 2) : Money()));
    setzen("betrag_in_worten", e.betragInWorten);
    setzen("datum", e.datum.toString(QStringLiteral("yyyy-MM-dd")));
    setzen("art", spendenArten().value(e.art));
    // 1 stands for yes and 2 for no.
    setzen("aufwandsverzicht_nein_ja", e.aufwandsverzicht ? 1 : 2);
    // Exactly one of the two grounds is set to yes, and only its text columns are filled. The
    // second has no column for the assessment period here.
    if (e.bescheid1) {
        setzen("foerdergrund1_nein_ja", 1);
        setzen("foerdergrund2_nein_ja", 2);
        setzen("foerdergrund1_text", s.foerdergrund);
        setzen("foerdergrund1_finanzamt", s.finanzamt);
        setzen("foerdergrund1_steuernummer", s.steuernummer);
        setzen("foerdergrund1_datum", s.datumBeschein);
        setzen("foerdergrund1_veranlzeitraum", s.veranlagungszeitraum);
    } else {
        setzen("foerdergrund2_nein_ja", 1);
        setzen("foerdergrund1_nein_ja", 2);
        setzen("foerdergrund2_text", s.foerdergrund);
        setzen("foerdergrund2_finanzamt", s.finanzamt);
        setzen("foerdergrund2_steuernummer", s.steuernummer);
        setzen("foerdergrund2_datum", s.datumBeschein);
    }
    // Taken from the input, not from the master data, whose own text only vollstaendig looks at.
    setzen("Bestaetigung_text", e.bestaetigung);
    if (e.art == SachzuwendungIndex) {
        setzen("sach_bezeichnung", e.sachBezeichnung);
        // Stored the other way round than every other yes/no column.
        const char* const sachSpalten[] = {"sach_betriebsv_nein_ja", "sach_privatv_nein_ja",
                                           "sach_keine_angabe_herk_nein_ja", "sach_unterl_liegen_vor_nein_ja"};
        // The column names follow the order of `sach`, one per entry. If only the first is ticked,
        // 2, 1, 1, 1 is stored.
        for (size_t i = 0; i < e.sach.size(); ++i)
            setzen(sachSpalten[i], e.sach[i] ? 2 : 1);
    } else {
        setzen("nicht_mitgl_beitrag_nein_ja", e.nichtMitgliedsbeitrag ? 1 : 2);
    }
    QStringList marken;
    // One placeholder per collected column, so optional columns need no second list: three columns
    // give '?,?,?'.
    for (qsizetype i = 0; i < spalten.size(); ++i)
        marken << QStringLiteral("?");
    db.exec(QStringLiteral("insert into spenden (%1) values (%2)").arg(spalten.join(u','), marken.join(u',')), werte);
    t.commit();
    return id;
}

// Only a live row is touched, so a second call changes nothing and the first deletion time and
// user remain. Unlike in spendeSchreiben, finding no such row raises no error.
void spendeLoeschen(Database& db, qint64 id, const QDateTime& jetzt, const QString& nutzer)
{
    db.exec(QStringLiteral("update spenden set loesch_zeit = ?, loesch_user = ?, geloescht_ja_nein = 1 "
                           "where id = ? and geloescht_ja_nein = 2"),
            {spenden_daten_detail::zeitText(jetzt), nutzer, id});
}
