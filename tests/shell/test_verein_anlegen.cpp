// Creating a local club with its first booking period through the sheets,
// and a further period with a new chart.

#include "test_verein_fixture.h"

#include "platform/AppError.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Start.h"

namespace {

// The text for a number of the wrong length, expected from both the registration sheet and the
// client number sheet.
const char* const NummerFalsch =
    "Die eingegebene Vereinsnummer ist nicht korrekt, bitte korrigieren Sie Ihre Eingabe.\r\rEine Mandantennummer hat "
    "6 bis 9 Ziffern (100000 bis 999999999).";

class VereinAnlegenTest : public VereinTest {
protected:
    // One row as text, readable in a failed expectation.
    std::string zeile(const QString& sql, const QVariantList& params = {})
    {
        // Reads only the record the dataset stands on after opening, so the query should give one
        // row.
        Dataset q(db());
        q.setSql(sql);
        q.setParams(params);
        q.open();
        QStringList werte;
        // A missing value is written as NULL to keep it apart from an empty text or a zero: the
        // row (0, null) becomes "0, NULL".
        for (int i = 0; i < q.fieldCount(); ++i)
            werte << (q.field(i).isNull() ? QStringLiteral("NULL") : q.field(i).toString());
        return werte.join(QStringLiteral(", ")).toStdString();
    }
};

TEST_F(VereinAnlegenTest, ANewLocalClubGetsItsPeriodChartAndCostCentreFromTheChosenVariant)
{
    // plan is the choice handed to the sheet; the rest is what the database must hold afterwards.
    // Plan 3, for example, stores vereinsart_id 30 with no areas and 514 accounts, and its balance
    // is carried forward on account 9001.
    const struct {
        int plan;
        qint64 art;
        qint64 bereiche;
        int konten;
        qint64 saldenvortrag;  // number of the balance-carried-forward account
    } faelle[] = {
        {1, 10, 4, 160, 991},
        {2, 20, 2, 152, 991},
        {3, 30, 0, 514, 9001},
        {4, 40, 5, 146, 90050},
    };
    // Raised before use, so the cases create the clubs 1234561 to 1234564 in one database. That is
    // why the queries below filter by club or period.
    qint64 nummer = 1234560;
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.art);
        ++nummer;
        // The id is year and month, then the club number filled up to nine digits: January 2024
        // and 1234561 give 2401001234561.
        const qint64 id = periodenId(QDate(2024, 1, 1), nummer);
        neuerVereinAnlegen(QString::number(nummer), QStringLiteral("Musterverein"), QStringLiteral("2024"), fall.plan);
        // This way of creating a club leaves its period open, unlike the path with a registered
        // user further down.
        EXPECT_EQ(AktVereinsstammID, id);
        EXPECT_EQ(zeile(QStringLiteral("select vereinsnummer, offline_online, schluessel, version_spender from vereine "
                                       "where vereinsnummer = ?"),
                        {nummer}),
                  QStringLiteral("%1, offline, NULL, 0").arg(nummer).toStdString());
        // Only number, id, kind and areas vary, filled in as %1 to %4; the other settings are the
        // same for the four variants. The period 202401 is the year and month in which it begins.
        EXPECT_EQ(zeile(QStringLiteral("select vereinsnummer, periode, id, vereinsart_id, vereinsname, begin_wj, ende_wj, "
                                       "ust_an_aus, vorschl_pflicht_i, vorschl_pflicht_v, vorschl_pflicht_w, "
                                       "vorschl_pflicht_z, anzahl_ver_bereiche, pauschalierung, "
                                       "sort_finkto_dat_bel_eing, ktoplan_alt_o_ausg_klassen, hilfe_an_aus, "
                                       "belegnr_auto_manuell from vereinsstamm where vereinsnummer = ?"),
                        {nummer}),
                  QStringLiteral("%1, 202401, %2, %3, Musterverein, 2024-01-01, 2024-12-31, 1, 2, 2, 1, 1, %4, 2, 1, 2, "
                                 "1, 1")
                      .arg(nummer)
                      .arg(id)
                      .arg(fall.art)
                      .arg(fall.bereiche)
                      .toStdString());
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from ktoplan where vereinsstamm_id = ?"), {id}), fall.konten);
        // Every account id is the period id followed by the account number.
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from ktoplan where vereinsstamm_id = ? and "
                                      "id <> cast(vereinsstamm_id || ktonummer as integer)"),
                       {id}),
                  0);
        // Looked up by sonderfunktion because the account number depends on the variant. Its id is
        // the period id with the number behind it: 2401001234561 and 991 give 2401001234561991.
        // The creation time is compared to the second, so the test relies on a fixed clock.
        EXPECT_EQ(zeile(QStringLiteral("select id, ktobezeichnung, eigener_plan, gesperrt, manuel_bebuchbar, aenderbar, "
                                       "sonderfunktion, erstell_zeit, erstell_user from ktoplan where vereinsstamm_id = ? "
                                       "and sonderfunktion = 'SALDENVORTRAG'"),
                        {id}),
                  QStringLiteral("%1%2, Saldovorträge, 2, 1, 2, 2, SALDENVORTRAG, 2024-06-15 09:05:00, "
                                 "System - Neuanlege")
                      .arg(id)
                      .arg(fall.saldenvortrag)
                      .toStdString());
        // The reload after the writing gave the new accounts their classes.
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from ktoplan where vereinsstamm_id = ? and kontenklassen_id is "
                                      "not null"),
                       {id}),
                  fall.konten);
        // In the id the cost centre number is filled up to three digits: 99 becomes 099, hence
        // 2401001234561099. The string comparison also shows the row's name to be complete.
        EXPECT_EQ(zeile(QStringLiteral("select vereinsstamm_id, id, kstnummer, kstbezeichnung from kstplan where "
                                       "vereinsstamm_id = ?"),
                        {id}),
                  (QString::number(id) + QStringLiteral(", ") + QString::number(id)
                   + QStringLiteral("099, 99, Abschreibungen und Abgänge"))
                      .toStdString());
        // Counted without a filter: none of the clubs created so far may have added a row to these
        // two tables.
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from sonstige_angaben")), 0);
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from buchungen")), 0);
        EXPECT_EQ(overlayPanel(), Frame_Sys_Start->Rectangle_Background);
    }
    // Four creations in a row must pass without a single message.
    EXPECT_TRUE(env->messages().messagesShown.isEmpty()) << env->messages().messagesShown.join(u'\n').toStdString();
}

TEST_F(VereinAnlegenTest, AChartRowKeepsATemplateValueThatIsNotSet)
{
    // Empties one template value the moment the template row is inserted. It has to exist before
    // the club is created, as the template is filled on the way, and plan 2 is the one that uses
    // kind 20. A temporary trigger belongs to this connection alone and leaves the stored schema
    // as it is.
    db().exec(QStringLiteral("create temp trigger vorlage_ohne_w after insert on ktoplan_vorlage when "
                             "new.vereinsart_id = 20 and new.ktonummer = 100 begin update ktoplan_vorlage set "
                             "prozent_w = null where rowid = new.rowid; end"));
    neuerVereinAnlegen(QStringLiteral("1234567"), QStringLiteral("Musterverein"), QStringLiteral("2024"), 2);
    // Account 100 of the new period. The missing percentage has to arrive as NULL and not as 0.
    EXPECT_EQ(zeile(QStringLiteral("select prozent_i, prozent_w from ktoplan where id = 2401001234567100")),
              "0, NULL");
    // The neighbour the trigger doesn't touch keeps its 0, so the NULL above comes from the
    // template value.
    EXPECT_EQ(zeile(QStringLiteral("select prozent_i, prozent_w from ktoplan where id = 2401001234567101")),
              "0, 0");
}

TEST_F(VereinAnlegenTest, TheSheetsLeadThroughTheUserAdministrationBeforeAnythingIsWritten)
{
    // A user left over under the number about to be registered. The id is the club number followed
    // by the counter in eight digits. The row must be gone by the time the user administration
    // opens.
    db().exec(QStringLiteral("insert into nutzer (id, zaehler, vereinsnummer, nutzer) values (123456700000001, 1, "
                             "1234567, 'Altlast')"));
    // A name with an apostrophe is stored as typed.
    const QString name = QStringLiteral("Freunde d'Artagnan e.V.");
    neuerVereinVorbereiten(QStringLiteral("12345"), name, QStringLiteral("2024"), 1);
    RechteckSignalSenden(f()->Rect_Registrierung, 1.0);
    // 12345 has five digits, one too few, so OK reports it and the sheet stays up.
    f()->CB_OK_2->click();
    EXPECT_EQ(env->messages().texts, QStringList{QString::fromUtf8(NummerFalsch)});
    EXPECT_EQ(overlayPanel(), f()->Rect_Registrierung);

    f()->EditVereinsnummer->setText(QStringLiteral("1234567"));
    // Set to true so that the false expected below can only come from the click.
    UStAktiv = true;
    f()->CB_OK_2->click();
    EXPECT_EQ(overlayPanel(), f()->Rect_UST_Base);
    EXPECT_FALSE(UStAktiv);
    EXPECT_TRUE(f()->CheckBox_USt->isChecked());

    // The box comes up ticked. Unticked, it has to be stored as 2 in ust_an_aus, where the clubs
    // of the first test have 1.
    f()->CheckBox_USt->setChecked(false);
    f()->CB_UST_OK->click();
    EXPECT_EQ(overlayPanel(), Frame_Sys_Nutzer->Rect_Nutzerbearbeiten_offline);
    // The user administration gets its task through these globals: the mode says that a
    // registration is waiting, and number and name say for which club.
    EXPECT_EQ(NutzerModus, QStringLiteral("Verein_registrieren"));
    EXPECT_EQ(NutzerVereinsnummer, QStringLiteral("1234567"));
    EXPECT_EQ(NutzerVereinsname, name);
    // Going through the sheets has written nothing so far, and the leftover user has been removed.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from nutzer")), 0);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm")), 0);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereine")), 0);

    // Sent directly in place of the button that ends the user administration, so the club is
    // written without a user being entered.
    ProzessSignalSenden(QStringLiteral("Verein_Periode_anlegen_aus_nutzerverwaltzung"));
    EXPECT_EQ(zahl(QStringLiteral("select ust_an_aus from vereinsstamm where id = 2401001234567")), 2);
    // Stored with its apostrophe, which would end the string early if the name were pasted into
    // the SQL text.
    EXPECT_EQ(db().scalar(QStringLiteral("select vereinsname from vereinsstamm")).toString(), name);
    EXPECT_EQ(overlayPanel(), Frame_Sys_Start->Rectangle_Background);
    EXPECT_TRUE(Form_Master->Rect_Bitte_Geduld->isHidden());
}

TEST_F(VereinAnlegenTest, ARegisteredClubOpensOnlyWithTheLoginOfOneOfItsUsers)
{
    Form_Master->setStartTitle();
    // Kept for comparison: after the registration the title must name no club.
    const QString startTitel = Form_Master->windowTitle();
    neuerVereinVorbereiten(QStringLiteral("1234567"), QStringLiteral("TSV Musterstadt"), QStringLiteral("2024"), 1);
    f()->CB_OK_2->click();
    f()->CB_UST_OK->click();
    TFrame_Sys_Nutzer* n = Frame_Sys_Nutzer;
    ASSERT_EQ(overlayPanel(), n->Rect_Nutzerbearbeiten_offline);
    n->Edit_Offline_Nutzername->setText(QStringLiteral("Erika Kasse"));
    n->Edit_Offline_Passwort->setText(QStringLiteral("geheim-123"));
    // Stores the first user; only the button that ends the administration, one line below, has the
    // club written.
    n->CornerButton_Benutzerverwaltung_Offline_OK->click();
    n->CornerButton_Benutzerverwalten_offline_Beenden->click();
    ASSERT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm where id = 2401001234567")), 1);

    // the start screen, with nothing of the new club open
    EXPECT_EQ(overlayPanel(), Frame_Sys_Start->Rectangle_Background);
    EXPECT_EQ(Form_Master->windowTitle(), startTitel);
    // The row exists, yet no period is open: the id is 0, the year has no beginning, no user is
    // logged in and NurLesen is 1. Having registered the club doesn't replace the login.
    EXPECT_EQ(AktVereinsstammID, 0);
    EXPECT_FALSE(BeginnWJ.isValid());
    EXPECT_TRUE(AktNutzer.isEmpty());
    EXPECT_EQ(NurLesen, 1);

    TStringGrid* liste = Frame_Sys_Start->StringGrid_Vereine;
    // The new club is the only one in the list, so row 0 is the right one to select.
    ASSERT_EQ(liste->rowCount(), 1);
    liste->selectRow(0);
    Frame_Sys_Start->Edit_Start_Benutzername->setText(QStringLiteral("Erika Kasse"));
    Frame_Sys_Start->Edit_Start_Anwednungspasswort->setText(QStringLiteral("geheim-123"));
    // The right name and password lead to the choice of the year first. Until that sheet is
    // confirmed the period id stays 0.
    Frame_Sys_Start->CornerButton_Start_Verein_laden->click();
    ASSERT_EQ(overlayPanel(), Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln);
    EXPECT_EQ(AktVereinsstammID, 0);
    Frame_Sys_Vereine_Verwalten->CB_BuchungsjahrWechseln_OK->click();
    EXPECT_EQ(AktVereinsstammID, Q_INT64_C(2401001234567));
    EXPECT_EQ(AktNutzer, QStringLiteral("Erika Kasse"));
    // Only the end of the title is compared, the part that names club and period.
    EXPECT_TRUE(Form_Master->windowTitle().endsWith(
        QStringLiteral("Mandant: TSV Musterstadt  /  Periode: 01.01.24 - 31.12.24")))
        << Form_Master->windowTitle().toStdString();
}

TEST_F(VereinAnlegenTest, TheChartListOffersTheVariantsOfTheEditionWithTheFirstOneChosen)
{
    // Prepares the sheet without showing it, in the mode for a new club without a server.
    f()->Bildschirmbereiten_Registrierung(ModusNeuerVereinOhneServer);
    QStringList eintraege;
    for (int i = 0; i < f()->ComboBoxKontenplan->count(); ++i)
        eintraege << f()->ComboBoxKontenplan->itemText(i);
    // The request to choose comes first, then the four variants. Index 1 is preselected, so
    // confirming at once takes a real chart and not the request.
    ASSERT_EQ(eintraege.size(), 5);
    EXPECT_EQ(eintraege[0], QStringLiteral(" - Bitte wählen Sie hier Ihren Kontenplan aus - "));
    EXPECT_TRUE(eintraege[4].startsWith(QStringLiteral("SKR42")));
    EXPECT_EQ(f()->ComboBoxKontenplan->currentIndex(), 1);
    // isHidden tells whether the widget itself was hidden. isVisible would be false as long as the
    // window isn't shown and would prove nothing here.
    EXPECT_FALSE(f()->CB_Info_kto_plan_vereine->isHidden());
    EXPECT_EQ(f()->EditJahr->text(), QStringLiteral("2024"));
    EXPECT_TRUE(f()->Rec_ktoPlan->isHidden());
    EXPECT_TRUE(f()->Rec_Wirtschaftsjahr->isHidden());

    // The information sheet takes the overlay, and closing it has to bring the registration back,
    // not the start screen.
    f()->CB_Info_kto_plan_vereine->click();
    EXPECT_EQ(overlayPanel(), Frame_Sys_Meldungen->Rect_Kontenplaene);
    Frame_Sys_Meldungen->CB_Abbrechen_Kto_Info->click();
    EXPECT_EQ(overlayPanel(), f()->Rect_Registrierung);

    // An unknown mode stops with an error instead of falling back to one of the known ones.
    EXPECT_THROW(f()->Bildschirmbereiten_Registrierung(QStringLiteral("irgendwas")), AppError);
}

TEST_F(VereinAnlegenTest, TheIncomeStatementEditionOffersItsOwnChart)
{
    // The edition follows from the name of the executable, which is given at the start. The
    // environment made by SetUp is therefore taken down by hand and started anew; gtest's own
    // TearDown later ends the second one.
    TearDown();
    ProgramEnvironment::Options o;
    o.executable = QStringLiteral("KVRLumeno");
    starten(o);
    Form_DataCon->VorlageUebernommen = true;
    ReferenzdatenAktualisieren();
    neuerVereinAnlegen(QStringLiteral("7654321"), QStringLiteral("Handwerk GmbH"), QStringLiteral("2024"), 1);
    // Two entries instead of five, and no information button. The counts below need no filter
    // because the fresh database holds this one club.
    EXPECT_EQ(f()->ComboBoxKontenplan->count(), 2);
    EXPECT_TRUE(f()->CB_Info_kto_plan_vereine->isHidden());
    EXPECT_EQ(zahl(QStringLiteral("select vereinsart_id from vereinsstamm")), 60);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from ktoplan")), 171);
}

TEST_F(VereinAnlegenTest, TheClubNumberSheetEndsInTheNoConnectionMessagesWithoutAServer)
{
    RechteckSignalSenden(f()->Rect_Registrierung_Kundennummer, 1.0);
    f()->Edit_Kundennummer->setText(QStringLiteral("12345"));
    // The same length rule as on the registration sheet, with the same text, and again the sheet
    // stays open.
    f()->CB_OK_Kundennummer->click();
    EXPECT_EQ(env->messages().texts, QStringList{QString::fromUtf8(NummerFalsch)});
    EXPECT_EQ(overlayPanel(), f()->Rect_Registrierung_Kundennummer);

    // The messages pile up, and the positions 0 to 2 checked below count from an empty list.
    env->messages().texts.clear();
    f()->Edit_Kundennummer->setText(QStringLiteral("1234567"));
    f()->CB_OK_Kundennummer->click();
    // The number is taken over although the connection fails afterwards.
    EXPECT_EQ(AktVereinsnummer, QStringLiteral("1234567"));
    // The connection reports first, then the state read its failure.
    ASSERT_EQ(env->messages().texts.size(), 3);
    EXPECT_TRUE(env->messages().texts[0].startsWith(QStringLiteral("Der Server ist momentan nicht erreichbar!")));
    EXPECT_TRUE(env->messages().texts[1].endsWith(QStringLiteral("(Code 178).")));
    EXPECT_EQ(env->messages().texts[2],
              QStringLiteral("Es ist ein Fehler aufgetreten. \r\rBitte prüfen Sie Ihre Eingabe.\r\rFür weitere "
                             "Informationen steht Ihnen unsere Hotline zur Verfügung (Code 87459)."));
    // After the three messages the user is back on the start screen, and no period has been
    // written.
    EXPECT_EQ(overlayPanel(), Frame_Sys_Start->Rectangle_Background);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm")), 0);

    Form_Master->show();
    RechteckSignalSenden(f()->Rect_Registrierung_Kundennummer, 1.0);
    // Cancelling leads to the same place as the failed connection.
    f()->CB_Abbrechen_Kundennummer->click();
    EXPECT_EQ(overlayPanel(), Frame_Sys_Start->Rectangle_Background);
}

TEST_F(VereinAnlegenTest, ANewClubThatCannotBeWrittenLeavesNoRowOfAnyTableUsersIncluded)
{
    // An existing club gives the dump rows that must survive, so removing too much would show as
    // well as leaving something behind. Setting the period id to 0 afterwards matches a start
    // screen with nothing open.
    neuerVereinAnlegen(QStringLiteral("1234567"), QStringLiteral("Musterverein"), QStringLiteral("2023"), 1);
    AktVereinsstammID = 0;
    Form_Master->show();
    // Taken before the new user is entered, so the user's row counts as a difference if it stays.
    const QStringList vorher = dump();
    // Refuses the first cost centre. Its text, Testfehler, has to come through to the message.
    db().exec(QStringLiteral("create temp trigger kein_kst before insert on kstplan begin select raise(abort, "
                             "'Testfehler'); end"));
    env->messages().texts.clear();

    neuerVereinVorbereiten(QStringLiteral("7654321"), QStringLiteral("Zweiter Verein"), QStringLiteral("2024"), 2);
    f()->CB_OK_2->click();
    f()->CB_UST_OK->click();
    // The club's first user is stored before its tables.
    TFrame_Sys_Nutzer* n = Frame_Sys_Nutzer;
    ASSERT_EQ(overlayPanel(), n->Rect_Nutzerbearbeiten_offline);
    n->CornerButton_Benutzerverwalten_offline_Neu->click();
    n->Edit_Offline_Nutzername->setText(QStringLiteral("Kassenwart"));
    n->Edit_Offline_Passwort->setText(QStringLiteral("geheim123"));
    n->CornerButton_Benutzerverwaltung_Offline_OK->click();
    // The user is already stored when the writing of the club begins. Undoing that writing alone
    // would leave this row, so the comparison below also covers its removal.
    ASSERT_EQ(zahl(QStringLiteral("select count(*) from nutzer where vereinsnummer = 7654321")), 1);
    n->CornerButton_Benutzerverwalten_offline_Beenden->click();

    EXPECT_EQ(unterschied(vorher, dump()), "");
    ASSERT_EQ(env->messages().texts.size(), 1) << env->messages().texts.join(u'|').toStdString();
    // One message says both that nothing was saved and what the database reported, with the
    // trigger's own text at the end.
    EXPECT_EQ(env->messages().texts[0], QStringLiteral("Der Mandant konnte nicht angelegt werden. Es wurde nichts "
                                                       "gespeichert.\r\rFehler in der Datenbank: Testfehler"));
    EXPECT_TRUE(Form_Master->isVisible());
    EXPECT_EQ(overlayPanel(), Frame_Sys_Start->Rectangle_Background);
    EXPECT_EQ(AktVereinsstammID, 0);

    // Once the cause is gone the same club is created.
    db().exec(QStringLiteral("drop trigger kein_kst"));
    // The same number is accepted again, and its period is there exactly once.
    neuerVereinAnlegen(QStringLiteral("7654321"), QStringLiteral("Zweiter Verein"), QStringLiteral("2024"), 2);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm where vereinsnummer = 7654321")), 1);
}

TEST_F(VereinAnlegenTest, AFailureWhileWritingLeavesTheDatabaseAsItWas)
{
    neuerVereinAnlegen(QStringLiteral("1234567"), QStringLiteral("Musterverein"), QStringLiteral("2023"), 1);
    // The year before, 2301001234567: the period that must still be open after each failure.
    const qint64 vorjahr = AktVereinsstammID;
    // A booking in the old year gives the new year a balance to open with, so that openings are
    // part of what has to be undone.
    buchen(vorjahr, 100, 752, 250.0, 1);
    AktNutzer = QStringLiteral("Kassenwart");
    // Cost centres are written last: the period row, its chart, settings
    // and openings are already there when this fails.
    db().exec(QStringLiteral("create temp trigger kein_kst before insert on kstplan begin select raise(abort, "
                             "'Testfehler'); end"));
    const struct {
        const char* name;
        bool neuesJahr;
    } faelle[] = {{"neues Jahr", true}, {"neuer Verein", false}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Opens the old period anew, so that the second case doesn't start from what the first one
        // left in the globals.
        Form_DataCon->VariablenSetzen(vorjahr, true);
        if (fall.neuesJahr)
            f()->Neues_Jahr_anlegen();
        else
            neuerVereinVorbereiten(QStringLiteral("7654321"), QStringLiteral("Zweiter Verein"), QStringLiteral("2024"),
                                   2);
        // The check has to run before the writing because it also settles the period before: the
        // old year's id for a further year, and 0 for a new club, which has none to carry over
        // from.
        ASSERT_TRUE(f()->EingabenPruefen(fall.neuesJahr));
        EXPECT_EQ(VorperiodenID, fall.neuesJahr ? vorjahr : 0);
        UStAktiv = true;
        // Taken directly before the writing, so the comparison covers what TabelleSchreiben does
        // and nothing earlier.
        const QStringList vorher = dump();
        EXPECT_FALSE(f()->TabelleSchreiben(false));
        EXPECT_EQ(unterschied(vorher, dump()), "");
        // A rollback restores only the database. The globals for the open period have to point to
        // 2023 again as well, or the program would go on working in a period that doesn't exist.
        EXPECT_EQ(AktVereinsstammID, vorjahr);
        EXPECT_EQ(BeginnWJ, QDate(2023, 1, 1));
        // The notice asking for patience has to go away on the failing path too.
        EXPECT_TRUE(Form_Master->Rect_Bitte_Geduld->isHidden());
    }

    // Through the sheets the failure is reported without blaming the
    // network, and the user is back in the open period.
    Form_Master->show();
    env->messages().texts.clear();
    Form_DataCon->VariablenSetzen(vorjahr, true);
    // The same failure once more, now through the buttons. A further year needs no user
    // administration: the two OK buttons lead straight to the writing.
    f()->Neues_Jahr_anlegen();
    f()->CB_OK_2->click();
    f()->CB_UST_OK->click();
    // For a further year the text speaks of the booking year, where a failed new club speaks of
    // the Mandant.
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Das Buchungsjahr konnte nicht angelegt werden. Es wurde nichts "
                                         "gespeichert.\r\rFehler in der Datenbank: Testfehler")});
    EXPECT_TRUE(Form_Master->isVisible());
    EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.tag(), 1901);
    EXPECT_EQ(AktVereinsstammID, vorjahr);
    // Only the 2023 period is left.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm")), 1);

    // Nothing is left that the overlap check would refuse: once the cause
    // is gone the same year is created.
    db().exec(QStringLiteral("drop trigger kein_kst"));
    f()->Neues_Jahr_anlegen();
    f()->CB_OK_2->click();
    f()->CB_UST_OK->click();
    // The club number stays and only the front of the id changes, from 2301 to 2401.
    EXPECT_EQ(AktVereinsstammID, Q_INT64_C(2401001234567));
    // The cost centre that the trigger refused before is now there once.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from kstplan where vereinsstamm_id = 2401001234567")), 1);
}

} // namespace
