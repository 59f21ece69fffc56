// One account of the chart: the check of its settings before a save, the
// check of a new number, the defaults of a new account from its class, the
// history of a former name and the writer of the row.

#include "bookkeeping/BookingEntryMath.h"
#include "bookkeeping/ChartRules.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Ktoplan_Intern.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

namespace buch_ktoplan_konto_detail {

// The classes of the period's chart type that hold the number, valid at
// the period's begin.
const QString kKlasseDerNummer = QStringLiteral(
    "select * from kontenklassen where vereinsart_id = ? and gueltig_ab <= ? and gueltig_bis >= ? and von_kto <= ? "
    "and bis_kto >= ?");

// Gives the values for kKlasseDerNummer in the order of its placeholders: chart type, the period's
// first day twice, the number twice. Binding goes by position, so query and list must change
// together. All bounds are inclusive: a class from 4000 to 4999 holds both 4000 and 4999.
QVariantList klassenParameter(qint64 nummer)
{
    const QString beginn = buch_ktoplan_intern::isoTag(BeginnWJ);
    return {Vereinsart, beginn, beginn, nummer, nummer};
}

// The key in a key field; -1 for an empty field, which no lookup finds.
qint64 feldSchluessel(const TEdit* feld)
{
    // Text that is no whole number fails the conversion just as an empty field does, so "12a" also
    // ends as -1.
    bool ok = false;
    const qint64 n = feld->text().toLongLong(&ok);
    return ok ? n : -1;
}

// A default key of the class in its field with its description. A class
// without a default, or one whose default is not valid at the period's
// begin, leaves both empty for the user to choose.
void vorgabeZeigen(const Field& vorgabe, const QString& sql, TEdit* feld, TText* text)
{
    // Emptied before anything is tested, so the early return below cannot leave the key of an
    // account shown earlier.
    feld->clear();
    text->clear();
    // A stored 0 counts as no default, just like null.
    if (vorgabe.isNull() || vorgabe.toInt64() == 0)
        return;
    const QString beginn = buch_ktoplan_intern::isoTag(BeginnWJ);
    // The default is a field of the class row that the callers hold open in Qu_Help. The lookup
    // therefore needs a dataset of its own; reopening Qu_Help would replace the row before the
    // second default is read.
    Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
    Form_DataCon->TabOeffnen(q, sql, {vorgabe.toInt64(), beginn, beginn});
    if (!q.eof()) {
        // The class stores the key's id, but the field shows the number the user knows. The
        // callers' statements deliver it under the alias "nummer", whichever column it comes from.
        feld->setText(q.fieldByName(QStringLiteral("nummer")).toString());
        text->setText(q.fieldByName(QStringLiteral("bezeichnung")).toString());
    }
    q.close();
}

} // namespace buch_ktoplan_konto_detail

// isHidden() asks for the widget's own hidden state, not for whether it can be seen right now, so
// the answer stays right while another tab is in front.
bool TFrame_Buch_Ktoplan::nichtAbzugsfaehig() const
{
    return Vereinsart >= 50 && !Layout_StreuerPflichtig->isHidden() && CheckBox_Steuerpflichtig->isChecked();
}

// ---------------------------------------------------------------- checks

bool TFrame_Buch_Ktoplan::KontoEingabenPruefen(QWidget** feld)
{
    namespace d = buch_ktoplan_konto_detail;
    // The checks run in a fixed order: area code, VAT keys, income-statement lines, name, shares.
    // A block whose layout is hidden is skipped. The first failure clears ok and the later checks
    // test it, so one field is reported, through the pointer if the caller gave one.
    TForm_DataCon* dc = Form_DataCon;
    QWidget* falsch = nullptr;
    bool ok = true;
    // No message is shown here; the caller gets the field back and puts its own request there.
    if (!Layout_Bereich_SKR42->isHidden() && !chartrules::areaCodeValid(Edit_Vorschl_Bereich->text())) {
        ok = false;
        falsch = Edit_Vorschl_Bereich;
    }
    if (!Layout_USt->isHidden()) {
        // An empty field is looked up as -1 and refused, so both keys are mandatory while the
        // block is shown. The revenue key comes first; if it fails, the other is not looked up.
        for (TEdit* schluessel : {Edit_UStSchluessel, Edit_VSt_Schluessel}) {
            if (ok && dc->CheckUstSchluessel(d::feldSchluessel(schluessel), BeginnWJ, true) == -1) {
                schluessel->clear();
                focusField(schluessel);
                ok = false;
                falsch = schluessel;
            }
        }
    }
    if (!Layout_EUER->isHidden()) {
        for (TEdit* schluessel : {Edit_EUER_Einn, Edit_EUER_Ausg}) {
            // The lookup depends on the tax box too. A line accepted when its field was left can
            // be refused here if the box was changed afterwards.
            if (ok && dc->CheckEURSchluessel(d::feldSchluessel(schluessel), nichtAbzugsfaehig()) == -1) {
                schluessel->clear();
                focusField(schluessel);
                ok = false;
                falsch = schluessel;
            }
        }
    }
    // A name needs at least two characters: "A" is refused, "AB" passes.
    if (ok && Edit_Kontenbezeichnung->text().size() <= 1) {
        showMessageFor(Edit_Kontenbezeichnung, QStringLiteral("Die eingegebene Kontenbezeichnung ist nicht gültig, "
                                                              "bitte korrigieren Sie Ihre Eingabe."));
        ok = false;
        falsch = Edit_Kontenbezeichnung;
    }
    if (ok && !Layout_Bereiche->isHidden()) {
        // Whether the fourth share field is hidden tells a chart with two areas from one with
        // four. With two, only the first and third fields count.
        const bool vier = !Edit_vorschl_z->isHidden();
        const auto meldung = chartrules::sharesMessage(
            vier, {Edit_vorschl_i->text(), Edit_vorschl_v->text(), Edit_vorschl_w->text(), Edit_vorschl_z->text()});
        if (meldung) {
            // The first share that is no number, else the first share.
            falsch = Edit_vorschl_i;
            for (TEdit* anteil : {Edit_vorschl_i, Edit_vorschl_v, Edit_vorschl_w, Edit_vorschl_z}) {
                // Hidden fields are passed over, so the message never points at one. With two
                // areas, "60" in the first field and "abc" in the third give the third. If all
                // shares read as numbers, the first field stays chosen.
                if ((vier || anteil == Edit_vorschl_i || anteil == Edit_vorschl_w)
                    && !entrymath::readDecimal(anteil->text())) {
                    falsch = anteil;
                    break;
                }
            }
            showMessageFor(falsch, *meldung);
            ok = false;
        }
    }
    // Null after a successful check; callers that do not care about the field may pass null.
    if (feld)
        *feld = falsch;
    return ok;
}

// Passes a number that is not yet in the chart and lies in a class open to own accounts. On
// success Qu_Help stays open on the class row, which CornerButton_Neu_OkClick reads for the
// defaults and then closes. Each refusal after a query closes the dataset first.
bool TFrame_Buch_Ktoplan::NeueKontonummerPruefen()
{
    namespace d = buch_ktoplan_konto_detail;
    const QString n = Edit_Neue_ktonummer->text().trimmed();
    bool zahl = false;
    const qint64 nummer = n.toLongLong(&zahl);
    // The sign is tested separately because the conversion accepts "-5". Zero gets through here
    // and is left to the class lookup.
    if (!zahl || nummer < 0) {
        showMessageFor(Edit_Neue_ktonummer,
                       QStringLiteral("Bitte geben Sie die Kontonummer des neu anzulegenden Kontos ein (nur Ziffern)."));
        return false;
    }
    TForm_DataCon* dc = Form_DataCon;
    Dataset& q = dc->Qu_Help;
    // KontoSpeichern stores a new account under the id that GetKtoPlanID gives for its number, so
    // a row found here means the number is taken.
    dc->TabOeffnen(q, QStringLiteral("select gesperrt from ktoplan where id = ?"), {dc->GetKtoPlanID(nummer)});
    if (!q.eof()) {
        // 1 means locked. New accounts are written with 2, so the test is for 1 and not for "not
        // zero". The flag has to be read before the dataset closes.
        const bool gesperrt = q.fieldByName(QStringLiteral("gesperrt")).toInt() == 1;
        q.close();
        const QString anfang = QStringLiteral("Die Kontonummer \"") + n + u'"';
        showMessageFor(Edit_Neue_ktonummer,
                       gesperrt ? anfang
                                      + QStringLiteral(" ist gesperrt.\r\rDas Konto kann daher nicht angelegt werden."
                                                       "\r\rBitte verwenden Sie ggf. eine andere Kontonummer für Ihre "
                                                       "Zwecke.")
                                : anfang
                                      + QStringLiteral(" ist bereits im Kontenplan vorhanden.\r\rDas Konto kann daher "
                                                       "nicht angelegt werden."));
        return false;
    }
    dc->TabOeffnen(q, d::kKlasseDerNummer, d::klassenParameter(nummer));
    // Should several classes match, the last one becomes current; the lock test below and the
    // defaults then work with that row.
    q.last();
    if (q.isEmpty()) {
        q.close();
        showMessageFor(Edit_Neue_ktonummer, QStringLiteral(
            "Die eingegebene Kontonummer konnte keiner Kontenklasse zugeordnet werden und kann daher nicht angelegt "
            "werden.\r\rIn der oberen Bildschirmhälfte finden Sie eine Auflistung der Kontenklassen. Bitte stellen "
            "Sie sicher, dass die anzulegende Kontonummer sich im Bereich einer dieser Kontenklassen befindet.\rDen "
            "Spalten \"Konto von\" und \"Konto bis\" können Sie entnehmen, wo die einzelnen Kontenklassen beginnen "
            "bzw. wo diese enden."));
        return false;
    }
    // A locked class takes no own accounts. The message quotes its bounds from the row, so the
    // dataset is closed only afterwards.
    if (q.fieldByName(QStringLiteral("gesperrt")).toInt() == 1) {
        showMessageFor(Edit_Neue_ktonummer,
                       QStringLiteral("Im Kontenbereich zwischen ") + q.fieldByName(QStringLiteral("von_kto")).toString()
                           + QStringLiteral(" und ") + q.fieldByName(QStringLiteral("bis_kto")).toString()
                           + QStringLiteral(" können keine eigenen Konten angelegt werden."));
        q.close();
        return false;
    }
    // The class row stays current for the defaults.
    return true;
}

// Covers the case in which KontoSpeichern copies the VAT keys from the class because the VAT block
// is hidden and the user cannot see them. With the block shown, KontoEingabenPruefen has tested
// the typed keys. The save handler calls this before its transaction starts, so a refusal has
// nothing to undo.
bool TFrame_Buch_Ktoplan::KlassenSchluesselPruefen(qint64 kontonummer)
{
    namespace d = buch_ktoplan_konto_detail;
    if (!Layout_USt->isHidden())
        return true;
    TForm_DataCon* dc = Form_DataCon;
    Dataset& klasse = dc->Qu_Help2;
    dc->TabOeffnen(klasse, d::kKlasseDerNummer, d::klassenParameter(kontonummer));
    // Without a class, or with a flag other than 1, KontoSpeichern writes empty VAT keys, so there
    // is nothing to test.
    if (klasse.eof() || klasse.fieldByName(QStringLiteral("mwst_kto_ja_nein")).toInt() != 1) {
        klasse.close();
        return true;
    }
    const QString name = klasse.fieldByName(QStringLiteral("klasse_bez1")).toString() + QStringLiteral(" - ")
        + klasse.fieldByName(QStringLiteral("klasse_bez2")).toString();
    // Both ids are copied out because the class row is closed before they are looked up. The order
    // matches the labels in felder: index 0 revenue, index 1 expenses.
    const QVariant vorschlaege[] = {klasse.fieldByName(QStringLiteral("ust_mwstschluessel_id")).value(),
                                    klasse.fieldByName(QStringLiteral("vst_mwstschluessel_id")).value()};
    klasse.close();
    const QString beginn = buch_ktoplan_intern::isoTag(BeginnWJ);
    const char* felder[] = {"Einnahmen", "Ausgaben"};
    for (int i = 0; i < 2; ++i) {
        // A null default is allowed and is tested first, so no lookup runs for it. Otherwise the
        // key must belong to this chart type and be valid on the period's first day; scalar gives
        // an invalid value when no row matches. The first key that fails ends the check with its
        // message.
        if (vorschlaege[i].isNull()
            || dc->FDConnection
                   .scalar(QStringLiteral("select 1 from mwstschluessel where id = ? and vereinsart_id = ? and "
                                          "gueltig_ab <= ? and gueltig_bis >= ?"),
                           {vorschlaege[i], Vereinsart, beginn, beginn})
                   .isValid())
            continue;
        showMessage(QStringLiteral("Das Konto wurde nicht gespeichert: Die Kontenklasse \"%1\" schlägt für das Feld "
                                   "\"%2\" unter \"Vorschlagswerte für Umsatz- und Vorsteuerschlüssel\" einen "
                                   "Schlüssel (Kennung %3) vor, den es im Kontenrahmen dieses Buchungsjahres nicht "
                                   "gibt.\r\rBitte beenden Sie das Programm, starten Sie es neu und rufen Sie das "
                                   "Buchungsjahr wieder auf; dabei werden die Kontenklassen auf den Stand des Programms "
                                   "gebracht. Besteht der Fehler danach weiter, wenden Sie sich bitte an die Hotline.")
                        .arg(name, QString::fromLatin1(felder[i]), vorschlaege[i].toString()));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- defaults of a new account

void TFrame_Buch_Ktoplan::UStVorgabenSetzen()
{
    // Needs the class row that NeueKontonummerPruefen left open in Qu_Help, and leaves it open for
    // the setters that follow.
    Dataset& klasse = Form_DataCon->Qu_Help;
    // Shown first because the account displayed before may have hidden the block; the lines below
    // only hide it.
    Layout_USt->show();
    // Here only a flag of 2 hides the block, or VAT being switched off altogether. With 1 the user
    // sees the defaults and may change them.
    if (!UStAktiv || klasse.fieldByName(QStringLiteral("mwst_kto_ja_nein")).toInt() == 2)
        Layout_USt->hide();
    if (Layout_USt->isHidden())
        return;
    // Each entry ties a class column to the field and the description it fills. The columns hold
    // ids, which vorgabeZeigen turns into the visible key.
    const std::tuple<const char*, TEdit*, TText*> schluessel[] = {
        {"ust_mwstschluessel_id", Edit_UStSchluessel, Text_UStSchluessel},
        {"vst_mwstschluessel_id", Edit_VSt_Schluessel, Text_VSt_Schluessel},
    };
    for (const auto& [spalte, feld, text] : schluessel)
        buch_ktoplan_konto_detail::vorgabeZeigen(
            klasse.fieldByName(QString::fromLatin1(spalte)),
            QStringLiteral("select schluessel as nummer, bezeichnung from mwstschluessel where id = ? and "
                           "gueltig_ab <= ? and gueltig_bis >= ?"),
            feld, text);
}

void TFrame_Buch_Ktoplan::EuerVorgabenSetzen()
{
    // Works on the same open class row as UStVorgabenSetzen, but only the class flag decides
    // whether the block is shown.
    Dataset& klasse = Form_DataCon->Qu_Help;
    Layout_EUER->show();
    if (klasse.fieldByName(QStringLiteral("euer_ja_nein")).toInt() == 2)
        Layout_EUER->hide();
    if (Layout_EUER->isHidden())
        return;
    const std::tuple<const char*, TEdit*, TText*> zeilen[] = {
        {"einn_euerschluessel_id", Edit_EUER_Einn, Text_EUER_Einn},
        {"ausg_euerschluessel_id", Edit_EUER_Ausg, Text_EUER_Ausg},
    };
    // The visible number of a line is langnr, the same column the picker puts into these fields.
    for (const auto& [spalte, feld, text] : zeilen)
        buch_ktoplan_konto_detail::vorgabeZeigen(
            klasse.fieldByName(QString::fromLatin1(spalte)),
            QStringLiteral("select langnr as nummer, bezeichnung from euerschluessel where id = ? and gueltig_ab <= ? "
                           "and gueltig_bis >= ?"),
            feld, text);
}

void TFrame_Buch_Ktoplan::BereichsVorgabenSetzen(qint64 kontonummer)
{
    // Offers either the share fields, for two or four areas, or the single area field, for five.
    // Both start hidden, so with another number of areas neither appears.
    Dataset& klasse = Form_DataCon->Qu_Help;
    Layout_Bereiche->hide();
    Layout_Bereich_SKR42->hide();
    // With two or four areas the result works like this: 2 hides the shares, 3 shows them but
    // fixed, other values show them open to change. With five areas only 4 brings up the area
    // field.
    const int ivwz = Form_DataCon->GetIVWZAenderbar(kontonummer);
    if (AnzahlVerBereiche == 5) {
        if (ivwz == 4)
            Layout_Bereich_SKR42->show();
        // Emptied even if the field stays hidden, so no code of an earlier account remains in it.
        Edit_Vorschl_Bereich->clear();
        Text_Vorschl_Bereich->clear();
    }
    if (AnzahlVerBereiche == 2 || AnzahlVerBereiche == 4) {
        if (ivwz != 2) {
            Layout_Bereiche->show();
            const auto anteil = [&klasse](const char* spalte) {
                return chartrules::numberText(klasse.fieldByName(QString::fromLatin1(spalte)).toDouble());
            };
            Edit_vorschl_i->setText(anteil("prozent_i"));
            Edit_vorschl_v->setText(anteil("prozent_v"));
            Edit_vorschl_w->setText(anteil("prozent_w"));
            Edit_vorschl_z->setText(anteil("prozent_z"));
        }
        // BildschirmModusSetzen has already enabled or disabled this block, but by the account
        // selected in the list. This line decides again for the new number.
        Layout_Bereiche->setEnabled(ivwz != 3);
        // This is more than looks: KontoEingabenPruefen, KontoSpeichern and the exit handler of
        // the shares test the fourth field to tell two areas from four.
        Edit_vorschl_v->setVisible(AnzahlVerBereiche == 4);
        Edit_vorschl_z->setVisible(AnzahlVerBereiche == 4);
    }
    // The captions copy the visibility of their fields, so this has to come last.
    anteileAnordnen();
}

// ---------------------------------------------------------------- history and writer

void TFrame_Buch_Ktoplan::KontoHistorieSchreiben(qint64 kontonummer)
{
    // The row as it is before the new name is written.
    Form_DataCon->FDConnection.exec(
        QStringLiteral("insert into ktoplan_historie (vereinsstamm_id, ktonummer, ktobezeichnung, erstell_zeit, "
                       "erstell_user, loesch_zeit, loesch_user) select ?, ktonummer, ktobezeichnung, erstell_zeit, "
                       "erstell_user, ?, ? from ktoplan where id = ?"),
        {AktVereinsstammID, buch_ktoplan_intern::jetzt(), AktNutzer, Form_DataCon->GetKtoPlanID(kontonummer)});
}

// Mode 2 changes the stored row, another mode adds one. The lookup results for typed keys are
// written as they come, even a -1, so KontoEingabenPruefen must have passed first. The caller
// supplies the transaction.
void TFrame_Buch_Ktoplan::KontoSpeichern(int modus, qint64 kontonummer)
{
    namespace d = buch_ktoplan_konto_detail;
    TForm_DataCon* dc = Form_DataCon;
    Dataset& q = dc->Qu_Help;
    const qint64 id = dc->GetKtoPlanID(kontonummer);
    // Writes into the current row of Qu_Help. The dataset must not be reopened before post(),
    // which is why the class is read through Qu_Help2.
    const auto setzen = [&q](const char* feld, const QVariant& wert) {
        q.fieldByName(QString::fromLatin1(feld)).setValue(wert);
    };
    if (modus == 2) {
        dc->TabOeffnen(q, QStringLiteral("select * from ktoplan where id = ?"), {id});
        // The exception leaves the save handler before its commit, so a history row written just
        // before does not stay either.
        if (q.eof())
            throw AppError(QStringLiteral("Das Konto %1 ist im Kontenplan nicht mehr vorhanden; es wurde nichts "
                                          "gespeichert.")
                               .arg(kontonummer));
        q.edit();
    } else {
        // The condition is there to match no row: it opens an empty dataset with the table's
        // columns, ready for the append.
        dc->TabOeffnen(q, QStringLiteral("select * from ktoplan where id = -1"));
        q.append();
        setzen("vereinsstamm_id", AktVereinsstammID);
        setzen("ktonummer", kontonummer);
        setzen("id", id);
        // The account lists select rows with exactly 2 here; with another value the new account
        // would not show up in them.
        setzen("gesperrt", 2);
        // Without this 1 the account could later be neither edited nor deleted from the panel.
        setzen("aenderbar", 1);
        setzen("manuel_bebuchbar", 1);
        setzen("erstell_zeit", buch_ktoplan_intern::jetzt());
        setzen("erstell_user", AktNutzer);
    }
    // The name can come back changed, so it is put into the field again and the panel shows what
    // is stored.
    const QString name = dc->AlleSonderzeichenEntfernen(Edit_Kontenbezeichnung->text());
    Edit_Kontenbezeichnung->setText(name);
    setzen("ktobezeichnung", name);
    // Cleared is stored as 0 here but as 2 by EigenerKontenplanUmschalten. Readers must therefore
    // test for 1.
    setzen("eigener_plan", CheckBox_eigener->isChecked() ? 1 : 0);

    // All four shares are written each time, so one that does not apply is stored as 0. Two areas
    // with 60 and 40 give 60, 0, 40, 0.
    double i = 0, v = 0, w = 0, z = 0;
    if (!Layout_Bereiche->isHidden()) {
        i = chartrules::shareValue(Edit_vorschl_i->text());
        w = chartrules::shareValue(Edit_vorschl_w->text());
        if (!Edit_vorschl_z->isHidden()) {
            v = chartrules::shareValue(Edit_vorschl_v->text());
            z = chartrules::shareValue(Edit_vorschl_z->text());
        }
    } else if (!Layout_Bereich_SKR42->isHidden()) {
        // With the single area field, prozent_i holds the area's code and not a percentage. The
        // selection handler puts it back into that field.
        i = chartrules::shareValue(Edit_Vorschl_Bereich->text());
    }
    setzen("prozent_i", i);
    setzen("prozent_v", v);
    setzen("prozent_w", w);
    setzen("prozent_z", z);

    Dataset& klasse = dc->Qu_Help2;
    // The class is looked up by number again even for a change, so the account is tied to the
    // class valid on the period's first day.
    dc->TabOeffnen(klasse, d::kKlasseDerNummer, d::klassenParameter(kontonummer));
    const bool mitKlasse = !klasse.eof();
    const auto ausKlasse = [&](const char* spalte) {
        // Without a matching class the columns taken from it become null.
        return mitKlasse ? klasse.fieldByName(QString::fromLatin1(spalte)).value() : QVariant();
    };
    setzen("kontenklassen_id", ausKlasse("id"));
    const auto janein = [&](const char* spalte) { return mitKlasse && ausKlasse(spalte).toInt() == 1; };

    if (!Layout_USt->isHidden()) {
        // The row stores the key's id, not the number typed, so the lookup is repeated to turn one
        // into the other.
        setzen("ust_mwstschluessel_id", dc->CheckUstSchluessel(d::feldSchluessel(Edit_UStSchluessel), BeginnWJ, true));
        setzen("vst_mwstschluessel_id", dc->CheckUstSchluessel(d::feldSchluessel(Edit_VSt_Schluessel), BeginnWJ, true));
    } else {
        // With the block hidden the account takes the keys of its class, but only where the class
        // flag is exactly 1. KlassenSchluesselPruefen has tested them before.
        const bool mitUSt = janein("mwst_kto_ja_nein");
        setzen("ust_mwstschluessel_id", mitUSt ? ausKlasse("ust_mwstschluessel_id") : QVariant());
        setzen("vst_mwstschluessel_id", mitUSt ? ausKlasse("vst_mwstschluessel_id") : QVariant());
    }
    if (!Layout_EUER->isHidden()) {
        setzen("einn_euerschluessel_id", dc->CheckEURSchluessel(d::feldSchluessel(Edit_EUER_Einn), nichtAbzugsfaehig()));
        setzen("ausg_euerschluessel_id", dc->CheckEURSchluessel(d::feldSchluessel(Edit_EUER_Ausg), nichtAbzugsfaehig()));
    } else {
        // The same rule for the income-statement lines.
        const bool mitEuer = janein("euer_ja_nein");
        setzen("einn_euerschluessel_id", mitEuer ? ausKlasse("einn_euerschluessel_id") : QVariant());
        setzen("ausg_euerschluessel_id", mitEuer ? ausKlasse("ausg_euerschluessel_id") : QVariant());
    }
    // The helpers above read from this row, so it may close only after their last use.
    klasse.close();
    // In these chart types prozent_i carries the tax box as 1 or 0. It replaces the share set
    // further up and must therefore come after it; the selection handler ticks the box again from
    // a 1.
    if (Vereinsart >= 51)
        setzen("prozent_i", CheckBox_Steuerpflichtig->isChecked() ? 1 : 0);
    q.post();
    dc->Tabschreiben(q, true);
}
