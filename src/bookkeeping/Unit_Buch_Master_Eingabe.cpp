// The entry fields of the booking screen: the date field, the proposals of
// document number and date, clearing the fields for the next booking and
// loading a stored booking into them.

#include "bookkeeping/Unit_Buch_Master.h"

#include "bookkeeping/BookingEntryMath.h"
#include "bookkeeping/DocumentNumbers.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Master.h"
#include "platform/sql/Database.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"

namespace buch_master_eingabe_detail {

const QString kAusserhalbPeriode = QStringLiteral(
    "Das eingegebene Datum liegt außerhalb der Buchungsperiode. \r\rBitte wiederholen Sie die Datumseingabe. ");

// "dd.mm.yyyy" exactly, as the date field shows a date.
std::optional<QDate> volldatum(const QString& text)
{
    // The length is checked first so that a short entry such as "0312" is turned away.
    // EditDatumEnter relies on this when it cuts day and month out at fixed positions.
    if (text.size() != 10)
        return std::nullopt;
    return parseDate(text, FormatDE);
}

// Writes a plus sign before positive amounts too, so the direction of a booking is visible in the
// field.
QString betragText(Money m)
{
    return formatFloat(QStringLiteral("+#,##0.00;-#,##0.00"), m);
}

// A stored share or area code: the shortest decimal with the decimal comma.
QString anteilText(const Field& f)
{
    return entrymath::shortText(f.toMoney());
}

// A value of the row read before any lookup can move the shared query.
struct GeladeneBuchung {
    QString beleg, bemerkung, ktonummer, ktobezeichnung, schluessel, bezeichnung;
    QDate datum;
    Money betrag;
    QString anteil[4]; // I, V, W, Z
    int haken[4] = {0, 0, 0, 0};
    // These stay QVariant so that a column without a value can be told from a stored 0. Loading
    // leaves the field empty in the first case.
    QVariant mwstProzent, mwstBetrag;
    QVariant bemKz, bemWert, ustKz, ustWert, vstKz, vstWert;
    qint64 kontenklasse = 0;
    QVariant kst[5], kstProz[5];
};

// Takes the row the query stands on and copies everything at once. The caller must have positioned
// the query, and can use other lookups freely afterwards.
GeladeneBuchung lesen(Dataset& q)
{
    GeladeneBuchung b;
    const auto f = [&q](const char* name) { return q.fieldByName(QString::fromLatin1(name)); };
    // A default QVariant answers true to isNull, which is what loading tests later.
    const auto wertOderNichts = [&](const char* name) { return f(name).isNull() ? QVariant() : f(name).value(); };
    b.beleg = f("belegnummer").toString();
    b.datum = f("datum").toDate();
    b.betrag = f("betrag_eingabe").toMoney();
    b.ktonummer = f("ktonummer").toString();
    b.ktobezeichnung = f("ktobezeichnung").toString();
    b.bemerkung = f("bemerkung").toString();
    b.schluessel = f("schluessel").toString();
    b.bezeichnung = f("bezeichnung").toString();
    // Both name lists follow I, V, W, Z, so that the results can be indexed with entrymath::AreaI
    // and its siblings.
    const char* anteile[] = {"prozent_i", "prozent_v", "prozent_w", "prozent_z"};
    const char* haken[] = {"mwst_beruecks_i", "mwst_beruecks_v", "mwst_beruecks_w", "mwst_beruecks_z"};
    for (int i = 0; i < 4; ++i) {
        b.anteil[i] = anteilText(f(anteile[i]));
        b.haken[i] = f(haken[i]).toInt();
    }
    b.mwstProzent = wertOderNichts("mwst_prozent");
    b.mwstBetrag = wertOderNichts("mwst_betrag");
    b.bemKz = wertOderNichts("ust_bemess_mwstkennzahlen_id");
    b.bemWert = wertOderNichts("ust_bemess_wert");
    b.ustKz = wertOderNichts("ust_steuer_mwstkennzahlen_id");
    b.ustWert = wertOderNichts("ust_steuer_wert");
    b.vstKz = wertOderNichts("vst_steuer_mwstlennzahlen_id");
    b.vstWert = wertOderNichts("vst_steuer_wert");
    b.kontenklasse = f("kontenklassen_id").toInt64();
    for (int k = 0; k < 5; ++k) {
        // Columns count from 1 and the array from 0: k = 0 reads kst1_id and kst1proz. The
        // temporary byte array lives until the end of the full expression, so the pointer is valid
        // during the call, but must not be kept.
        b.kst[k] = wertOderNichts(QStringLiteral("kst%1_id").arg(k + 1).toLatin1().constData());
        b.kstProz[k] = wertOderNichts(QStringLiteral("kst%1proz").arg(k + 1).toLatin1().constData());
    }
    return b;
}

// A booking's document number with its date. The date can be invalid when the stored text is not
// readable, so users of it check isValid.
struct Beleg {
    qint64 nummer = 0;
    QDate datum;
};

// The live numbers of a financial account that the proposals go on from.
struct Belegserie {
    // The highest number that begins with the account number.
    std::optional<Beleg> praefix;
    // The account's highest number.
    std::optional<Beleg> hoechste;
    // The number the next one follows: the one with the prefix as long as
    // the next number still begins with the account number; once the digits
    // after it have run out, the account's highest. None without a number
    // with the prefix.
    std::optional<Beleg> ende;
};

// Finds the highest live number of the account, once over all its numbers and once over those
// beginning with the account number, and decides which of them the next proposal follows. Both
// proposals, number and date, start from this result.
Belegserie belegserie(Database& db, qint64 periode, qint64 konto, const QString& kontonummer)
{
    const auto hoechsteMit = [&](bool praefix) -> std::optional<Beleg> {
        // The date is meant to come from the row that holds the maximum. SQLite gives a bare
        // column beside max() that value; many other databases reject such a query or choose the
        // row differently. geloescht = 2 selects the live bookings.
        QString sql = QStringLiteral("select datum, max(belegnummer) from buchungen where vereinsstamm_id = ? and "
                                     "finkto_ktoplan_id = ? and geloescht = 2");
        QVariantList params{periode, konto};
        // The number is compared as text: for account 100 the first three digits must be "100", so
        // 1000041 matches and 1010000 does not. The two parameters follow the order of the
        // question marks.
        if (praefix) {
            sql += QStringLiteral(" and substr(cast(belegnummer as text), 1, ?) = ?");
            params << kontonummer.size() << kontonummer;
        }
        const QVariantList r = db.firstRow(sql, params);
        // An aggregate without matching rows still returns one row, with null as the maximum. That
        // means there is no number yet.
        if (r.size() < 2 || r[1].isNull())
            return std::nullopt;
        // Only the first ten characters count, so a time after the date does no harm.
        return Beleg{r[1].toLongLong(), QDate::fromString(r[0].toString().left(10), QStringLiteral("yyyy-MM-dd"))};
    };
    Belegserie s;
    s.hoechste = hoechsteMit(false);
    // Every financial account number has 3 to 5 digits.
    if (kontonummer.size() >= 3 && kontonummer.size() <= 5)
        s.praefix = hoechsteMit(true);
    // The normal case: for account 100 with 1000041 as the highest, the next number 1000042 still
    // begins with 100, and the series goes on from the prefix maximum. If there is no such number,
    // ende stays empty too.
    s.ende = s.praefix;
    // After 1009999 of account 100 comes 1010000, which no longer begins
    // with 100: the prefix maximum would propose it again and again.
    if (s.praefix && !QString::number(s.praefix->nummer + 1).startsWith(kontonummer))
        s.ende = s.hoechste;
    return s;
}

// Brings a stored number into the signed form of betragText, with the rounding stated explicitly.
// Loading uses it for the VAT rate as well as for amounts.
QString gespeicherterBetrag(const QVariant& v)
{
    return betragText(Money::fromSql(v.toString(), Rounding::HalfAwayFromZero));
}

} // namespace buch_master_eingabe_detail

// ---------------------------------------------------------------- date field

QDate TFrame_Buch_Master::Buchungsdatum() const
{
    // An empty or unreadable date field gives BeginnWJ, so lookups by booking date need no case of
    // their own for a missing date.
    const auto d = parseDate(EditDatum->text(), FormatDE);
    return d ? *d : BeginnWJ;
}

// Shortens the full date to day and month for quick overtyping: "31.12.2024" becomes "3112". The
// year is dropped here, and EditDatumExit restores a full date through DatumKurzeingabe.
void TFrame_Buch_Master::EditDatumEnter()
{
    if (EditDatum->isReadOnly())
        return;
    const QString t = EditDatum->text();
    if (buch_master_eingabe_detail::volldatum(t))
        EditDatum->setText(t.mid(0, 2) + t.mid(3, 2));
}

// Up moves the date one day on, Down one day back. The result is written as day and month again,
// so the next key press completes the year anew.
void TFrame_Buch_Master::EditDatumKeyDown(int key)
{
    if (EditDatum->isReadOnly() || (key != Qt::Key_Up && key != Qt::Key_Down) || EditDatum->text().isEmpty())
        return;
    const auto d = buch_master_eingabe_detail::volldatum(DatumKurzeingabe(EditDatum->text()));
    if (!d)
        return;
    // Counts in real days, so month ends take care of themselves: "3101" with Up becomes "0102".
    const QDate neu = d->addDays(key == Qt::Key_Up ? 1 : -1);
    EditDatum->setText(neu.toString(QStringLiteral("ddMM")));
}

void TFrame_Buch_Master::EditDatumExit()
{
    namespace d = buch_master_eingabe_detail;
    if (EditDatum->isReadOnly() || EditDatum->text().isEmpty())
        return;
    const QString lang = DatumKurzeingabe(EditDatum->text());
    const auto datum = parseDate(lang, FormatDE);
    // A text that gives no date empties the field without a message, and the limits below are not
    // checked.
    EditDatum->setText(datum ? formatDate(*datum, FormatDE) : QString());
    if (!datum)
        return;
    // This limit applies only if it is set. It is tested before the booking period, so a date
    // beyond both brings the message about the update.
    if (DatMaxBuchung.isValid() && *datum > DatMaxBuchung) {
        EditDatum->clear();
        showMessage(QStringLiteral(
            "In dem von Ihnen ausgewählten Kalenderjahr kann noch nicht gebucht werden. \r\rBitte installieren Sie "
            "vorab ein Update. \r\rUpdates für neue Kalenderjahre werden in der Regel gegen Ende Dezember "
            "ausgeliefert (nachdem das Finanzamt die neuen umsatzsteuerlichen Änderungen für das Folgejahr "
            "veröffentlicht hat)."));
        return;
    }
    // Both ends belong to the period: a date equal to BeginnWJ or EndeWJ is accepted.
    if (*datum > EndeWJ || *datum < BeginnWJ) {
        EditDatum->clear();
        showMessage(d::kAusserhalbPeriode);
    }
}

// ---------------------------------------------------------------- proposals

qint64 TFrame_Buch_Master::NaechsteBelegnummer()
{
    namespace d = buch_master_eingabe_detail;
    // Returns 0 when there is nothing to propose, and EingabefelderLeeren then leaves the field
    // empty. With automatic numbering off, the database is not asked at all.
    if (!BelegnrAutomatisch) {
        // The last booking's number again; nothing to propose without one.
        bool ok = false;
        const qint64 n = LetzteBelegnummer.trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    Database& db = Form_DataCon->FDConnection;
    const QString nummer = QString::number(Form_DataCon->GetKtoNummer(AktFinanzkontoID));
    const d::Belegserie serie = d::belegserie(db, AktVereinsstammID, AktFinanzkontoID, nummer);
    qint64 naechste = 0;
    if (serie.ende) {
        naechste = serie.ende->nummer + 1;
    } else {
        // No live number with the prefix: every number the account ever
        // carried, deleted ones too, lies below the proposal.
        const QVariant hoechste = db.scalar(
            QStringLiteral("select max(belegnummer) from buchungen where vereinsstamm_id = ? and finkto_ktoplan_id = ?"),
            {AktVereinsstammID, AktFinanzkontoID});
        // An account that never had a number starts at its own number followed by 0001, so account
        // 100 begins with 1000001.
        naechste = hoechste.isNull() ? Form_DataCon->idFromDigits(nummer + QStringLiteral("0001"))
                                     : hoechste.toLongLong() + 1;
    }
    // Not a number that a live booking of the period carries on another
    // account either: where this series runs into another account's, the
    // proposal goes on above the numbers taken there.
    if (const auto frei = freieBelegnummer(db, AktVereinsstammID, naechste, kHoechsteBelegnummer))
        return *frei;
    // Above the highest number nothing fits the field any more: the first
    // free number after the series with the prefix.
    const qint64 ab = serie.praefix ? serie.praefix->nummer : Form_DataCon->idFromDigits(nummer + QStringLiteral("0000"));
    // If no number is free up to kHoechsteBelegnummer, the result is 0, meaning no proposal.
    return freieBelegnummer(db, AktVereinsstammID, ab + 1, kHoechsteBelegnummer).value_or(0);
}

// Uses the same series as NaechsteBelegnummer, so date and number continue from the same booking
// where a prefix series exists. Otherwise the account's highest live number supplies the date, and
// without one, or with an unreadable date, BeginnWJ does. BelegnrAutomatisch plays no part here.
QDate TFrame_Buch_Master::LetztesBelegdatumErmitteln()
{
    namespace d = buch_master_eingabe_detail;
    const QString nummer = QString::number(Form_DataCon->GetKtoNummer(AktFinanzkontoID));
    const d::Belegserie serie = d::belegserie(Form_DataCon->FDConnection, AktVereinsstammID, AktFinanzkontoID, nummer);
    // The date of the booking whose number the proposal goes on from.
    const auto& beleg = serie.ende ? serie.ende : serie.hoechste;
    return beleg && beleg->datum.isValid() ? beleg->datum : BeginnWJ;
}

// ---------------------------------------------------------------- clearing

void TFrame_Buch_Master::EingabefelderLeeren()
{
    // A remaining split amount means that the next entry continues the same document. Number and
    // date then stay as they are, and the focus goes straight to the amount. In all other cases
    // both are proposed afresh.
    const bool splitt = !SplittRestbetrag.isZero();
    FelderFuerEingabeFreigeben();
    Rect_Splitt->setVisible(splitt);
    if (!splitt) {
        const qint64 beleg = NaechsteBelegnummer();
        EditBeleg->setText(beleg > 0 ? QString::number(beleg) : QString());
    }
    EditBetrag->clear();
    if (splitt) {
        // Set before the focus moves, so that the Enter which led here is not also taken as input
        // by the amount field.
        EnterUnterdruecken = true;
        EditBetrag->setFocus();
    } else {
        EditDatum->setText(formatDate(LetztesBelegdatumErmitteln(), FormatDE));
    }
    for (TEdit* e : {EditGegenkonto, EditBemerkung, Edit_UStSchluessel, Edit_UStSatz, EditUStBetrag, EditKst})
        e->clear();
    for (TText* t : {Text_Gegenkonto, Text_UStSchluessel, Text_Kst})
        t->clear();
    for (TEdit* e : {EditIdeellAnteil, EditVermoegenAnteil, EditWirtschaftlichAnteil, EditZweckAnteil})
        e->setText(QStringLiteral("0,00"));
    for (TText* t : {TextIdeellBetrag2, TextVermogenBetrag2, TextWirtschaftlichBetrag2, TextZweckBetrag2, Text_USt_I,
                     Text_USt_V, Text_USt_W, Text_USt_Z})
        t->setText(QStringLiteral("0,00"));
    // Matches the shares just set to zero: nothing is distributed, so all of it remains.
    TextVerteilung->setText(QStringLiteral("noch zu verteilen: 100%"));
    for (TEdit* e : {Edit_MWSTBemUstKZ, Edit_MWSTBemUstBetrag, Edit_MWSTUstKZ, Edit_MWSTUstBetrag, Edit_MWSTVstKZ,
                     Edit_MWSTVstBetrag})
        e->clear();
    for (TText* t : {Text_MWSTBemUstKZ, Text_MWSTUstKZ, Text_MWSTVstKZ})
        t->clear();
    // The tax amount starts locked. DirectUStBemErgaenzen opens it once a base key figure has a
    // tax key figure of its own.
    Edit_MWSTUstBetrag->setEnabled(false);
    KStVerteilungLeeren();
    // Chart mode 5 has one area code instead of shares, and it starts at 0 without a name.
    if (AnzahlVerBereiche == 5) {
        Edit_Bereich->setText(QStringLiteral("0"));
        Text_Bereich->clear();
    }
    // The document frame may not exist, hence the test.
    if (Frame_Doku_Master)
        Frame_Doku_Master->TempModulIDLoeschen(false);
}

// ---------------------------------------------------------------- loading

void TFrame_Buch_Master::BuchungInMaskeLaden()
{
    namespace d = buch_master_eingabe_detail;
    TForm_DataCon* dc = Form_DataCon;
    // Qu_Help must stand on the booking to be shown. From here on only the copy is used.
    const d::GeladeneBuchung b = d::lesen(dc->Qu_Help);
    const bool bereiche = AnzahlVerBereiche == 2 || AnzahlVerBereiche == 4;

    EditBeleg->setText(b.beleg);
    // Has to be filled before the key figure lookups below, because they take their day from this
    // field through Buchungsdatum.
    EditDatum->setText(formatDate(b.datum, FormatDE));
    EditBetrag->setText(d::betragText(b.betrag));
    EditGegenkonto->setText(b.ktonummer);
    Text_Gegenkonto->setText(b.ktobezeichnung);
    EditBemerkung->setText(b.bemerkung);
    if (bereiche) {
        EditIdeellAnteil->setText(b.anteil[entrymath::AreaI]);
        EditWirtschaftlichAnteil->setText(b.anteil[entrymath::AreaW]);
        if (AnzahlVerBereiche == 4) {
            EditZweckAnteil->setText(b.anteil[entrymath::AreaZ]);
            EditVermoegenAnteil->setText(b.anteil[entrymath::AreaV]);
        }
    }
    // Emptied first because the branches below fill only what the booking has. Otherwise the VAT
    // data of the previous entry would remain visible.
    for (TEdit* e : {Edit_UStSchluessel, Edit_UStSatz, EditUStBetrag, Edit_MWSTBemUstKZ, Edit_MWSTBemUstBetrag,
                     Edit_MWSTUstKZ, Edit_MWSTUstBetrag, Edit_MWSTVstKZ, Edit_MWSTVstBetrag})
        e->clear();
    Text_UStSchluessel->clear();
    // The fields open as the booking shown has them, not as the last entry
    // left them.
    FelderFuerEingabeFreigeben();

    if (UStAktiv) {
        if (b.schluessel == QLatin1String("880")) {
            Edit_UStSchluessel->setText(QStringLiteral("880"));
            Text_UStSchluessel->setText(b.bezeichnung);
            UStBlockUmschalten(true);
            const QString tag = b.datum.toString(QStringLiteral("yyyy-MM-dd"));
            // Fills one key figure with its amount and reports whether the booking has that key
            // figure, so the caller knows if a lookup for its name makes sense. The stored id is
            // translated into the number for the day of the booking. A missing amount leaves its
            // field empty.
            const auto kennzahl = [&](const QVariant& id, const QVariant& wert, TEdit* kz, TEdit* betrag) {
                if (id.isNull())
                    return false;
                kz->setText(QString::number(dc->GetMWSTKennz(id.toLongLong(), tag)));
                if (!wert.isNull())
                    betrag->setText(d::gespeicherterBetrag(wert));
                return true;
            };
            // This lookup clears and possibly recomputes the tax fields, so it must run before the
            // stored tax is put in.
            if (kennzahl(b.bemKz, b.bemWert, Edit_MWSTBemUstKZ, Edit_MWSTBemUstBetrag))
                DirectUStBemErgaenzen();
            // Comes after the lookup so that the stored tax replaces a computed one. Placed
            // earlier, it would be wiped.
            kennzahl(b.ustKz, b.ustWert, Edit_MWSTUstKZ, Edit_MWSTUstBetrag);
            if (kennzahl(b.vstKz, b.vstWert, Edit_MWSTVstKZ, Edit_MWSTVstBetrag))
                DirectVorsteuerErgaenzen();
        }
        Dataset& q = dc->Qu_Help_kurzoeffnen;
        dc->TabOeffnen(q, QStringLiteral("select mwst_kto_ja_nein from kontenklassen where id = ?"), {b.kontenklasse});
        // An account class that is not found counts as one without VAT.
        const bool mitUSt = !q.eof() && q.fieldByName(QStringLiteral("mwst_kto_ja_nein")).toInt() == 1;
        q.close();
        if (b.schluessel != QLatin1String("880")) {
            UStBlockUmschalten(false);
            if (bereiche) {
                // Only a stored 1 ticks the box, any other value clears it.
                CheckB_USt_I->setChecked(b.haken[entrymath::AreaI] == 1);
                CheckB_USt_W->setChecked(b.haken[entrymath::AreaW] == 1);
                if (AnzahlVerBereiche == 4) {
                    CheckB_USt_V->setChecked(b.haken[entrymath::AreaV] == 1);
                    CheckB_USt_Z->setChecked(b.haken[entrymath::AreaZ] == 1);
                }
            }
            // For an account class without VAT the key, rate and amount stay empty, even if the
            // booking row has values for them.
            if (mitUSt) {
                if (!b.schluessel.isEmpty()) {
                    Edit_UStSchluessel->setText(b.schluessel);
                    Text_UStSchluessel->setText(b.bezeichnung);
                }
                if (!b.mwstProzent.isNull())
                    Edit_UStSatz->setText(d::gespeicherterBetrag(b.mwstProzent));
                if (!b.mwstBetrag.isNull())
                    EditUStBetrag->setText(d::gespeicherterBetrag(b.mwstBetrag));
                // Needs the shares, the key and the VAT amount in their fields, which is why those
                // were set beforehand.
                UStAufBereicheVerteilen();
            }
        }
    }

    // Cleared before filling, because slots without a stored value are skipped below and would
    // otherwise keep the previous booking's data.
    KStVerteilungLeeren();
    // The numbered members are reached by index through these pointers, so k = 0 is KstNr1 with
    // KstProz1. Both lists must keep the same order.
    qint32* nummern[] = {&KstVerteilung.KstNr1, &KstVerteilung.KstNr2, &KstVerteilung.KstNr3, &KstVerteilung.KstNr4,
                         &KstVerteilung.KstNr5};
    Money* anteile[] = {&KstVerteilung.KstProz1, &KstVerteilung.KstProz2, &KstVerteilung.KstProz3,
                        &KstVerteilung.KstProz4, &KstVerteilung.KstProz5};
    for (int k = 0; k < 5; ++k) {
        // An empty slot is skipped and not closed up: values stored in slots 1 and 3 come back in
        // slots 1 and 3.
        if (b.kst[k].isNull())
            continue;
        *nummern[k] = static_cast<qint32>(dc->GetKstNum(b.kst[k].toLongLong()));
        if (!b.kstProz[k].isNull())
            *anteile[k] = Money::fromSql(b.kstProz[k].toString(), Rounding::HalfAwayFromZero);
    }
    // Runs once, after all five slots have their values.
    KStAusfuellen();

    // Follows the VAT part because the calculation reads the amount, the shares, the VAT amount
    // and the key from the fields.
    if (bereiche)
        BereichsbetraegeBerechnen();
    if (AnzahlVerBereiche == 5) {
        // In chart mode 5 the area code is read from prozent_i, the column that otherwise holds
        // the share of area I. As the text is the shortest decimal, a stored 3 appears as "3" and
        // not as "3,00", and that text is used to find the name.
        Edit_Bereich->setText(b.anteil[entrymath::AreaI]);
        Text_Bereich->setText(BereichsBezeichnungen(Edit_Bereich->text()));
    }
}
