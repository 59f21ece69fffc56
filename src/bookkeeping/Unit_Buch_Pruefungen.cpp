/*
 * Reads and flips switches stored as digits of a text column, and searches the asset tables for
 * shares that may be wrong after a takeover. The switch methods share one dataset: zeileWaehlen
 * opens the row holding the switch, the caller copies out what it needs, and schliessen empties
 * the dataset again. Flipping runs through the reading method first, which brings short values
 * into six digits. The asset search queries the connection directly and leaves the shared dataset
 * alone. Form_DataCon must exist before an object is constructed.
 */
#include "bookkeeping/Unit_Buch_Pruefungen.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

TForm_Buch_Pruefungen* Form_Buch_Pruefungen = nullptr;

namespace buch_pruefungen_detail {

// Who took assets over from the previous program generation.
const QString kAltUebernahme = QStringLiteral("Übernahme aus alter Altversion");

} // namespace buch_pruefungen_detail

TForm_Buch_Pruefungen::TForm_Buch_Pruefungen() : Q_Pruef_Help(Form_DataCon->FDConnection, QStringLiteral("Q_Pruef_Help"))
{
}

void TForm_Buch_Pruefungen::schliessen()
{
    Q_Pruef_Help.close();
    Q_Pruef_Help.clearSql();
    Q_Pruef_Help.setParams({});
}

bool TForm_Buch_Pruefungen::zeileWaehlen(int nummer)
{
    schliessen();
    if (nummer == 1) {
        // The club's switch: the row of its earliest period.
        Q_Pruef_Help.setSql(QStringLiteral("select * from vereinsstamm where vereinsnummer = ? order by periode"));
        Q_Pruef_Help.setParams({Form_DataCon->GetVereinsNummer(AktVereinsstammID)});
    } else {
        Q_Pruef_Help.setSql(QStringLiteral("select * from vereinsstamm where id = ?"));
        Q_Pruef_Help.setParams({AktVereinsstammID});
    }
    Q_Pruef_Help.open();
    return !Q_Pruef_Help.eof();
}

bool TForm_Buch_Pruefungen::GetPruefungAn(int nummer)
{
    if (!zeileWaehlen(nummer)) {
        schliessen();
        return false;
    }
    Database& db = Form_DataCon->FDConnection;
    const QVariant id = Q_Pruef_Help.fieldByName(QStringLiteral("id")).value();
    QString wert = Q_Pruef_Help.fieldByName(QStringLiteral("nur_offline_ja_nein")).toString().trimmed();
    QString neu;
    // The old single value governed switch 0 only, so it becomes the first digit and the others
    // start as on. Empty counts as on.
    if (wert.isEmpty() || wert == QLatin1String("1"))
        neu = QStringLiteral("111111");
    else if (wert == QLatin1String("2"))
        neu = QStringLiteral("211111");
    if (!neu.isEmpty()) {
        db.exec(QStringLiteral("update vereinsstamm set nur_offline_ja_nein = ? where id = ?"), {neu, id});
        wert = neu;
    }
    if (wert.size() <= 5)
        messages().showMessage(QStringLiteral(
            "Interner Fehler. Bitte kontaktieren Sie die Hotline der KVR Software. Fehlercode 554129"));
    const int stelle = nummer == 1 ? 1 : 0;
    // A digit position beyond the end of the text counts as off.
    const bool an = wert.size() > stelle && wert.at(stelle) == u'1';
    schliessen();
    return an;
}

void TForm_Buch_Pruefungen::PruefungUmschalten(int nummer, bool an)
{
    if (!SchreibrechtePruefen())
        return;
    // Called for its side effect, not its result: afterwards an old short value has digits that
    // can be replaced one by one.
    GetPruefungAn(nummer);
    if (!zeileWaehlen(nummer)) {
        schliessen();
        return;
    }
    const QVariant id = Q_Pruef_Help.fieldByName(QStringLiteral("id")).value();
    const QString alt = Q_Pruef_Help.fieldByName(QStringLiteral("nur_offline_ja_nein")).toString();
    const QString ziffer = an ? QStringLiteral("1") : QStringLiteral("2");
    // Replaces one digit and keeps the rest: turning switch 1 off makes "111111" into "121111",
    // turning switch 0 off makes it "211111".
    const QString neu = nummer == 1 ? alt.left(1) + ziffer + alt.mid(2, 4) : ziffer + alt.mid(1, 5);
    schliessen();
    Form_DataCon->FDConnection.exec(QStringLiteral("update vereinsstamm set nur_offline_ja_nein = ? where id = ?"),
                                    {neu, id});
}

bool TForm_Buch_Pruefungen::PruefObAfaZuteilungsProblemVorhanden()
{
    namespace d = buch_pruefungen_detail;
    Database& db = Form_DataCon->FDConnection;
    const qint64 verein = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
    // Only the club's own periods; the time stamp is compared as text, so
    // every time of the last day counts.
    const QVariant direkt = db.scalar(
        QStringLiteral("select 1 from anlagenstammsatz where vereinsstamm_id in (select id from vereinsstamm where "
                       "vereinsnummer = ?) and erstell_user = ? and erstell_zeit < '2021-07-01 24:00:00' and "
                       "nutzung_proz_w <> nutzung_proz_z limit 1"),
        {verein, d::kAltUebernahme});
    // The queries select a constant, so a valid value just means that a row exists. A first hit
    // spares the search in the history.
    if (direkt.isValid())
        return true;
    // A changed asset keeps the takeover in its history; it stays suspect
    // while its W share is still the one taken over.
    const QVariant historie = db.scalar(
        QStringLiteral("select 1 from anlagenstammsatz_historie h inner join anlagenstammsatz a on a.id = h.id "
                       "where h.vereinsstamm_id in (select id from vereinsstamm where vereinsnummer = ?) and "
                       "h.erstell_user = ? and h.erstell_zeit < '2021-07-01 24:00:00' and "
                       "h.nutzung_proz_w <> h.nutzung_proz_z and h.nutzung_proz_w = a.nutzung_proz_w limit 1"),
        {verein, d::kAltUebernahme});
    // Example: taken over with W 60 and Z 40, an asset is reported while its W is still 60, and no
    // longer once W has been changed to 40.
    return historie.isValid();
}
