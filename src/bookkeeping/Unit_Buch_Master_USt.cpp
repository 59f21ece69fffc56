// Contra account and VAT in booking entry: the contra account's defaults,
// the VAT key, rate and amount kept in step, forbidden key/rate pairs and the
// reduced rates of the second half of 2020.

#include "bookkeeping/Unit_Buch_Master.h"

#include "bookkeeping/BookingEntryMath.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Hilfe.h"

namespace buch_master_ust_detail {

// The row of the contra account and its class that the defaults come from.
struct Gegenkontozeile {
    // A column that is null in the table stays an invalid QVariant here. The index order must
    // match the column names in GegenKontoAktualisieren and its list of share fields, because both
    // are walked with the same index.
    QVariant anteil[4]; // I, V, W, Z
    int mwstKonto = 0;  // 1 carries VAT, 2 carries none
    // Values 1 and 3 copy the account's shares into the share fields, and 3 also locks them; with
    // any other value the shares go to 0,00.
    int ivwz = 0;
    // Proposed for an amount of zero or more; vstSchluessel is its counterpart for negative
    // amounts. Null means that no key is proposed.
    QVariant ustSchluessel;
    QVariant vstSchluessel;
};

// The VAT key's row that rate and amount are derived from.
struct Schluesselzeile {
    bool gefunden = false;
    Money satz;
    // With 1 the user may edit rate and VAT amount. With 2 the stored rate replaces whatever is in
    // the rate field on each recalculation.
    int prozAenderbar = 0;
    int bruttoNetto = 0;
};

// Reads through the shared dataset Qu_Help and closes it before returning, so a caller must not
// still be reading a result of its own from Qu_Help. An unknown id gives the defaults: no rate and
// both flags 0.
Schluesselzeile schluesselLesen(qint64 id)
{
    TForm_DataCon* dc = Form_DataCon;
    Schluesselzeile s;
    Dataset& q = dc->Qu_Help;
    dc->TabOeffnen(q, QStringLiteral("select * from mwstschluessel where id = ?"), {id});
    if (!q.eof()) {
        s.gefunden = true;
        s.satz = q.fieldByName(QStringLiteral("ust_proz")).toMoney();
        s.prozAenderbar = q.fieldByName(QStringLiteral("proz_aenderbar")).toInt();
        s.bruttoNetto = q.fieldByName(QStringLiteral("brutto_netto")).toInt();
    }
    q.close();
    return s;
}

// The text of an amount field in its program form; none when it is no number
// (the formatter has said so).
std::optional<QString> formatiert(const QString& text)
{
    const QString f = BetragFormatieren(text);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

} // namespace buch_master_ust_detail

// ---------------------------------------------------------------- field memory

void TFrame_Buch_Master::EditBetragEnter()
{
    // FeldinhaltBeimBetreten is one string shared by all the fields with an enter handler in this
    // section. Each exit handler compares against it to see whether the user changed anything, so
    // it is only meaningful between the enter and exit of the same field.
    if (!EditBetrag->isReadOnly())
        FeldinhaltBeimBetreten = EditBetrag->text();
}

void TFrame_Buch_Master::EditGegenkontoEnter()
{
    if (!EditGegenkonto->isReadOnly())
        FeldinhaltBeimBetreten = EditGegenkonto->text();
}

// The remembered key is more than a change marker: Edit_UStSchluesselExit puts it back when the
// newly typed key is not valid.
void TFrame_Buch_Master::Edit_UStSchluesselEnter()
{
    if (!Edit_UStSchluessel->isReadOnly())
        FeldinhaltBeimBetreten = Edit_UStSchluessel->text();
}

void TFrame_Buch_Master::Edit_UStSatzEnter()
{
    if (!Edit_UStSatz->isReadOnly())
        FeldinhaltBeimBetreten = Edit_UStSatz->text();
}

void TFrame_Buch_Master::EditUStBetragEnter()
{
    if (!EditUStBetrag->isReadOnly())
        FeldinhaltBeimBetreten = EditUStBetrag->text();
}

// ---------------------------------------------------------------- exits

void TFrame_Buch_Master::EditBetragExit()
{
    namespace d = buch_master_ust_detail;
    QString text = EditBetrag->text();
    // An unchanged amount stops here, so merely passing through the field does not recalculate the
    // VAT or reload the account's defaults.
    if (EditBetrag->isReadOnly() || text == FeldinhaltBeimBetreten || text.isEmpty())
        return;
    // 100- becomes -100.
    if (text.size() > 1 && text.endsWith(u'-'))
        text = u'-' + text.left(text.size() - 1);
    // When formatting fails, the typed text stays in the field and nothing is derived from it.
    const auto neu = d::formatiert(text);
    if (!neu)
        return;
    // The formatted text must be in the field before the calls below, because
    // GegenKontoAktualisieren and FillUStWertUndProz read the amount from the field, not from a
    // parameter.
    EditBetrag->setText(*neu);

    const bool gegenkonto = !EditGegenkonto->text().isEmpty();
    const auto alt = entrymath::readNumber(FeldinhaltBeimBetreten);
    const long double betrag = entrymath::number(*neu);
    // Going from 119,00 to -119,00 counts as a changed sign. Going from 0,00 to -50,00 does not,
    // since zero is on neither side, and an old text that is no number does not either.
    const bool vorzeichenGewechselt = alt && ((*alt > 0 && betrag < 0) || (*alt < 0 && betrag > 0));
    // The defaults follow a first amount, a sign that changed, or an empty
    // key; loading them once covers all three.
    if (gegenkonto
        && ((!Edit_UStSchluessel->isHidden() && Edit_UStSchluessel->text().isEmpty())
            || FeldinhaltBeimBetreten.isEmpty() || vorzeichenGewechselt))
        GegenKontoAktualisieren(0);
    FillUStWertUndProz(1, false);
    // SplittRestbetrag itself is not changed; only the display is. With a remainder of 100,00 and
    // an amount of 30,00 it shows 70,00.
    if (!SplittRestbetrag.isZero())
        TextSplittbetrag->setText(entrymath::amountText(SplittRestbetrag - entrymath::decimal(*neu)));
}

void TFrame_Buch_Master::EditGegenkontoExit()
{
    const QString text = EditGegenkonto->text();
    if (EditGegenkonto->isReadOnly() || text.isEmpty() || text == QLatin1String("0"))
        return;
    TForm_DataCon* dc = Form_DataCon;
    const qint64 nummer = text.toLongLong();
    // The account is checked even when the number is unchanged. A failed check empties number and
    // name together, so the name of another account cannot stay beside an empty field.
    if (!dc->CheckKtoExistiertundEroeffnet(nummer)) {
        EditGegenkonto->clear();
        Text_Gegenkonto->clear();
        return;
    }
    if (text != FeldinhaltBeimBetreten) {
        // Mode 1 also loads the account's area shares. EditBetragExit passes 0 instead, so shares
        // the user has adjusted survive a change of the amount.
        GegenKontoAktualisieren(1);
        Text_Gegenkonto->setText(dc->GetKtoBezeichnung(dc->GetKtoPlanID(nummer)));
    }
}

void TFrame_Buch_Master::Edit_UStSchluesselExit()
{
    if (Edit_UStSchluessel->isReadOnly())
        return;
    TForm_DataCon* dc = Form_DataCon;
    // Key 880 is refused while Rec_Bankinfos is visible. The field is cleared before the key is
    // read below, so the rest of the method takes the path for an empty key.
    if (Edit_UStSchluessel->text() == QLatin1String("880") && !Rec_Bankinfos->isHidden()) {
        Edit_UStSchluessel->clear();
        showMessage(QStringLiteral("Dieser Umsatzsteuerschlüssel kann nur in der Funktion \"Buchung manuell "
                                   "erfassen\" bebucht werden."));
    }
    const QString schluessel = Edit_UStSchluessel->text();
    if (!schluessel.isEmpty() && schluessel != FeldinhaltBeimBetreten) {
        // A key must be valid at the booking date; -1 means that it is not. For a valid new key,
        // true makes FillUStWertUndProz drop the old rate and load the one belonging to the key.
        if (dc->CheckUstSchluessel(schluessel.toLongLong(), Buchungsdatum(), true) != -1) {
            FillUStWertUndProz(1, true);
        } else {
            // The key typed before comes back when it is still valid.
            if (!FeldinhaltBeimBetreten.isEmpty()
                && dc->CheckUstSchluessel(FeldinhaltBeimBetreten.toLongLong(), Buchungsdatum(), true) != -1)
                Edit_UStSchluessel->setText(FeldinhaltBeimBetreten);
            else
                Edit_UStSchluessel->clear();
            // False keeps the rate that belonged to the restored key, including one the user
            // typed, unless that key has prozAenderbar 2. If the key was cleared instead, no rate
            // or amount is derived.
            FillUStWertUndProz(1, false);
        }
    }
    // Tests the field again instead of the text read above, because the key may have been cleared
    // in between. The previous key may have locked rate and amount or, as 880, switched the VAT
    // block, so all of that is reset here.
    if (Edit_UStSchluessel->text().isEmpty()) {
        Edit_UStSatz->clear();
        EditUStBetrag->clear();
        Edit_UStSatz->setEnabled(true);
        EditUStBetrag->setEnabled(true);
        Text_UStSchluessel->clear();
        UStBlockUmschalten(false);
    }
    if (Edit_UStSchluessel->text() != FeldinhaltBeimBetreten)
        UStWarnung(false);
}

// A changed rate leads to a new VAT amount (mode 1). The false matters: true would clear the rate
// just typed and load the key's stored one.
void TFrame_Buch_Master::Edit_UStSatzExit()
{
    const QString text = Edit_UStSatz->text();
    if (Edit_UStSatz->isReadOnly() || text.isEmpty() || text == FeldinhaltBeimBetreten)
        return;
    const auto neu = buch_master_ust_detail::formatiert(text);
    if (!neu)
        return;
    Edit_UStSatz->setText(*neu);
    FillUStWertUndProz(1, false);
}

// The opposite direction to the rate field: mode 2 keeps the typed VAT amount and derives the rate
// from it.
void TFrame_Buch_Master::EditUStBetragExit()
{
    const QString text = EditUStBetrag->text();
    if (EditUStBetrag->isReadOnly() || text.isEmpty() || text == FeldinhaltBeimBetreten)
        return;
    const auto neu = buch_master_ust_detail::formatiert(text);
    if (!neu)
        return;
    EditUStBetrag->setText(*neu);
    FillUStWertUndProz(2, false);
}

// ---------------------------------------------------------------- contra account

void TFrame_Buch_Master::GegenKontoAktualisieren(int modus)
{
    namespace d = buch_master_ust_detail;
    TForm_DataCon* dc = Form_DataCon;
    // Reset first, because the highlight belongs to the previous defaults; UStSenkung2020Pruefen
    // below may switch it on again.
    UStWarnung(false);
    const qint64 kontoId = dc->CheckKontonummer(EditGegenkonto->text().toLongLong(), true);
    if (kontoId == -1)
        return; // the lookup has said why

    // The row is copied so that Qu_Help can be closed before the fields are filled.
    // FillUStWertUndProz opens the same dataset again through schluesselLesen and would replace a
    // result still being read.
    d::Gegenkontozeile k;
    {
        Dataset& q = dc->Qu_Help;
        dc->TabOeffnen(q,
                       QStringLiteral("select *, kontenklassen.mwst_kto_ja_nein, kontenklassen.ivwz_aenderbar as "
                                      "ivwz_aenderbar from ktoplan inner join kontenklassen on "
                                      "ktoplan.kontenklassen_id = kontenklassen.id where ktoplan.id = ?"),
                       {kontoId});
        // The inner join gives no row for an account without a matching class; the entry fields
        // then stay as they are.
        if (q.eof()) {
            q.close();
            return;
        }
        const char* anteile[] = {"prozent_i", "prozent_v", "prozent_w", "prozent_z"};
        for (int i = 0; i < 4; ++i) {
            const Field f = q.fieldByName(QString::fromLatin1(anteile[i]));
            k.anteil[i] = f.isNull() ? QVariant() : f.value();
        }
        k.mwstKonto = q.fieldByName(QStringLiteral("mwst_kto_ja_nein")).toInt();
        k.ivwz = q.fieldByName(QStringLiteral("ivwz_aenderbar")).toInt();
        const Field ust = q.fieldByName(QStringLiteral("ust_mwstschluessel_id"));
        const Field vst = q.fieldByName(QStringLiteral("vst_mwstschluessel_id"));
        k.ustSchluessel = ust.isNull() ? QVariant() : ust.value();
        k.vstSchluessel = vst.isNull() ? QVariant() : vst.value();
        q.close();
    }
    const auto anteilsbetrag = [&k](int i) {
        return k.anteil[i].isNull() ? Money() : Money::fromSql(k.anteil[i].toString(), Rounding::HalfAwayFromZero);
    };

    const QList<TEdit*> anteilsfelder = {EditIdeellAnteil, EditVermoegenAnteil, EditWirtschaftlichAnteil,
                                         EditZweckAnteil};
    // Only a change of account (mode 1) touches the shares, and only with two or four areas.
    if (modus == 1 && (AnzahlVerBereiche == 2 || AnzahlVerBereiche == 4)) {
        // A previous account with ivwz 3 may have left the fields locked, so they are opened
        // before the new account decides.
        for (TEdit* e : anteilsfelder)
            e->setEnabled(true);
        if (k.ivwz == 1 || k.ivwz == 3) {
            BereichsfelderFreigeben(true);
            for (int i = 0; i < 4; ++i)
                anteilsfelder[i]->setText(entrymath::amountText(anteilsbetrag(i)));
            BereichsbetraegeBerechnen();
            if (k.ivwz == 3)
                for (TEdit* e : anteilsfelder)
                    e->setEnabled(false);
        } else {
            BereichsfelderFreigeben(false);
            for (TEdit* e : anteilsfelder)
                e->setText(QStringLiteral("0,00"));
            for (TText* t : {TextIdeellBetrag2, TextVermogenBetrag2, TextWirtschaftlichBetrag2, TextZweckBetrag2,
                             Text_USt_I, Text_USt_V, Text_USt_W, Text_USt_Z})
                t->setText(QStringLiteral("0,00"));
            for (TCheckBox* c : {CheckB_USt_I, CheckB_USt_V, CheckB_USt_W, CheckB_USt_Z})
                c->setChecked(false);
        }
    }

    // With five areas the booking has a single area field. The value of prozent_i is used here as
    // an area number, not as a share: 3,00 becomes "3", and null becomes "0". This runs in both
    // modes.
    if (AnzahlVerBereiche == 5) {
        if (k.mwstKonto != 2) {
            Edit_Bereich->setText(QStringLiteral("0"));
            if (!k.anteil[entrymath::AreaI].isNull())
                Edit_Bereich->setText(
                    QString::number(anteilsbetrag(entrymath::AreaI).rounded(0, Rounding::HalfToEven).wholeUnits()));
            Text_Bereich->setText(BereichsBezeichnungen(Edit_Bereich->text()));
            Edit_Bereich->setEnabled(true);
        } else {
            Edit_Bereich->clear();
            Text_Bereich->clear();
            Edit_Bereich->setEnabled(false);
        }
    }

    if (UStAktiv) {
        // Anything but 2 opens the VAT fields, while a default key is proposed further down only
        // for exactly 1. With another value the user can enter a key but gets no proposal.
        if (k.mwstKonto != 2) {
            for (TEdit* e : {Edit_UStSchluessel, EditKst, Edit_Bereich, Edit_UStSatz, EditUStBetrag})
                e->setEnabled(true);
        } else {
            UStBlockUmschalten(false);
            for (TEdit* e : {Edit_UStSchluessel, Edit_UStSatz, EditUStBetrag}) {
                e->setEnabled(false);
                e->clear();
            }
        }
    }

    // Independent of UStAktiv. For an account with value 2, text, label and distribution are
    // emptied before the field is locked, so no earlier entry stays behind in a field the user can
    // no longer reach.
    if (k.mwstKonto != 2) {
        EditKst->setEnabled(true);
    } else {
        EditKst->clear();
        Text_Kst->clear();
        EditKst->setEnabled(false);
        KStVerteilungLeeren();
    }

    // The amount is required because its sign selects the key: 250,00 takes ustSchluessel, -250,00
    // takes vstSchluessel, and 0,00 counts as positive. This is why EditBetragExit reloads the
    // defaults when the sign changes.
    if (!EditBetrag->text().isEmpty() && k.mwstKonto == 1 && UStAktiv) {
        USTSTandardHakenSetzen();
        const QVariant vorschlag = entrymath::number(EditBetrag->text()) >= 0 ? k.ustSchluessel : k.vstSchluessel;
        // A class that carries VAT without a default key proposes none.
        Edit_UStSchluessel->setText(vorschlag.isNull() ? QString()
                                                       : QString::number(dc->GetMWSTSchluessel(vorschlag.toLongLong())));
        // The order matters. This call loads the rate of the proposed key, the 2020 check may then
        // replace key or rate, and a key not valid at the booking date is dropped. The closing
        // call with false recalculates the VAT amount without clearing a rate the check has set.
        FillUStWertUndProz(1, true);
        UStSenkung2020Pruefen(1);
        if (!Edit_UStSchluessel->text().isEmpty()
            && dc->CheckUstSchluessel(Edit_UStSchluessel->text().toLongLong(), Buchungsdatum(), false) == -1) {
            Edit_UStSchluessel->clear();
            Text_UStSchluessel->clear();
        }
        FillUStWertUndProz(1, false);
    }

    const bool anlagenzugang = dc->GetKtoPlanSonderfunktion(kontoId) == QLatin1String("ANLAGENZUGANG");
    if (anlagenzugang) {
        // The asset names the booking; a remark the user typed is not
        // dropped without a word.
        const QString getippt = EditBemerkung->isModified() ? EditBemerkung->text().trimmed() : QString();
        EditBemerkung->clear();
        if (!getippt.isEmpty())
            showMessage(QStringLiteral("Eine Buchung auf das Anlagenzugangskonto erhält als Bemerkung die Nummer und "
                                       "Bezeichnung der Anlage. Ihre Bemerkung \"%1\" wurde daher entfernt.")
                            .arg(getippt));
    }
    // Set on every run, so the field opens again when the user moves from an asset account to
    // another one.
    EditBemerkung->setEnabled(!anlagenzugang);
}

// ---------------------------------------------------------------- key, rate, amount

void TFrame_Buch_Master::FillUStWertUndProz(int modus, bool schluesselGeaendert)
{
    namespace d = buch_master_ust_detail;
    TForm_DataCon* dc = Form_DataCon;
    // Emptying the rate forces the stored rate of the new key to be loaded below. It also happens
    // when the key is empty, so no old rate is left over.
    if (schluesselGeaendert)
        Edit_UStSatz->clear();
    const QString schluessel = Edit_UStSchluessel->text();
    if (!schluessel.isEmpty()) {
        // Stays -1 until a valid key is found; in that case the description and the locking of
        // rate and amount are left alone at the end.
        qint64 id = -1;
        if (schluessel != QLatin1String("880")) {
            // Undoes what key 880 set up earlier: its fixed contra account is removed and both
            // fields can be edited again. The amount keeps the 0,00 that 880 put there until the
            // user enters a new one.
            if (!EditBetrag->isReadOnly() && !EditGegenkonto->text().isEmpty()
                && EditGegenkonto->text().toLongLong() == dc->GetKtoNummer(dc->GetUStManuellkonto())) {
                // That account belongs to key 880 only.
                EditGegenkonto->clear();
                Text_Gegenkonto->clear();
                EditGegenkonto->setEnabled(true);
                EditBetrag->setEnabled(true);
            }
            id = dc->CheckUstSchluessel(schluessel.toLongLong(), Buchungsdatum(), true);
            // A key without a row at the booking date derives nothing; the
            // lookup has said so.
            if (id != -1) {
                const d::Schluesselzeile s = d::schluesselLesen(id);
                UStBlockUmschalten(false);
                // Otherwise the rate in the field stands. If the key stores 19,00 with
                // prozAenderbar 1 and the user typed 7,00, a later change of the amount still
                // calculates with 7,00.
                if (Edit_UStSatz->text().isEmpty() || s.prozAenderbar == 2 || schluesselGeaendert)
                    Edit_UStSatz->setText(entrymath::amountText(s.satz));
                // Needs the rate in place, so it comes after the rate is filled. It may put a
                // different key into the field.
                MwStSperrungPruefen();
                const QString betrag = EditBetrag->text();
                if (modus == 1 && !betrag.isEmpty() && !Edit_UStSatz->text().isEmpty()) {
                    const auto ust = entrymath::vatAmountText(entrymath::number(betrag),
                                                              entrymath::number(Edit_UStSatz->text()), s.bruttoNetto);
                    // Without a result the VAT amount already in the field stays.
                    if (ust)
                        EditUStBetrag->setText(*ust);
                } else if (modus == 2 && !betrag.isEmpty() && !EditUStBetrag->text().isEmpty()) {
                    const auto satz = entrymath::vatRateText(betrag, EditUStBetrag->text(), s.bruttoNetto);
                    if (satz)
                        Edit_UStSatz->setText(*satz);
                }
                // Looked up again from the field, since MwStSperrungPruefen may have replaced the
                // key; the old id would give the wrong description and locking below.
                id = dc->CheckUstSchluessel(Edit_UStSchluessel->text().toLongLong(), Buchungsdatum(), true);
            }
        } else {
            UStBlockUmschalten(true);
            // Key 880 books on a fixed contra account with an amount of 0,00, so both are filled
            // in and locked. A read-only entry keeps its account and amount.
            if (!EditBetrag->isReadOnly()) {
                EditGegenkonto->setEnabled(false);
                EditBetrag->setEnabled(false);
                const qint64 manuell = dc->GetUStManuellkonto();
                EditGegenkonto->setText(QString::number(dc->GetKtoNummer(manuell)));
                Text_Gegenkonto->setText(dc->GetKtoBezeichnung(manuell));
                EditBetrag->setText(QStringLiteral("0,00"));
            }
            if (!Schluessel880BereichPruefen())
                for (TEdit* e : {EditIdeellAnteil, EditVermoegenAnteil, EditWirtschaftlichAnteil, EditZweckAnteil})
                    e->setText(QStringLiteral("0,00"));
            // Gives the common part below an id, so 880 also gets its description and the locking
            // of rate and amount.
            id = dc->CheckUstSchluessel(880, Buchungsdatum(), true);
        }
        if (id != -1) {
            // Only the value 1 lets the user edit rate and VAT amount; every other value locks
            // both.
            const bool aenderbar = d::schluesselLesen(id).prozAenderbar == 1;
            Edit_UStSatz->setEnabled(aenderbar);
            EditUStBetrag->setEnabled(aenderbar);
            Text_UStSchluessel->setText(dc->GetMWSTBezeichnung(id));
        }
        // Comes last, once key, rate and VAT amount are settled, and also runs when the key was
        // not valid.
        BereichsbetraegeBerechnen();
    }
    // Covers an empty key while UStAktiv is off, when the branch above does not run. With UStAktiv
    // on and no key, the area amounts are not recalculated here.
    if (!UStAktiv)
        BereichsbetraegeBerechnen();
}

void TFrame_Buch_Master::MwStSperrungPruefen()
{
    const QString schluessel = Edit_UStSchluessel->text();
    const QString satz = Edit_UStSatz->text();
    if (schluessel.isEmpty() || satz.isEmpty())
        return;
    TForm_DataCon* dc = Form_DataCon;
    const QString tag = Buchungsdatum().toString(QStringLiteral("yyyy-MM-dd"));
    Dataset& q = dc->Qu_Help_kurzoeffnen;
    // A row blocks the pair only if key, Vereinsart and rate all match and the booking date lies
    // within the period, first and last day included. The query uses Qu_Help_kurzoeffnen, not
    // Qu_Help.
    dc->TabOeffnen(q,
                   QStringLiteral("select * from mwstsperrungen where schluessel_auswahl = ? and vereinsart_id = ? "
                                  "and prozent_nicht_erlaubt = ? and gueltig_ab <= ? and gueltig_bis >= ?"),
                   {schluessel.toLongLong(), Vereinsart, static_cast<double>(entrymath::number(satz)), tag, tag});
    const bool gesperrt = !q.eof();
    // Read before the dataset is closed; the replacement key is needed after that.
    const QString berichtigt = gesperrt ? q.fieldByName(QStringLiteral("schluessel_berichtigt")).toString() : QString();
    q.close();
    if (!gesperrt)
        return;
    showMessage(QStringLiteral("Sie können den ausgewählten Schlüssel nicht mit diesem Prozentsatz bebuchen. Für den "
                               "eingegebenen Prozentsatz steht ein separater Schlüssel zur Verfügung.\r\rDer "
                               "Schlüssel wird jetzt automatisch korrigiert."));
    // Only the key and its description change; the rate the user chose stays. If the replacement
    // is not valid at the booking date, the description is emptied.
    Edit_UStSchluessel->setText(berichtigt);
    const qint64 id = dc->CheckUstSchluessel(berichtigt.toLongLong(), Buchungsdatum(), true);
    Text_UStSchluessel->setText(id == -1 ? QString() : dc->GetMWSTBezeichnung(id));
}

void TFrame_Buch_Master::USTSTandardHakenSetzen()
{
    TForm_DataCon* dc = Form_DataCon;
    Dataset& q = dc->Qu_Help_kurzoeffnen;
    dc->TabOeffnen(q, QStringLiteral("select * from vereinsstamm where id = ?"), {AktVereinsstammID});
    // A missing row counts as not set, so all four boxes are then unticked. The boxes are
    // overwritten in every case, including ticks the user has set by hand.
    const auto an = [&q](const char* spalte) { return !q.eof() && q.fieldByName(QString::fromLatin1(spalte)).toInt() == 1; };
    CheckB_USt_I->setChecked(an("vorschl_pflicht_i"));
    CheckB_USt_W->setChecked(an("vorschl_pflicht_w"));
    CheckB_USt_V->setChecked(an("vorschl_pflicht_v"));
    CheckB_USt_Z->setChecked(an("vorschl_pflicht_z"));
    q.close();
}

// Key and rate are highlighted together, purely through the style; no flag is kept and the texts
// are not touched.
void TFrame_Buch_Master::UStWarnung(bool an)
{
    const QString stil = an ? QStringLiteral("KVR_EditStyle") : QStringLiteral("Edit1Style1");
    Edit_UStSchluessel->setStyleLookup(stil);
    Edit_UStSatz->setStyleLookup(stil);
}

void TFrame_Buch_Master::UStSenkung2020Pruefen(int modus)
{
    // The check works on this copy, and the fields are compared with it afterwards. The VAT amount
    // is not recalculated here, so a caller has to run FillUStWertUndProz afterwards, as
    // GegenKontoAktualisieren does.
    entrymath::KeyAndRate kr{Edit_UStSchluessel->text(), Edit_UStSatz->text()};
    const entrymath::Vat2020Outcome o = entrymath::vat2020Check(kr, Buchungsdatum(), BeginnWJ, modus, AnzahlVerBereiche);
    // When the check did not run, the fields and an existing highlight stay as they are.
    if (!o.ran)
        return;
    if (kr.key != Edit_UStSchluessel->text())
        Edit_UStSchluessel->setText(kr.key);
    if (kr.rate != Edit_UStSatz->text())
        Edit_UStSatz->setText(kr.rate);
    // A check that ran decides the highlight anew, so one left from an earlier key or rate
    // disappears unless it is requested again.
    UStWarnung(false);
    if (o.highlight)
        UStWarnung(true);
}

void TFrame_Buch_Master::SB_Help_UST1Click(QObject*)
{
    Frame_Sys_Hilfe->TabControl_Hilfe->setActiveTab(Frame_Sys_Hilfe->TI_USt);
    RechteckSignalSenden(Frame_Sys_Hilfe->Rect_Hilfe, 0.5);
}
