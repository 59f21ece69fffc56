// The buttons of the asset ledger: the dialogs they open after their own
// checks, and the deletes of single rows, of a transfer and of the whole
// asset. Every delete discards what is pending, marks its rows and lets the
// recalculation decide; the rows of one delete are one transaction.

#include "assets/Unit_Anlage_Master.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Maske.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "assets/Unit_Anlage_Uebertrag.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Hilfe.h"
#include "platform/ui/PutBack.h"

namespace anlage_aktionen_detail {

// Hands out the shared connection at each call. The statements and transactions of this unit run
// on it, so a mark set by markieren belongs to the transaction its caller has open.
Database& db()
{
    return Form_DataCon->FDConnection;
}

void zeigen(QWidget* panel)
{
    RechteckSignalSenden(panel, 0.5);
}

// Sets the row to 20 instead of removing it. The queries here look for live rows with geloescht =
// 2, so a marked row drops out of them at once. It checks neither the asset nor the period and
// opens no transaction; both are the caller's part.
void markieren(qint64 rowid)
{
    db().exec(QStringLiteral("update anlagenbuchungen set geloescht = 20 where rowid = ?"), {rowid});
}

} // namespace anlage_aktionen_detail

// ---------------------------------------------------------------- dialogs

void TFrame_Anlage_Master::SB_AuswaehlenClick(QObject*)
{
    // The old mode is handed over before it is overwritten, so that an error while the picker
    // fills does not leave the frame in a mode its screen does not show.
    PutBackOnError::keep(UebersichtModus);
    UebersichtModus = QStringLiteral("Auswahl");
    // Must follow the assignment: the filling reads UebersichtModus to choose its texts and to
    // decide whether disposed assets are listed.
    Frame_Anlage_Uebersicht->BildschirmBereitenUebersicht();
    anlage_aktionen_detail::zeigen(Frame_Anlage_Uebersicht->Rect_Anlagenliste);
}

void TFrame_Anlage_Master::SB_Anlage_AnlegenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    Frame_Anlage_Buchungen->BildschirmbereitenAlteAnlage();
    anlage_aktionen_detail::zeigen(Frame_Anlage_Buchungen->Rect_Alte_Anlage);
}

void TFrame_Anlage_Master::SB_Anlage_AendernClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    if (abgegangen()) {
        messages().showMessage(abgegangenMeldung());
        return;
    }
    Frame_Anlage_Buchungen->Bildschrim_Bereiten_Anlage_aendern();
    anlage_aktionen_detail::zeigen(Frame_Anlage_Buchungen->Rect_Anlage_Aendern);
}

void TFrame_Anlage_Master::SB_Eroeffnung_KorregClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    if (abgegangen()) {
        messages().showMessage(abgegangenMeldung());
        return;
    }
    // The question comes after the checks for write permission and disposal, so nobody is asked to
    // confirm a step that would then be refused. Any answer but yes ends the click before the
    // panel is prepared.
    if (!anlage_maske::jaGefragt(QStringLiteral(
            "Achtung: Eine Korrektur des Eröffnungswerts führt in der Regel dazu, dass die Schlussbestände des alten "
            "Jahres nicht mehr zu den Eröffnungswerten des Folgejahres übereinstimmen.\r\rSind Sie sicher, dass Sie die "
            "Eröffnungswerte anpassen möchten?")))
        return;
    Frame_Anlage_Buchungen->Bildschirmbereiten_PeriodenEroeffnung();
    anlage_aktionen_detail::zeigen(Frame_Anlage_Buchungen->Rect_PerEroeffKorrektur);
}

void TFrame_Anlage_Master::SB_Manuel_AfaClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = anlage_aktionen_detail;
    if (abgegangen()) {
        messages().showMessage(abgegangenMeldung());
        return;
    }
    // One read fetches the class for the first test and the depreciation type for the second. An
    // id without a master row ends the click silently; r[0] and r[1] may be used only after that
    // test.
    const QVariantList r = d::db().firstRow(
        QStringLiteral("select anlagenklasser_id, afa_man_auto_keine from anlagenstammsatz where id = ?"), {AktAnlageID});
    if (r.isEmpty())
        return;
    // The class is tested before the type. The messages further down advise changing the
    // depreciation type, which would not help an asset whose class takes no depreciation at all.
    if (!Form_DataCon->CheckAfaAufAnlageklasseZulaessig(r[0].toLongLong())) {
        messages().showMessage(QStringLiteral(
            "Das Anlagegut ist einer Anlageklasse zugeordnet, auf der keine Abschreibung gebucht werden kann."));
        return;
    }
    // Types 2 and 4 both count as automatic and 3 as no depreciation; each is refused with its own
    // text. Any other value goes on to the panel, also a null, which toInt turns into 0.
    const int art = r[1].toInt();
    if (art == 2 || art == 4) {
        messages().showMessage(QStringLiteral(
            "Bei der ausgewählten Anlage ist die Abschreibungsart auf \"Afa automatisch berechnen\" festgelegt. Sie "
            "können daher keine manuelle Afa erfassen. Ändern Sie ggf. die Abschreibungsart der Anlage."));
        return;
    }
    if (art == 3) {
        messages().showMessage(QStringLiteral(
            "Bei der ausgewählten Anlage ist die Abschreibungsart auf \"keine Afa\" festgelegt. Sie können daher "
            "keine manuelle Afa erfassen. Ändern Sie ggf. die Abschreibungsart der Anlage."));
        return;
    }
    Frame_Anlage_Buchungen->BildschirmbereitenAfaManuell();
    d::zeigen(Frame_Anlage_Buchungen->Rect_Manuelle_Afa);
}

void TFrame_Anlage_Master::SB_Sonder_AfaClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = anlage_aktionen_detail;
    if (abgegangen()) {
        messages().showMessage(abgegangenMeldung());
        return;
    }
    // Only the class decides here, the depreciation type is not asked. Without a master row scalar
    // yields an invalid value, which toLongLong turns into class 0 for the check.
    const QVariant klasse =
        d::db().scalar(QStringLiteral("select anlagenklasser_id from anlagenstammsatz where id = ?"), {AktAnlageID});
    if (!Form_DataCon->CheckSonderAfaAufAnlageklasseZulaessig(klasse.toLongLong())) {
        messages().showMessage(QStringLiteral(
            "Das Anlagegut ist einer Anlageklasse zugeordnet, auf der keine Sonderabschreibung zulässig ist. Falls "
            "notwendig können Sie die Abschreibungsart in der Anlage auf \"Afa manuell eingeben\" festlegen, um "
            "Abschreibungsbeträge manuell zu erfassen."));
        return;
    }
    Frame_Anlage_Buchungen->BildschirmbereitenSonderAfa();
    d::zeigen(Frame_Anlage_Buchungen->Rect_Sonderabschreibung);
}

void TFrame_Anlage_Master::SB_AbgangClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = anlage_aktionen_detail;
    // The rule depends on the class and on the asset's own figures, so both go into the check. It
    // runs before the transaction opens, and a refusal here leaves the marker untouched.
    const qint64 klasse = Form_DataCon->GetAnlagenklasseAusAnlage(AktAnlageID);
    if (!Form_DataCon->CheckAbgangZulaessig(klasse, AktAnlageID)) {
        messages().showMessage(QStringLiteral(
            "In dieser Anlagenklasse kann ein Abgang nur gebucht werden, wenn der Wert der Anlage zum Jahresbeginn "
            "0 ist und wenn während des Jahres keine Anlagenbuchungen (z.B. Abschreibungen oder Zugänge) vorhanden "
            "sind.\r\rBitte lassen Sie die Anlage ggf. im nächsten Jahr abgehen"));
        return;
    }
    // The marker brought up to date counts only together with what is read
    // after it.
    bool schonAbgegangen = false;
    {
        Transaction t(d::db());
        AbgangKennzeichenAbgleichen(AktAnlageID);
        // A marker of 1 means disposed; the picker's filter for assets still held asks for 2. A
        // missing row or a null gives 0 and is treated as not disposed.
        schonAbgegangen = d::db()
                         .scalar(QStringLiteral("select abgang_ja_nein from anlagenstammsatz where id = ?"),
                                 {AktAnlageID})
                         .toInt()
            == 1;
        // The panel is prepared inside the transaction, from the same state the marker was read
        // in. If the preparation fails, the commit is not reached and the matched marker does not
        // count either.
        if (!schonAbgegangen)
            Frame_Anlage_Buchungen->BildschirmbereitenAbgang();
        // Reached on both paths: the matched marker is kept even when the asset turns out to be
        // disposed already and the click is refused below.
        t.commit();
    }
    // The message waits until the transaction has ended, so that no open dialog holds it while the
    // user reads.
    if (schonAbgegangen) {
        messages().showMessage(
            QStringLiteral("Das Anlagegut ist bereits abgegangen. Insofern kann kein weiterer Abgang erfasst werden."));
        return;
    }
    d::zeigen(Frame_Anlage_Buchungen->Rect_Abgang);
}

void TFrame_Anlage_Master::SB_UmbuchenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    Frame_Anlage_Uebersicht->Bildschirmbereiten_Umbuchung();
    anlage_aktionen_detail::zeigen(Frame_Anlage_Uebersicht->Rect_Umbuchung);
}

void TFrame_Anlage_Master::AB_Anl_HilfeClick(QObject*)
{
    Frame_Sys_Hilfe->TabControl_Hilfe->setActiveTab(Frame_Sys_Hilfe->TI_Analgenverwaltung);
    anlage_aktionen_detail::zeigen(Frame_Sys_Hilfe->Rect_Hilfe);
}

// ---------------------------------------------------------------- deleting a row

void TFrame_Anlage_Master::SB_Buch_loeschClick(QObject*)
{
    // A negative row means that nothing is selected, and the click ends without a message.
    const int zeile = SG_Anlag_Buchungen->selectedRow();
    if (zeile < 0)
        return;
    // Column 0 holds the kind of posting as text and column 11 its rowid, as PrepareGrid_Anlage
    // lays them out. Moving a column there means changing these indexes too. Trimming keeps
    // padding in a cell from spoiling the comparison or the number.
    const QString art = SG_Anlag_Buchungen->cells(0, zeile).trimmed();
    const qint64 rowid = SG_Anlag_Buchungen->cells(11, zeile).trimmed().toLongLong();
    if (!SchreibrechtePruefen())
        return;
    const auto meldung = [](const QString& text) { messages().showMessage(text); };
    // The branch is chosen by the text shown in the grid, so a renamed kind would match nothing
    // and the click would end silently. This literal is a QStringLiteral because of its umlaut:
    // QLatin1String would read the two UTF-8 bytes of ö as two characters.
    if (art == QStringLiteral("Periodeneröffnung")) {
        meldung(QStringLiteral("Die Periodeneröffnungsbuchung kann nicht gelöscht werden. Falls notwendig können Sie "
                               "diese aber durch einen Klick auf den Button \"Eröffnung korrigieren\" ändern."));
    } else if (art == QLatin1String("Abschreibung automatisch")) {
        meldung(QStringLiteral("Automatisch erzeugte Abschreibungen können nicht gelöscht werden. Falls notwendig "
                               "können Sie die Abschreibungsart in der Anlage auf \"Afa manuell eingeben\" umstellen, um "
                               "die Abschreibungsbeträge manuell festzulegen."));
    } else if (art == QLatin1String("Periodenabschluss")) {
        meldung(QStringLiteral("Die Periodenabschlussbuchung wird automatisch erzeugt und kann nicht gelöscht werden."));
    } else if (art == QLatin1String("Zugang")) {
        meldung(QStringLiteral(
            "Zugangsbuchungen werden über die Finanzbuchhaltung gebucht.\r\rEine direkte Löschung in der "
            "Anlagebuchhaltung ist insofern nicht möglich.\r\rUm eine Zugangsbuchung zu löschen, sollten Sie die "
            "dazugehörende Finanzbuchung in der Finanzbuchhaltung suchen und diese löschen. Die Zugangsbuchung in der "
            "Anlagebuchung wird dann automatisch mit gelöscht."));
    } else if (art == QLatin1String("Sonderabschreibung") || art == QLatin1String("Abschreibung manuell")) {
        // Depreciation of a disposed asset is locked. The disposal branch below has no such test,
        // since deleting the disposal row is the very step that lifts the lock.
        if (abgegangen()) {
            meldung(abgegangenMeldung());
            return;
        }
        if (anlage_maske::jaGefragt(art == QLatin1String("Sonderabschreibung")
                                        ? QStringLiteral("Soll die Sonderabschreibungsbuchung gelöscht werden?")
                                        : QStringLiteral("Soll die manuelle Abschreibungsbuchung gelöscht werden?")))
            einzelneBuchungLoeschen(rowid, false);
    } else if (art == QLatin1String("Abgang")) {
        // The true tells einzelneBuchungLoeschen to match the disposal marker and to refill the
        // master data as well, which the depreciation rows do not need.
        if (anlage_maske::jaGefragt(QStringLiteral("Soll die Abgangsbuchung gelöscht werden?")))
            einzelneBuchungLoeschen(rowid, true);
    } else if (art == QLatin1String("Umbuchung")) {
        if (anlage_maske::jaGefragt(QStringLiteral(
                "Achtung: Bei der Löschung einer Umbuchung werden immer beide Seiten der Umbuchung (Abgang und Zugang) "
                "gleichzeitig gelöscht.\r\rSollen die Umbuchungen gelöscht werden?")))
            umbuchungLoeschen(rowid);
    }
}

// Deletes one row of the open asset in a fixed order: discard, mark, recalculate, refill the
// screen, commit. Leaving the block before the commit keeps the row live. The flag abgang is true
// for a disposal row only.
void TFrame_Anlage_Master::einzelneBuchungLoeschen(qint64 rowid, bool abgang)
{
    namespace d = anlage_aktionen_detail;
    // An error ends the click, which puts the screen back as it was; so
    // does a refusal, which leaves the row live.
    {
        Transaction t(d::db());
        // Comes before the mark. Entries still pending from an abandoned dialog would otherwise go
        // into the recalculation, and a discard after the mark could take the mark with it.
        AnlagenbuchungenVerwerfen();
        d::markieren(rowid);
        AnlageNeuBerechnenOderAblehnen(AktAnlageID, 1);
        // Matched after the recalculation, when the disposal row no longer counts, and before
        // AnlageDatenEintragen, which would otherwise show the asset with its old marker.
        if (abgang)
            AbgangKennzeichenAbgleichen(AktAnlageID);
        // The ledger shows the deletion before it counts.
        if (abgang)
            AnlageDatenEintragen(AktAnlageID);
        PrepareGrid_Anlage(AktAnlageID);
        t.commit();
    }
}

// Deletes both sides of a transfer, starting from either one. a is the asset of the clicked row, b
// that of its counterpart; the two are tied together by umbuchungs_id alone.
void TFrame_Anlage_Master::umbuchungLoeschen(qint64 rowid)
{
    namespace d = anlage_aktionen_detail;
    Database& db = d::db();
    // An error ends the click, which puts the screen back as it was.
    {
        const QVariantList diese = db.firstRow(QStringLiteral("select umbuchungs_id, anlagenstammsatz_id from "
                                                              "anlagenbuchungen where vereinsstamm_id = ? and "
                                                              "geloescht = 2 and rowid = ?"),
                                               {AktVereinsstammID, rowid});
        // The read asks for a live row of the current period. If the row was deleted after the
        // grid was filled, nothing is found and nothing happens.
        if (diese.isEmpty())
            return;
        const QVariant umbuchung = diese[0];
        const qint64 a = diese[1].toLongLong();
        // The counterpart is the other live row with the same transfer id. If rows 10 and 11 both
        // carry id 7 and row 11 is clicked, diese gives 7 and the asset of row 11, and andere the
        // asset of row 10.
        const QVariant andere = db.scalar(QStringLiteral("select anlagenstammsatz_id from anlagenbuchungen where "
                                                         "vereinsstamm_id = ? and rowid <> ? and geloescht = 2 and "
                                                         "umbuchungs_id = ?"),
                                          {AktVereinsstammID, rowid, umbuchung});
        // In SQL a comparison with null matches no row, so a transfer without an id can never find
        // its other side. Both cases end here, before the transaction opens.
        if (umbuchung.isNull() || !andere.isValid()) {
            // One side alone would leave the two assets out of balance.
            messages().showMessage(QStringLiteral(
                "Zu dieser Umbuchung wurde die Gegenbuchung auf der anderen Anlage nicht gefunden. Die Umbuchung kann "
                "daher nicht gelöscht werden. Bitte wenden Sie sich an die Hotline."));
            return;
        }
        const qint64 b = andere.toLongLong();
        // Both sides, their tests and their writes stand or fall together:
        // a refusal ends the click and leaves both rows live.
        Transaction t(db);
        AnlagenbuchungenVerwerfen();
        d::markieren(rowid);
        // Side a is tried before anything of b is marked, so a refusal by the clicked asset comes
        // first.
        AnlageNeuBerechnenOderAblehnen(a, 0);
        AnlagenbuchungenVerwerfen();
        // Marks the counterpart by transfer id and leaves out the clicked row, which belongs to
        // the calculation of a and not to that of b.
        db.exec(QStringLiteral("update anlagenbuchungen set geloescht = 20 where vereinsstamm_id = ? and "
                               "geloescht = 2 and umbuchungs_id = ? and rowid <> ?"),
                {AktVereinsstammID, umbuchung, rowid});
        AnlageNeuBerechnenOderAblehnen(b, 1);
        AnlagenbuchungenVerwerfen();
        // Marked a second time, because two discards have run since the first mark. The final
        // calculation of a must find its row marked whatever they left of it.
        d::markieren(rowid);
        AnlageNeuBerechnenOderAblehnen(a, 1);
        // The ledger shows the deletion before it counts; a refused one
        // changed nothing it shows.
        AnlageDatenEintragen(AktAnlageID);
        // The open asset is redrawn, not a or b by name, since the ledger shows AktAnlageID.
        PrepareGrid_Anlage(AktAnlageID);
        t.commit();
    }
}

// ---------------------------------------------------------------- deleting the asset

void TFrame_Anlage_Master::SB_loeschenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    if (anlage_maske::jaGefragt(QStringLiteral("Soll die ausgewählte Anlage komplett gelöscht werden?")))
        anlageLoeschen();
}

// Runs three checks, then flags the master record as deleted instead of removing it. The picker
// lists only records with geloescht_satz = 2, so the asset vanishes from it as soon as the flag is
// 1.
void TFrame_Anlage_Master::anlageLoeschen()
{
    namespace d = anlage_aktionen_detail;
    Database& db = d::db();
    // Starts as true and is only ever set to false, so a later check that passes cannot undo an
    // earlier refusal.
    bool erlaubt = true;
    // An error ends the click, which puts the screen back as it was.
    {
        // Another period of the same club has its own vereinsstamm id but shares the
        // vereinsnummer. If ids 5 and 6 both belong to club 100, asset number 12 under 6 blocks
        // the deletion of number 12 under 5.
        const qint64 nummer = Form_DataCon->GetAnlagenNummer(AktAnlageID);
        const qint64 verein = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
        // Every check that fails says so; all of them run.
        if (db.scalar(QStringLiteral("select anlagenstammsatz.id from anlagenstammsatz inner join vereinsstamm on "
                                     "vereinsstamm.id = anlagenstammsatz.vereinsstamm_id where anlagennummer = ? and "
                                     "vereinsstamm_id <> ? and vereinsstamm.vereinsnummer = ?"),
                      {nummer, AktVereinsstammID, verein})
                .isValid()) {
            messages().showMessage(QStringLiteral(
                "Die Anlage ist bereits in einer anderen Buchungsperiode angelegt und kann daher nicht gelöscht werden. "
                "Bitte buchen Sie stattdessen eventuell einen Abgang.\r\rAnlagen, bei denen ein Abgang gebucht ist, "
                "werden nicht mehr in zukünftige Buchungsperioden übernommen."));
            erlaubt = false;
        }
        // A buchungen_id above 0 ties the row to a booking in the general ledger. Rows with null
        // or 0 do not match, and neither do rows that are no longer live.
        if (db.scalar(QStringLiteral("select 1 from anlagenbuchungen where anlagenstammsatz_id = ? and buchungen_id > 0 "
                                     "and geloescht = 2"),
                      {AktAnlageID})
                .isValid()) {
            messages().showMessage(QStringLiteral(
                "Auf der ausgewählten Anlage sind Buchungen vorhanden, die über die Finanzbuchhaltung gebucht wurden "
                "(Zugänge). Die Anlage kann nicht gelöscht werden, da es sonst zu Differenzen zwischen der "
                "Anlagebuchhaltung und der Finanzbuchhaltung kommt."));
            erlaubt = false;
        }
        // A live transfer has its other half on a second asset, so it has to be deleted as a pair
        // through umbuchungLoeschen first.
        if (db.scalar(QStringLiteral("select 1 from anlagenbuchungen where anlagenstammsatz_id = ? and buchungsart = "
                                     "'Umbuchung' and geloescht = 2"),
                      {AktAnlageID})
                .isValid()) {
            messages().showMessage(QStringLiteral("Auf der ausgewählten Anlage sind Umbuchungen vorhanden. Die Anlage "
                                                  "kann daher nicht gelöscht werden. Bitte löschen Sie ggf. zuerst die "
                                                  "Umbuchungen."));
            erlaubt = false;
        }
        if (!erlaubt)
            return;
        // The screen that no longer offers the asset is read before the
        // deletion counts; the message follows once it does.
        Transaction t(db);
        // Written first, while the master record still stands as it was; after the update the
        // history would see the deleted state.
        AnlagenstammsatzHistorieSchreiben(AktAnlageID);
        db.exec(QStringLiteral("update anlagenstammsatz set geloescht_satz = 1 where id = ?"), {AktAnlageID});
        NachperiodeBuchungenLeeren(AktAnlageID);
        Form_DataCon->CallSubroutine(1901);
        // Kept before it is set to 0. If filling the picker or the commit fails, the asset is
        // still there and the ledger has to point to it again.
        PutBackOnError::keep(AktAnlageID);
        AktAnlageID = 0;
        // Runs on the same connection after the update, so its list already lacks the asset. If
        // that was the last one, the panel for a period without assets comes up instead.
        Frame_Anlage_Uebersicht->AuswahlZeigen();
        t.commit();
        messages().showMessage(QStringLiteral("Die Anlage wurde erfolgreich gelöscht."));
    }
}
