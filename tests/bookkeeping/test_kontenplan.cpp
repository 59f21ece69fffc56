// Chart management: the account list, the setting blocks by class and chart
// mode, the own-plan toggle, the save checks, new accounts with their class
// defaults, the history of a renamed account, delete, search and the way
// back; the share rules without widgets.

#include "KtoplanFixture.h"

#include "bookkeeping/ChartRules.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "shell/Unit_Master.h"

#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// Exercises chart management through its handlers and compares the panel, the recorded dialogs and
// the ktoplan rows. Most tests build a period, prepare the list, select an account by number and
// then edit, save, delete or cancel. The helpers bring the panel into edit mode or to the number
// entry, and the save helper clears old messages first. A refused save reports its own reason
// followed by this general sentence and stays in edit mode. Two table tests at the end call the
// share rules directly and need no window.
const QString kVervollstaendigen = QStringLiteral("Bitte vervollständigen Sie Ihre Angaben");
// Also used for text that is not a number, such as "," or "0,,5", and not only for an empty field.
const QString kLeer = QStringLiteral("Ein oder mehrere Einträge in den Feldern \"Vorschlagswerte für die "
                                     "Vereinsbereichsaufteilung\" sind leer, bitte korrigieren Sie Ihre Eingabe.");
// A sum of 0 means that no split is proposed. The two-field text below differs in the number
// alone, so a check for the wrong one shows up as a wrong layout.
const QString kSummeVier = QStringLiteral("Die Summe aus den 4 Feldern \"Vorschlagswerte für die "
                                          "Vereinsbereichsaufteilung\" muss entweder 0 oder 100 ergeben. Bitte "
                                          "korrigieren Sie Ihre Eingabe.");
const QString kSummeZwei = QStringLiteral("Die Summe aus den 2 Feldern \"Vorschlagswerte für die "
                                          "Vereinsbereichsaufteilung\" muss entweder 0 oder 100 ergeben. Bitte "
                                          "korrigieren Sie Ihre Eingabe.");
// Reported for the input-tax field as well as for the VAT field, and for an empty key as well as
// an unknown one.
const QString kUStUngueltig = QStringLiteral("Der eingegebene Umsatzsteuerschlüssel ist ungültig. Bitte wiederholen "
                                             "Sie Ihre Eingabe oder wählen Sie einen Umsatzsteuerschlüssel über die "
                                             "Lupe hinter dem Eingabefeld aus.");
const QString kEuerUngueltig = QStringLiteral("Der eingegebene EÜR Schlüssel ist ungültig. Bitte wiederholen Sie Ihre "
                                              "Eingabe oder wählen Sie einen EÜR Schlüssel über die Lupe hinter dem "
                                              "Eingabefeld aus.");

// Adds the steps that lead into edit mode and back to the common chart fixture, so that each test
// states only the entries it is about.
class KontenplanTest : public KtoplanTest {
protected:
    // The account shown in edit mode, as "Konto anpassen" leaves it.
    void bearbeiten(qint64 nummer)
    {
        // The list is prepared first, which also picks up changes that a test wrote straight to
        // the database.
        verwalten();
        auswaehlen(nummer);
        // An account with a built-in function asks a question here instead of entering edit mode,
        // so this helper is for changeable accounts. The check below fails for the others.
        k()->CornerButtonKontoAendernClick(nullptr);
        ASSERT_TRUE(k()->Layout_Btn_Ktoplan_veralten_Normal->isHidden());
    }
    // The order is I, V, W, Z. The texts are set by program and therefore reach V and Z even when
    // the chart mode hides them, which the two-share test relies on.
    void anteile(const QString& i, const QString& v, const QString& w, const QString& z)
    {
        k()->Edit_vorschl_i->setText(i);
        k()->Edit_vorschl_v->setText(v);
        k()->Edit_vorschl_w->setText(w);
        k()->Edit_vorschl_z->setText(z);
    }
    void speichern()
    {
        // Cleared right before the click, so the messages a test reads afterwards come from this
        // save alone.
        meldungenLeeren();
        k()->CB_Aenderung_speichernClick(k()->CB_Aenderung_speichern);
    }
    // Edit mode is recognised by the save buttons, which take the place of the normal ones.
    // isHidden gives the right answer even if a parent is not shown.
    bool imBearbeitungsmodus() const { return !k()->Layout_Btn_Ktoplan_veralten_Speichern->isHidden(); }
    // The number entry with a number, then "Neue Kontonummer anlegen".
    void neuesKonto(const QString& nummer)
    {
        // Goes through the number entry and leaves the panel either there, when the number is
        // refused, or in edit mode for the new account.
        verwalten();
        k()->CornerButtonKtoNeuesKontoClick(nullptr);
        k()->Edit_Neue_ktonummer->setText(nummer);
        // Drops what preparing the list and opening the number entry may have reported, so only
        // the number check is left.
        meldungenLeeren();
        k()->CornerButton_Neu_OkClick(nullptr);
    }
};

// ---- the list ------------------------------------------------------------------

TEST_F(KontenplanTest, TheListShowsLiveAccountsWithStatusOrClassAndTheOwnPlanMark)
{
    periodeMitPlan();
    finanzkontoOeffnen(100);
    env->db().exec(QStringLiteral("update ktoplan set eigener_plan = 1 where id = ?"), {Form_DataCon->GetKtoPlanID(605)});
    env->db().exec(QStringLiteral("update ktoplan set gesperrt = 1 where id = ?"), {Form_DataCon->GetKtoPlanID(607)});
    verwalten();
    const TStringGrid* g = k()->StringGrid_KontenVerwalten;
    // Returns name, status or class, and own-plan mark, the columns after the number. The row is
    // looked up by number, so the order of the list does not matter.
    const auto zeileVon = [&](qint64 n) {
        const int r = zeile(g, n);
        return QStringList{g->cells(1, r), g->cells(2, r), g->cells(3, r)};
    };
    // Financial accounts show whether they are opened, other accounts the name of their class. The
    // third column is empty without the mark and holds E with it.
    EXPECT_EQ(zeileVon(100), (QStringList{QStringLiteral("Hauptkasse"), QStringLiteral("Finanzkonto - eröffnet"), QString()}));
    EXPECT_EQ(zeileVon(101)[1], QStringLiteral("Finanzkonto - nicht eröffnet"));
    EXPECT_EQ(zeileVon(550)[1], QStringLiteral("EINNAHMEN - KONTEN   WIRTSCHAFTLICHER BEREICH"));
    EXPECT_EQ(zeileVon(605)[2], QStringLiteral("E"));
    EXPECT_EQ(zeile(g, 607), -1) << "a blocked account is not listed";
    EXPECT_EQ(g->selectedRow(), 0);
    // Preparing the list selects the first row and also loads its settings, so panel and list
    // agree before the first click.
    EXPECT_EQ(k()->Editktonummer->text(), QStringLiteral("100"));
    // Every account of the period but the blocked one, by number.
    EXPECT_EQ(g->rowCount(), wert(QStringLiteral("select count(*) from ktoplan where vereinsstamm_id = ? and "
                                                 "gesperrt = 2"),
                                  {AktVereinsstammID})
                                 .toInt());
}

TEST_F(KontenplanTest, TheSettingBlocksFollowClassAndChartModeAlsoWhenTheModeChangesInOneRun)
{
    // Each case names a chart type, an account and the blocks expected for it. The years differ so
    // that every case gets its own period. Case three has VAT switched off and so loses the VAT
    // block, and the last one is the only one with the box for non-deductible expenses.
    const struct {
        int vereinsart;
        int jahr;
        bool ust;
        int konto;
        bool bereiche;
        bool bereicheFrei; // in edit mode
        bool vz;
        bool code;
        bool mwst;
        bool euer;
        bool nichtAbzug;
    } faelle[] = {
        {10, 2018, true, 100, false, false, true, false, false, false, false},
        {10, 2019, true, 550, true, false, true, false, true, true, false},
        {10, 2020, false, 605, true, true, true, false, false, true, false},
        {20, 2021, true, 605, true, true, false, false, true, true, false},
        {40, 2022, true, 40000, false, false, true, true, true, true, false},
        {30, 2023, true, 8000, false, false, true, false, true, true, false},
        {60, 2024, true, 6300, false, false, true, false, true, true, true},
    };
    std::vector<qint64> perioden;
    // Checks one account in view mode, then in edit mode, and leaves edit mode again so that the
    // next case starts from the same state.
    const auto pruefen = [&](const auto& f) {
        // Puts type and year into one number for the failure output: type 10 in 2018 gives 102018.
        SCOPED_TRACE(f.vereinsart * 10000 + f.jahr);
        verwalten();
        auswaehlen(f.konto);
        EXPECT_EQ(!k()->Layout_Bereiche->isHidden(), f.bereiche);
        // Reads the field's own flag. In the first case the whole block is hidden, but the V and Z
        // fields inside it are still set to shown, since the chart mode decides on them and not
        // the class.
        EXPECT_EQ(!k()->Edit_vorschl_v->isHidden(), f.vz);
        EXPECT_EQ(!k()->Edit_vorschl_z->isHidden(), f.vz);
        EXPECT_EQ(!k()->Layout_Bereich_SKR42->isHidden(), f.code);
        EXPECT_EQ(!k()->Layout_USt->isHidden(), f.mwst);
        EXPECT_EQ(!k()->Layout_EUER->isHidden(), f.euer);
        EXPECT_EQ(!k()->Layout_StreuerPflichtig->isHidden(), f.nichtAbzug);
        // View mode: nothing can be typed.
        EXPECT_FALSE(k()->Edit_Kontenbezeichnung->isEnabled());
        EXPECT_FALSE(k()->Layout_Bereiche->isEnabled());
        k()->CornerButtonKontoAendernClick(nullptr);
        EXPECT_TRUE(k()->Edit_Kontenbezeichnung->isEnabled());
        // Whether the block can be typed in matters only when it is shown. Account 550 shows its
        // shares but keeps them locked, 605 lets them be changed.
        if (f.bereiche) {
            EXPECT_EQ(k()->Layout_Bereiche->isEnabled(), f.bereicheFrei);
        }
        // The list is locked while editing; otherwise another row could be selected and the
        // entries would belong to the wrong account.
        EXPECT_FALSE(k()->StringGrid_KontenVerwalten->isEnabled());
        k()->CB_Aenderung_AbbrechenClick(nullptr);
    };
    for (const auto& f : faelle) {
        // The ids are kept so that the test can switch back to an earlier period without creating
        // it again.
        perioden.push_back(periode(f.vereinsart, f.jahr, f.ust));
        pruefen(f);
    }
    // Back to the first periods after the others: the blocks follow again.
    Form_DataCon->VariablenSetzen(perioden[1], false);
    // Type 10 shows V and Z, type 20 hides them. Checking both again after the other modes shows
    // that nothing stays hidden or shown from the period before.
    pruefen(faelle[1]);
    Form_DataCon->VariablenSetzen(perioden[3], false);
    pruefen(faelle[3]);
}

// An emptied list still has two rows, so a row count below three is taken as not filled, and the
// selection handler leaves the panel alone.
TEST_F(KontenplanTest, SelectingInAListOfFewerThanThreeRowsKeepsTheSettingsShown)
{
    periodeMitPlan();
    verwalten();
    auswaehlen(605);
    TStringGrid* g = k()->StringGrid_KontenVerwalten;
    {
        // Shrinking the grid changes the selection and would call the handler. The blocker ends
        // with this scope, so the selection made afterwards does reach it.
        const QSignalBlocker ohneHandler(g);
        g->setRowCount(2);
    }
    // setCells takes column then row, setCurrentCell row then column; both calls mean row 1,
    // column 0. The number 550 is there so that a handler that did run would show it.
    g->setCells(0, 1, QStringLiteral("550"));
    g->setCurrentCell(1, 0);
    EXPECT_EQ(k()->Editktonummer->text(), QStringLiteral("605"));
}

// ---- accounts with a built-in function -----------------------------------------

TEST_F(KontenplanTest, AnAccountWithABuiltInFunctionOnlyTogglesItsOwnPlanMark)
{
    // The change button leads here to a question instead of edit mode, and the wording follows the
    // stored mark.
    periodeMitPlan();
    const QString anfang = QStringLiteral("Bei dem ausgewählten Konto handelt es sich um ein nicht änderbares Konto bei "
                                          "dem eine automatische Funktion im Programm hinterlegt ist.\r\rSie können "
                                          "das Konto mit dem Kennzeichen \"Eigener Kontenplan\" versehen, andere "
                                          "Angaben können Sie jedoch nicht ändern.\r\r");
    // Only 1 counts as marked; 0 and 2 both mean not marked and get the same question. Removing
    // the mark stores 2, and the answer No leaves the stored value alone.
    const struct {
        int vorher;
        QMessageBox::StandardButton antwort;
        int nachher;
        const char* frage;
    } faelle[] = {
        {1, QMessageBox::Yes, 2, "Soll das Kennzeichen \"Eigener Kontenplan\" beim ausgewählten Konto entfernt werden?"},
        {0, QMessageBox::Yes, 1, "Möchten Sie das Kennzeichen \"Eigener Kontenplan\" beim ausgewählten Konto jetzt setzen?"},
        {2, QMessageBox::Yes, 1, "Möchten Sie das Kennzeichen \"Eigener Kontenplan\" beim ausgewählten Konto jetzt setzen?"},
        {2, QMessageBox::No, 2, "Möchten Sie das Kennzeichen \"Eigener Kontenplan\" beim ausgewählten Konto jetzt setzen?"},
    };
    for (const auto& f : faelle) {
        // Written before the list is prepared, because the question is chosen by the mark of the
        // account as it was loaded.
        env->db().exec(QStringLiteral("update ktoplan set eigener_plan = ? where id = ?"),
                       {f.vorher, Form_DataCon->GetKtoPlanID(210)});
        verwalten();
        auswaehlen(210);
        const int r = k()->StringGrid_KontenVerwalten->selectedRow();
        // Also clears the recorded questions, which is why exactly one is expected in every round.
        meldungenLeeren();
        env->messages().answers.push_back(f.antwort);
        k()->CornerButtonKontoAendernClick(nullptr);
        ASSERT_EQ(env->messages().questions.size(), 1u);
        EXPECT_EQ(env->messages().questions[0].text, anfang + QString::fromUtf8(f.frage));
        EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::No);
        EXPECT_EQ(konto(210, QStringLiteral("eigener_plan")).toInt(), f.nachher);
        EXPECT_FALSE(imBearbeitungsmodus());
        // The list stays on the same row, and the mark in it follows the database without a new
        // selection by the user.
        EXPECT_EQ(k()->StringGrid_KontenVerwalten->selectedRow(), r);
        EXPECT_EQ(k()->StringGrid_KontenVerwalten->cells(3, r),
                  f.nachher == 1 ? QStringLiteral("E") : QString());
    }
    meldungenLeeren();
    // No answer is queued, since deleting such an account is refused before any question is asked.
    k()->CornerButtonKontoloeschenClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Bei dem ausgewählten Konto handelt es sich um ein Konto bei dem "
                                                      "eine automatische Funktion im Programm hinterlegt ist.\r\rDas "
                                                      "Konto kann daher nicht gelöscht werden.")});
    EXPECT_TRUE(konto(210, QStringLiteral("id")).isValid());
}

// ---- saving a change -------------------------------------------------------------

TEST_F(KontenplanTest, TheSaveCheckRefusesBadEntriesWithOneMessageAndKeepsThem)
{
    periodeMitPlan();
    // The shares must add up to 0 or 100: 50, 0, 50, 0 is fine, 50, 0, 40, 0 gives 90 and is
    // refused. A name needs at least two characters, so M fails and Ma passes. 20015 is refused as
    // a line for the expense field. An empty meldung marks a case that is saved.
    const struct {
        const char* name;
        const char* i;
        const char* v;
        const char* w;
        const char* z;
        const char* ust;
        const char* euer;
        QString meldung; // empty: saved
    } faelle[] = {
        {"Materialkosten", "50", "0", "50", "0", "58", "25100", {}},
        {"Materialkosten", "0", "0", "0", "0", "58", "25100", {}},
        {"Materialkosten", "50", "0", "40", "0", "58", "25100", kSummeVier},
        {"Materialkosten", "50", "", "50", "0", "58", "25100", kLeer},
        {"Materialkosten", "50", ",", "50", "0", "58", "25100", kLeer},
        {"Materialkosten", "50", "0,,5", "50", "0", "58", "25100", kLeer},
        {"M", "50", "0", "50", "0", "58", "25100",
         QStringLiteral("Die eingegebene Kontenbezeichnung ist nicht gültig, bitte korrigieren Sie Ihre Eingabe.")},
        {"Ma", "100", "0", "0", "0", "58", "25100", {}},
        {"Materialkosten", "50", "0", "50", "0", "", "25100", kUStUngueltig},
        {"Materialkosten", "50", "0", "50", "0", "58", "20015", kEuerUngueltig},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.name) + " " + f.v + " " + f.ust + " " + f.euer);
        // Each case starts from the stored account again, and each one fills all fields, so no
        // entry is carried over from the case before.
        bearbeiten(605);
        k()->Edit_Kontenbezeichnung->setText(QString::fromUtf8(f.name));
        anteile(QString::fromLatin1(f.i), QString::fromLatin1(f.v), QString::fromLatin1(f.w), QString::fromLatin1(f.z));
        k()->Edit_UStSchluessel->setText(QString::fromLatin1(f.ust));
        k()->Edit_EUER_Ausg->setText(QString::fromLatin1(f.euer));
        speichern();
        if (f.meldung.isEmpty()) {
            EXPECT_EQ(meldungen(), QStringList());
            EXPECT_FALSE(imBearbeitungsmodus());
            EXPECT_EQ(konto(605, QStringLiteral("ktobezeichnung")).toString(), QString::fromUtf8(f.name));
            // The stored share is compared with the typed text; the accepted cases use whole
            // numbers, which read the same in any notation.
            EXPECT_DOUBLE_EQ(konto(605, QStringLiteral("prozent_i")).toDouble(), QString::fromLatin1(f.i).toDouble());
            EXPECT_EQ(k()->Editktonummer->text(), QStringLiteral("605")) << "the selection stays";
        } else {
            // The order is fixed: first the reason, then the request to complete the entries. Two
            // messages also mean that the checks stop at the first failure.
            EXPECT_EQ(meldungen(), (QStringList{f.meldung, kVervollstaendigen}));
            EXPECT_TRUE(imBearbeitungsmodus());
            // Unlike the opening panel, a refused save does not empty the field, so the user can
            // correct what was typed.
            EXPECT_EQ(k()->Edit_vorschl_v->text(), QString::fromLatin1(f.v));
            k()->CB_Aenderung_AbbrechenClick(nullptr);
        }
    }
    // A refused key stays empty.
    bearbeiten(605);
    // The input-tax key is checked separately from the VAT key; here the VAT field still holds a
    // valid value.
    k()->Edit_VSt_Schluessel->clear();
    speichern();
    EXPECT_EQ(meldungen(), (QStringList{kUStUngueltig, kVervollstaendigen}));
    EXPECT_TRUE(k()->Edit_VSt_Schluessel->text().isEmpty());
}

TEST_F(KontenplanTest, TheTwoShareLayoutChecksOnlyIAndW)
{
    periode(20);
    const struct {
        const char* i;
        const char* w;
        QString meldung;
    } faelle[] = {{"100", "0", {}}, {"60", "30", kSummeZwei}, {"", "100", kLeer}};
    for (const auto& f : faelle) {
        bearbeiten(605);
        // 7 and 9 are put into the hidden fields. If they counted, 100 and 0 would add up to 116
        // and the first case would be refused.
        anteile(QString::fromLatin1(f.i), QStringLiteral("7"), QString::fromLatin1(f.w), QStringLiteral("9"));
        speichern();
        const QStringList erwartet = f.meldung.isEmpty() ? QStringList() : QStringList{f.meldung, kVervollstaendigen};
        EXPECT_EQ(meldungen(), erwartet);
        // Only a refused case is still in edit mode; after a successful save there is nothing to
        // cancel.
        if (imBearbeitungsmodus())
            k()->CB_Aenderung_AbbrechenClick(nullptr);
    }
    // V and Z are stored as 0 whatever their hidden fields hold.
    EXPECT_DOUBLE_EQ(konto(605, QStringLiteral("prozent_v")).toDouble(), 0);
    // The refused cases came later and wrote nothing, so the values of the first case, 100 and 0,
    // are still stored.
    EXPECT_DOUBLE_EQ(konto(605, QStringLiteral("prozent_z")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(konto(605, QStringLiteral("prozent_i")).toDouble(), 100);
}

TEST_F(KontenplanTest, WithTheVatSwitchOffAChangeStoresTheClassDefaultKeys)
{
    periode(10, 2024, false);
    // Stores a key that differs from the class default, so the test can tell a key that was
    // replaced from one that was never touched.
    env->db().exec(QStringLiteral("update ktoplan set ust_mwstschluessel_id = 1010053 where id = ?"),
                   {Form_DataCon->GetKtoPlanID(605)});
    bearbeiten(605);
    speichern();
    // With VAT off the key fields are hidden and can't be typed in, so the save takes both keys
    // from the class and overwrites the stored one.
    EXPECT_EQ(konto(605, QStringLiteral("ust_mwstschluessel_id")).toLongLong(), 1010058);
    EXPECT_EQ(konto(605, QStringLiteral("vst_mwstschluessel_id")).toLongLong(), 1010058);
    // An unticked own-plan box stores 0.
    EXPECT_EQ(konto(605, QStringLiteral("eigener_plan")).toInt(), 0);
}

TEST_F(KontenplanTest, ARenamedAccountGetsAHistoryRowOnlyWhenItIsUsed)
{
    periodeMitPlan();
    finanzkontoOeffnen(100);
    // This booking makes 605 a used account. 607 gets none, which is the difference the table
    // below depends on.
    buchungSchreiben(2, 7, QStringLiteral("2024-02-01"), -50, 605);
    // Read before the clock is moved, as the value that an unchanged name has to keep.
    const QString angelegt = konto(605, QStringLiteral("erstell_zeit")).toString();
    env->now = QDateTime(QDate(2024, 8, 1), QTime(10, 30, 0));
    // A different user as well as a later time, so the history row shows who renamed the account
    // and not who created it.
    AktNutzer = QStringLiteral("Kassenwart");
    // The history count is the total for the whole table, not per case. The third case keeps it at
    // 1, since renaming the unused account 607 adds nothing.
    const struct {
        int konto;
        const char* name;
        int historie; // rows after the save
        bool neuerStempel;
    } faelle[] = {
        {605, "Wareneinkauf", 0, false},        // name unchanged
        {605, "Waren und Material", 1, true},   // used: history
        {607, "Essen für's Fest", 1, true},     // unused: only the stamp
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        bearbeiten(f.konto);
        k()->Edit_Kontenbezeichnung->setText(QString::fromUtf8(f.name));
        speichern();
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(wert(QStringLiteral("select count(*) from ktoplan_historie")).toInt(), f.historie);
        EXPECT_EQ(konto(f.konto, QStringLiteral("erstell_zeit")).toString(),
                  f.neuerStempel ? QStringLiteral("2024-08-01 10:30:00") : angelegt);
    }
    // The history row carries the old name with its old creation time and, as its end, the time of
    // the rename. The two times give the span in which the name was valid.
    EXPECT_EQ(wert(QStringLiteral("select ktobezeichnung || '|' || erstell_zeit || '|' || loesch_zeit || '|' || "
                                  "loesch_user || '|' || vereinsstamm_id from ktoplan_historie where ktonummer = 605"))
                  .toString(),
              QStringLiteral("Wareneinkauf|") + angelegt + QStringLiteral("|2024-08-01 10:30:00|Kassenwart|")
                  + QString::number(AktVereinsstammID));
    // The account itself starts a new span: its creation user and time now belong to the new name.
    EXPECT_EQ(konto(605, QStringLiteral("erstell_user")).toString(), QStringLiteral("Kassenwart"));
    // The apostrophe is cleaned out of the stored name and the field.
    EXPECT_EQ(konto(607, QStringLiteral("ktobezeichnung")).toString(), QStringLiteral("Essen für s Fest"));
}

// Renaming a used account writes to two tables. All of it has to be one transaction, or the
// history would record a name that is still in use.
TEST_F(KontenplanTest, ARenameThatFailsHalfwayLeavesTheDatabaseAsBefore)
{
    periodeMitPlan();
    finanzkontoOeffnen(100);
    // Without a booking no history row would be written, and the comparison of the history table
    // would prove nothing.
    buchungSchreiben(2, 7, QStringLiteral("2024-02-01"), -50, 605);
    // The history and the new stamp are written before the row fails.
    env->db().exec(QStringLiteral("create trigger ktoplan_name_kaputt before update of ktobezeichnung on ktoplan "
                                  "begin select raise(abort, 'kaputt'); end"));
    // Differs from the time of creation, so a new stamp that was not rolled back would show up in
    // the comparison.
    env->now = QDateTime(QDate(2024, 8, 1), QTime(10, 30, 0));
    bearbeiten(605);
    const QStringList plan = tabelle(QStringLiteral("ktoplan"));
    const QStringList historie = tabelle(QStringLiteral("ktoplan_historie"));
    k()->Edit_Kontenbezeichnung->setText(QStringLiteral("Waren und Material"));
    // The error passes through the handler to the caller. The panel then stays in edit mode with
    // the typed name, so the user can try again.
    EXPECT_THROW(speichern(), AppError);
    EXPECT_TRUE(tabelle(QStringLiteral("ktoplan")) == plan);
    EXPECT_TRUE(tabelle(QStringLiteral("ktoplan_historie")) == historie);
    EXPECT_TRUE(imBearbeitungsmodus());
}

// Edit mode is entered with write access and the right is taken away afterwards, so each of the
// three actions has to check it by itself.
TEST_F(KontenplanTest, AReadOnlyUserCannotChangeDeleteOrToggle)
{
    periodeMitPlan();
    bearbeiten(605);
    const QStringList plan = tabelle(QStringLiteral("ktoplan"));
    NurLesen = 1;
    k()->Edit_Kontenbezeichnung->setText(QStringLiteral("Anders"));
    speichern();
    // Called directly, without the button and its question, to show that the check sits in the
    // function that writes.
    k()->KontoLoeschenAusfuehren(6);
    k()->EigenerKontenplanUmschalten(6);
    const QString rechte = QStringLiteral("Für diese Funktion benötigen Sie Schreibrechte.\r\rSie können diese "
                                          "Funktion nicht aufrufen, da Sie sich mit Leserechten angemeldet haben.");
    // One message per action and no second sentence after the refused save, since the right is
    // checked before the entries.
    EXPECT_EQ(meldungen(), (QStringList{rechte, rechte, rechte}));
    EXPECT_TRUE(tabelle(QStringLiteral("ktoplan")) == plan);
}

// ---- new accounts ------------------------------------------------------------------

TEST_F(KontenplanTest, ANewNumberIsCheckedAgainstTheChartAndItsClasses)
{
    periodeMitPlan();
    // A blocked account is missing from the list but still takes up its number, so it gets a
    // message of its own and not the one for an existing account.
    env->db().exec(QStringLiteral("update ktoplan set gesperrt = 1 where id = ?"), {Form_DataCon->GetKtoPlanID(607)});
    // One case for each reason: present, blocked, in the reserved range from 0 to 99, in no class,
    // and empty. 12345 is a valid number that simply lies outside every class of this chart.
    const struct {
        const char* nummer;
        QString meldung;
    } faelle[] = {
        {"605", QStringLiteral("Die Kontonummer \"605\" ist bereits im Kontenplan vorhanden.\r\rDas Konto kann daher "
                               "nicht angelegt werden.")},
        {"607", QStringLiteral("Die Kontonummer \"607\" ist gesperrt.\r\rDas Konto kann daher nicht angelegt "
                               "werden.\r\rBitte verwenden Sie ggf. eine andere Kontonummer für Ihre Zwecke.")},
        {"50", QStringLiteral("Im Kontenbereich zwischen 0 und 99 können keine eigenen Konten angelegt werden.")},
        {"12345", QStringLiteral("Die eingegebene Kontonummer konnte keiner Kontenklasse zugeordnet werden und kann "
                                 "daher nicht angelegt werden.\r\rIn der oberen Bildschirmhälfte finden Sie eine "
                                 "Auflistung der Kontenklassen. Bitte stellen Sie sicher, dass die anzulegende "
                                 "Kontonummer sich im Bereich einer dieser Kontenklassen befindet.\rDen Spalten \"Konto "
                                 "von\" und \"Konto bis\" können Sie entnehmen, wo die einzelnen Kontenklassen beginnen "
                                 "bzw. wo diese enden.")},
        {"", QStringLiteral("Bitte geben Sie die Kontonummer des neu anzulegenden Kontos ein (nur Ziffern).")},
    };
    const int vorher = wert(QStringLiteral("select count(*) from ktoplan")).toInt();
    for (const auto& f : faelle) {
        neuesKonto(QString::fromLatin1(f.nummer));
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
        // A refused number leaves the number entry open, so the user can try another one next to
        // the list of classes.
        EXPECT_EQ(overlayPanel(), k()->Rect_NeuesKto);
    }
    EXPECT_EQ(wert(QStringLiteral("select count(*) from ktoplan")).toInt(), vorher);

    // The number entry lists the classes with their accounts.
    QTreeWidget* baum = k()->TV_kto;
    // Stops the test if the tree is empty, since topLevelItem would then return a null pointer for
    // the lines below.
    ASSERT_GT(baum->topLevelItemCount(), 3);
    // A class is shown with its number range and its accounts below it, closed at first, so the
    // user can see where a new number would fit.
    EXPECT_EQ(baum->topLevelItem(0)->text(0), QStringLiteral("100 - 199 FINANZKONTEN - VERMÖGEN / VERBINDLICHKEITEN"));
    EXPECT_EQ(baum->topLevelItem(0)->child(0)->text(0), QStringLiteral("100 - Hauptkasse"));
    EXPECT_FALSE(baum->topLevelItem(0)->isExpanded());
}

TEST_F(KontenplanTest, ANewAccountTakesTheDefaultsOfItsClassPerChartMode)
{
    // The number alone picks the class, and the class gives the defaults. 551 starts with 0 and
    // 100 and has its shares locked, 606 starts with 0 and 0 and can be changed. An empty text in
    // the table means that the value is not checked.
    const struct {
        int vereinsart;
        int jahr;
        const char* nummer;
        bool bereiche;
        bool bereicheFrei;
        const char* i;
        const char* w;
        bool vz;
        bool code;
        const char* ust;
        const char* euerAusg;
    } faelle[] = {
        {10, 2019, "606", true, true, "0", "0", true, false, "58", "25100"},
        {10, 2020, "551", true, false, "0", "100", true, false, "53", "25183"},
        {20, 2021, "606", true, true, "0", "0", false, false, "58", "25100"},
        {40, 2022, "40001", false, false, "", "", true, true, "", ""},
        {30, 2023, "8001", false, false, "", "", true, false, "", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nummer);
        periode(f.vereinsart, f.jahr);
        neuesKonto(QString::fromLatin1(f.nummer));
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(overlayPanel(), k()->Rect_KontoAnpassen);
        // New accounts use the same panel and save button as a change; the caption shows which of
        // the two the save will do.
        EXPECT_EQ(k()->CB_Aenderung_speichern->text(), QStringLiteral("Neues Konto speichern"));
        EXPECT_EQ(k()->Editktonummer->text(), QString::fromLatin1(f.nummer));
        EXPECT_TRUE(k()->Edit_Kontenbezeichnung->text().isEmpty());
        // A new account starts with the own-plan mark set and so stores 1, while an existing one
        // without the tick stores 0.
        EXPECT_TRUE(k()->CheckBox_eigener->isChecked());
        EXPECT_EQ(!k()->Layout_Bereiche->isHidden(), f.bereiche);
        if (f.bereiche) {
            EXPECT_EQ(k()->Layout_Bereiche->isEnabled(), f.bereicheFrei);
            EXPECT_EQ(k()->Edit_vorschl_i->text(), QString::fromLatin1(f.i));
            EXPECT_EQ(k()->Edit_vorschl_w->text(), QString::fromLatin1(f.w));
            EXPECT_EQ(!k()->Edit_vorschl_z->isHidden(), f.vz);
        }
        EXPECT_EQ(!k()->Layout_Bereich_SKR42->isHidden(), f.code);
        if (f.code) {
            EXPECT_TRUE(k()->Edit_Vorschl_Bereich->text().isEmpty());
            k()->Edit_Vorschl_Bereich->setText(QStringLiteral("3"));
        }
        // Tests the first character, so an empty text skips the check.
        if (*f.ust) {
            EXPECT_EQ(k()->Edit_VSt_Schluessel->text(), QString::fromLatin1(f.ust));
        }
        if (*f.euerAusg) {
            EXPECT_EQ(k()->Edit_EUER_Ausg->text(), QString::fromLatin1(f.euerAusg));
        }
        k()->Edit_Kontenbezeichnung->setText(QStringLiteral("Neues Konto"));
        speichern();
        EXPECT_EQ(meldungen(), QStringList());
        const qint64 n = QString::fromLatin1(f.nummer).toLongLong();
        // The helper puts its second argument into the query, so it can be an expression over
        // several columns and not just a name. The values are live, changeable, bookable by hand
        // and in the own plan.
        EXPECT_EQ(konto(n, QStringLiteral("ktobezeichnung || '|' || gesperrt || '|' || aenderbar || '|' || "
                                          "manuel_bebuchbar || '|' || eigener_plan || '|' || erstell_user"))
                      .toString(),
                  QStringLiteral("Neues Konto|2|1|1|1|Test"));
        // The expected class is found from the number range within the same chart type,
        // independently of how the panel chose it.
        EXPECT_EQ(konto(n, QStringLiteral("kontenklassen_id")).toLongLong(),
                  wert(QStringLiteral("select id from kontenklassen where vereinsart_id = ? and von_kto <= ? and "
                                      "bis_kto >= ?"),
                       {f.vereinsart, n, n})
                      .toLongLong());
        // Shares the chart mode does not keep are stored as 0.
        const double v = konto(n, QStringLiteral("prozent_v")).toDouble();
        const double z = konto(n, QStringLiteral("prozent_z")).toDouble();
        EXPECT_DOUBLE_EQ(v + z, 0.0);
        EXPECT_DOUBLE_EQ(konto(n, QStringLiteral("prozent_i")).toDouble(),
                         f.code ? 3.0 : QString::fromLatin1(f.i).toDouble());
        EXPECT_EQ(zeile(k()->StringGrid_KontenVerwalten, n) >= 0, true);
        // After creating an account the list goes back to its first row and not to the new one,
        // unlike after a change, where the selection stays.
        EXPECT_EQ(k()->StringGrid_KontenVerwalten->selectedRow(), 0);
    }
}

// The tick decides which expense lines are accepted and is itself stored as 1 or 0 in prozent_i.
// The same line is tried with and without it.
TEST_F(KontenplanTest, OnTheIncomeStatementChartTheNonDeductibleBoxDecidesFlagAndLines)
{
    periode(60);
    for (const bool nichtAbzug : {true, false}) {
        neuesKonto(QStringLiteral("6301"));
        ASSERT_FALSE(k()->Layout_StreuerPflichtig->isHidden());
        // The box starts unticked in every round, so the tick of an account shown earlier must not
        // carry over.
        EXPECT_FALSE(k()->CheckBox_Steuerpflichtig->isChecked());
        k()->Edit_Kontenbezeichnung->setText(QStringLiteral("Geschenke"));
        // The fields start with the class's keys, the chart's own
        // "KZ66 Kosten 19 % Vorsteuer".
        EXPECT_EQ(k()->Edit_UStSchluessel->text(), QStringLiteral("9"));
        EXPECT_EQ(k()->Edit_VSt_Schluessel->text(), QStringLiteral("9"));
        k()->Edit_UStSchluessel->setText(QStringLiteral("0"));
        k()->Edit_VSt_Schluessel->setText(QStringLiteral("0"));
        k()->CheckBox_Steuerpflichtig->setChecked(nichtAbzug);
        // 25164 is a line for non-deductible expenses, 25100 a deductible one.
        k()->Edit_EUER_Einn->setText(QStringLiteral("25164"));
        k()->Edit_EUER_Ausg->setText(QStringLiteral("25164"));
        speichern();
        if (nichtAbzug) {
            EXPECT_EQ(meldungen(), QStringList());
            EXPECT_DOUBLE_EQ(konto(6301, QStringLiteral("prozent_i")).toDouble(), 1.0);
            EXPECT_EQ(konto(6301, QStringLiteral("ausg_euerschluessel_id")).toLongLong(), 2516410);
            // Loads the account again, so the tick must come from the stored value and not from
            // what the panel still showed.
            verwalten();
            auswaehlen(6301);
            EXPECT_TRUE(k()->CheckBox_Steuerpflichtig->isChecked());
            // Removes the account so that the second round can create 6301 again; otherwise the
            // number would be refused as already present.
            env->db().exec(QStringLiteral("delete from ktoplan where id = ?"), {Form_DataCon->GetKtoPlanID(6301)});
        } else {
            EXPECT_EQ(meldungen(), (QStringList{kEuerUngueltig, kVervollstaendigen}));
            // The refused entry is corrected in the same edit, which also shows that a failed save
            // of a new account can be repeated.
            k()->Edit_EUER_Einn->setText(QStringLiteral("25100"));
            k()->Edit_EUER_Ausg->setText(QStringLiteral("25100"));
            speichern();
            EXPECT_EQ(meldungen(), QStringList());
            EXPECT_DOUBLE_EQ(konto(6301, QStringLiteral("prozent_i")).toDouble(), 0.0);
        }
    }
}

// The typed number 606 would be valid, so it is the cancel and not a check that keeps it from
// being created.
TEST_F(KontenplanTest, CancellingTheNumberEntryReturnsToTheChartWithoutWriting)
{
    periodeMitPlan();
    const int vorher = wert(QStringLiteral("select count(*) from ktoplan")).toInt();
    verwalten();
    k()->CornerButtonKtoNeuesKontoClick(nullptr);
    k()->Edit_Neue_ktonummer->setText(QStringLiteral("606"));
    k()->CornerButton_Neu_AbbrechenClick(nullptr);
    EXPECT_EQ(overlayPanel(), k()->Rect_KontoAnpassen);
    // The chart comes back in view mode, not in an edit for the number that was typed.
    EXPECT_FALSE(imBearbeitungsmodus());
    EXPECT_EQ(wert(QStringLiteral("select count(*) from ktoplan")).toInt(), vorher);
}

// ---- delete, cancel, search, way back --------------------------------------------

TEST_F(KontenplanTest, AnAccountInUseIsNotDeletedAndAnUnusedOneIsAfterTheQuestion)
{
    periodeMitPlan();
    finanzkontoOeffnen(100);
    // The booking uses 605 as its contra account, which is enough to count as used in the current
    // year.
    buchungSchreiben(2, 7, QStringLiteral("2024-02-01"), -50, 605);
    verwalten();
    auswaehlen(605);
    meldungenLeeren();
    k()->CornerButtonKontoloeschenClick(nullptr);
    // This single message is all that appears: an account in use is refused before the question,
    // so no answer is queued.
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Das ausgewählte Konto kann nicht gelöscht werden, da es im "
                                                      "aktuellen Buchungsjahr bereits bebucht wurde.")});
    EXPECT_TRUE(konto(605, QStringLiteral("id")).isValid());

    // Row 5 is account 111; No keeps it, Yes deletes it and selects row 4.
    TStringGrid* g = k()->StringGrid_KontenVerwalten;
    // Rows count from 0: 100, 101, 102, 103, 110, 111, which puts 111 at row 5. The assertion
    // below guards this, since a change to the chart of the fixture would move it.
    g->setCurrentCell(5, 0);
    ASSERT_EQ(k()->Editktonummer->text(), QStringLiteral("111"));
    meldungenLeeren();
    env->messages().answers.push_back(QMessageBox::No);
    k()->CornerButtonKontoloeschenClick(nullptr);
    // The recorded messages include questions, so the text with the account's name appears here.
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Möchten Sie das Konto \"Bankkonto 2\" löschen?")});
    EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::No);
    EXPECT_TRUE(konto(111, QStringLiteral("id")).isValid());
    env->messages().answers.push_back(QMessageBox::Yes);
    k()->CornerButtonKontoloeschenClick(nullptr);
    EXPECT_FALSE(konto(111, QStringLiteral("id")).isValid());
    // After a delete the row above is selected, which is still valid when the last row was
    // deleted, and its settings are loaded.
    EXPECT_EQ(g->selectedRow(), 4);
    EXPECT_EQ(k()->Editktonummer->text(), QStringLiteral("110"));
}

// There is no row above the first one, so the selection must stay at 0 and not become -1. Account
// 101 has moved up into that row.
TEST_F(KontenplanTest, DeletingTheFirstRowSelectsTheFirstRowAgain)
{
    periodeMitPlan();
    verwalten();
    ASSERT_EQ(k()->Editktonummer->text(), QStringLiteral("100"));
    env->messages().answers.push_back(QMessageBox::Yes);
    k()->CornerButtonKontoloeschenClick(nullptr);
    EXPECT_FALSE(konto(100, QStringLiteral("id")).isValid());
    EXPECT_EQ(k()->StringGrid_KontenVerwalten->selectedRow(), 0);
    EXPECT_EQ(k()->Editktonummer->text(), QStringLiteral("101"));
}

TEST_F(KontenplanTest, CancellingAnEditSelectsTheFirstRowOrTheSecondFromTheFirst)
{
    periodeMitPlan();
    // The pairs are the row before and after cancelling: from row 3 to row 0, but from row 0 to
    // row 1. Selecting the current row again would not change the selection, so the settings would
    // not be loaded anew.
    for (const auto& [vorher, nachher] : {std::pair{3, 0}, std::pair{0, 1}}) {
        verwalten();
        k()->StringGrid_KontenVerwalten->setCurrentCell(vorher, 0);
        k()->CornerButtonKontoAendernClick(nullptr);
        k()->Edit_Kontenbezeichnung->setText(QStringLiteral("nicht gespeichert"));
        k()->CB_Aenderung_AbbrechenClick(nullptr);
        EXPECT_FALSE(imBearbeitungsmodus());
        EXPECT_EQ(k()->StringGrid_KontenVerwalten->selectedRow(), nachher);
    }
    // Searches the whole table for the typed name, so a write to any other account would be found
    // as well.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from ktoplan where ktobezeichnung = 'nicht gespeichert'")).toInt(), 0);
}

// The function decides whether an account is in use by looking for tables that refer to it, so
// tables unknown to the program have to be found too.
TEST_F(KontenplanTest, ForeignKeyExistFollowsTheDeclaredKeysWithOddNamesAndBindsTheValue)
{
    periodeMitPlan();
    const QString id = QString::number(Form_DataCon->GetKtoPlanID(609));
    // The starting point: account 609 has no reference yet, so a later true comes from the row
    // that is inserted below.
    EXPECT_FALSE(k()->ForeignKeyExist(QStringLiteral("ktoplan"), id));
    // A table restored from a backup may carry any name; the reference is
    // declared inline, without the words FOREIGN KEY.
    env->db().exec(QStringLiteral("create table \"Ablage \"\"alt\"\"; x\" (nr integer, \"kto id\" integer references "
                                  "ktoplan(id))"));
    // A doubled quote inside a quoted SQL name stands for one quote. The table is called Ablage
    // "alt"; x, and its quote, semicolon and spaces must survive in each statement built from the
    // name.
    env->db().exec(QStringLiteral("insert into \"Ablage \"\"alt\"\"; x\" values (1, ?)"), {id.toLongLong()});
    EXPECT_TRUE(k()->ForeignKeyExist(QStringLiteral("ktoplan"), id));
    // SQL table names ignore case, so the declared ktoplan must match KTOPLAN.
    EXPECT_TRUE(k()->ForeignKeyExist(QStringLiteral("KTOPLAN"), id));
    // The text is compared as one value and matches no id. Read as part of the condition, it would
    // be true for the row just inserted.
    EXPECT_FALSE(k()->ForeignKeyExist(QStringLiteral("ktoplan"), QStringLiteral("0 or 1 = 1")));
    // An unknown table is referred to by nothing and gives false, not an error.
    EXPECT_FALSE(k()->ForeignKeyExist(QStringLiteral("keine_tabelle"), id));
    // Bank lines refer to their financial account.
    const QString bank = QString::number(Form_DataCon->GetKtoPlanID(111));
    EXPECT_FALSE(k()->ForeignKeyExist(QStringLiteral("ktoplan"), bank));
    // Just the declared key from bankdaten to the account counts here; there is no booking on 111.
    env->db().exec(QStringLiteral("insert into bankdaten (vereinsstamm_id, zaehler_verein_per, id, fin_kto_id) "
                                  "values (?, 1, 1, ?)"),
                   {AktVereinsstammID, bank.toLongLong()});
    EXPECT_TRUE(k()->ForeignKeyExist(QStringLiteral("ktoplan"), bank));
}

// Each search goes on from the row after the last hit, and the position is kept between calls.
TEST_F(KontenplanTest, TheSearchFindsNumberOrNameAndStartsAgainAtTheTop)
{
    periodeMitPlan();
    verwalten();
    k()->Edit_KtoVerwalt_SucheEnter();
    EXPECT_EQ(k()->Edit_KtoVerwalt_Suche->font().pointSize(), 12);
    // Written in lower case, while the accounts are called Bankkonto, so the search ignores case
    // and finds part of a name.
    k()->Edit_KtoVerwalt_Suche->setText(QStringLiteral("bankkonto"));
    QStringList gefunden;
    for (int n = 0; n < 4; ++n) {
        // 13 is the code of the Enter key. Four presses on three matching accounts show that the
        // search wraps round: 110, 111, 112 and 110 again.
        k()->Edit_KtoVerwalt_SucheKeyDown(13);
        gefunden << k()->Editktonummer->text();
    }
    EXPECT_EQ(gefunden, (QStringList{QStringLiteral("110"), QStringLiteral("111"), QStringLiteral("112"),
                                     QStringLiteral("110")}));
    k()->Edit_KtoVerwalt_Suche->setText(QStringLiteral("665"));
    // The button runs the same search as Enter, here by number, and leaves the text in the field
    // for the next step.
    k()->ButtonKtoVerwalt_SucheClick(nullptr);
    EXPECT_EQ(k()->Edit_KtoVerwalt_Suche->text(), QStringLiteral("665"));
    EXPECT_EQ(k()->Editktonummer->text(), QStringLiteral("665"));
    // Preparing the panel again starts the search from the top.
    verwalten();
    // A start row left over from before would make the first search in the new list skip the rows
    // above it.
    EXPECT_EQ(Form_DataCon->GridsucheStartzeile, 0);
    EXPECT_TRUE(k()->Edit_KtoVerwalt_Suche->text().isEmpty());
    EXPECT_EQ(k()->Edit_KtoVerwalt_Suche->placeholderText(), QStringLiteral("Nummer oder Bezeichnung suchen"));
}

// One exit handler serves all the share fields, so leaving the first one rounds the others as
// well.
TEST_F(KontenplanTest, TheShareFieldsAreRoundedOnLeavingAndShowTheRemainder)
{
    periodeMitPlan();
    bearbeiten(605);
    anteile(QStringLiteral("33,333"), QStringLiteral("33,333"), QStringLiteral("33,333"), QStringLiteral("0"));
    k()->Edit_vorschl_iExit();
    EXPECT_EQ(k()->Edit_vorschl_i->text(), QStringLiteral("33,33"));
    EXPECT_EQ(k()->Edit_vorschl_w->text(), QStringLiteral("33,33"));
    EXPECT_FALSE(k()->Text_Noch_zu_verteilen->isHidden());
    // Each 33,333 becomes 33,33, together 99,99, which leaves 0,01. The remainder is worked out
    // from the rounded shares and not from the typed ones.
    EXPECT_EQ(k()->Text_Noch_zu_verteilen->text(), QStringLiteral("noch zu verteilen: 0,01%"));
    // Brings the sum to exactly 100, and the hint has to disappear.
    k()->Edit_vorschl_z->setText(QStringLiteral("0,01"));
    k()->Edit_vorschl_iExit();
    EXPECT_TRUE(k()->Text_Noch_zu_verteilen->isHidden());
}

// A half goes to the even digit: 0,125 becomes 0,12, 33,335 becomes 33,34 and 66,665 becomes
// 66,66. Those last two therefore add up to 100, where rounding both up would give 100,01.
TEST(KontenplanRegeln, ShareExitTable)
{
    using chartrules::sharesOnExit;
    // If a counted field is empty or not a number, nothing is changed and no remainder is shown.
    // With two shares, 7 and 9 are ignored and 60 and 30 leave 10, written without a percent sign,
    // while the four-share text has one.
    const struct {
        bool vier;
        chartrules::Shares ein;
        chartrules::Shares aus;
        bool sichtbar;
        const char* rest;
    } faelle[] = {
        {true, {"33,333", "33,333", "33,333", "0"}, {"33,33", "33,33", "33,33", "0"}, true, "noch zu verteilen: 0,01%"},
        {true, {"100", "0", "0", "0"}, {"100", "0", "0", "0"}, false, ""},
        {true, {"0,125", "0", "0", "0"}, {"0,12", "0", "0", "0"}, true, "noch zu verteilen: 99,88%"},
        {true, {"50", "", "50", "0"}, {"50", "", "50", "0"}, false, ""},
        {true, {"50", ",", "50", "0"}, {"50", ",", "50", "0"}, false, ""},
        {false, {"60", "7", "30", "9"}, {"60", "7", "30", "9"}, true, "noch zu verteilen: 10"},
        {false, {"33,335", "", "66,665", ""}, {"33,34", "", "66,66", ""}, false, ""},
    };
    for (const auto& f : faelle) {
        // The rule returns new texts together with the hint and leaves its input alone, so it can
        // be tested without any fields.
        const auto r = sharesOnExit(f.vier, f.ein);
        EXPECT_EQ(r.shares, f.aus) << f.ein[0].toStdString();
        EXPECT_EQ(r.remainderVisible, f.sichtbar) << f.ein[0].toStdString();
        EXPECT_EQ(r.remainder, QString::fromUtf8(f.rest)) << f.ein[0].toStdString();
    }
}

TEST(KontenplanRegeln, ShareCheckTable)
{
    // 33,34 and twice 33,33 give exactly 100, so the sum is not thrown off by decimals. With two
    // shares an x in V is ignored, while an a among four counts as an empty field.
    const struct {
        bool vier;
        chartrules::Shares anteile;
        int meldung; // 0 none, 1 empty, 2 sum
    } faelle[] = {
        {true, {"50", "0", "50", "0"}, 0},  {true, {"0", "0", "0", "0"}, 0},     {true, {"50", "0", "40", "0"}, 2},
        {true, {"50", "", "50", "0"}, 1},   {true, {"50", "a", "50", "0"}, 1},   {true, {"33,34", "33,33", "33,33", "0"}, 0},
        {false, {"100", "x", "0", ""}, 0},  {false, {"60", "0", "30", "0"}, 2},  {false, {"", "0", "100", "0"}, 1},
    };
    for (const auto& f : faelle) {
        const auto m = chartrules::sharesMessage(f.vier, f.anteile);
        // No message means that the shares are accepted. The two kinds are told apart by how the
        // text begins, so rewording the message for empty fields means changing this line too.
        const int art = !m ? 0 : m->startsWith(QStringLiteral("Ein oder mehrere")) ? 1 : 2;
        EXPECT_EQ(art, f.meldung) << f.anteile[0].toStdString() << " " << f.anteile[1].toStdString();
    }
}

TEST_F(KontenplanTest, EndingReturnsToTheScreenThatOpenedThePanel)
{
    periodeMitPlan();
    finanzkontoOeffnen(100);
    // Both picker cases lead to the same panel. They differ in whether its button for opening a
    // financial account is offered, which is not the case when it was called from the cost mode.
    const struct {
        const char* aufrufer;
        bool auswahl; // the financial-account chooser, else the contra-account picker
        bool kostenModus;
    } faelle[] = {
        {"Finkto_Auswahl", true, false},
        {"Gegenkto_Auswahl", false, false},
        {"Gegenkto_Auswahl_aus_Kst", false, true},
    };
    for (const auto& f : faelle) {
        verwalten();
        // Set by hand after the list is prepared, in place of the screen that would normally name
        // itself as the caller.
        KontenplanAufrufer = QString::fromLatin1(f.aufrufer);
        k()->CornerButtonAbbrechenClick(nullptr);
        // Two rows are what an emptied grid keeps. This is the state in which the selection
        // handler ignores the list.
        EXPECT_EQ(k()->StringGrid_KontenVerwalten->rowCount(), 2) << "the list is emptied";
        if (f.auswahl) {
            EXPECT_EQ(overlayPanel(), k()->Rect_FinktoAUswahl);
            // More than two rows means that the chooser was filled again and not just brought to
            // the front.
            EXPECT_GT(k()->StringGridFinanzktos2->rowCount(), 2);
        } else {
            EXPECT_EQ(overlayPanel(), k()->Rect_GegenKontoAuswahl);
            EXPECT_EQ(k()->CornerButtonFinKtoEröffnen->isHidden(), f.kostenModus);
        }
    }
    // From the booking screen: back to it.
    Form_DataCon->CallSubroutine(1101);
    // Here the button of the booking screen sets the caller itself, so the whole way there and
    // back is covered.
    b->SB_Konten_AnpassenClick(nullptr);
    EXPECT_EQ(overlayPanel(), k()->Rect_KontoAnpassen);
    k()->CornerButtonAbbrechenClick(nullptr);
    EXPECT_EQ(overlayPanel(), nullptr);
    EXPECT_TRUE(sichtbareFrames().contains(QStringLiteral("Frame_Buch_Master")));
}

} // namespace
