// The booking entry at the keyboard: after an asset purchase the next
// booking's remark is open, reached and saved; every field opens as the entry
// now made has it; Tab reaches the save button, Escape cancels the entry
// (asking first when typed data would be lost), and the focus stands where
// the next typing belongs after a save and after the start of a change or a
// copy.

#include "BuchungsFixture.h"

#include "assets/Unit_Anlage_Buchungen.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QTest>
#include <functional>

namespace {

const char* tasteName(Qt::Key taste)
{
    return taste == Qt::Key_Tab ? "Tab" : "Enter";
}

class TastaturTest : public BuchungTest {
protected:
    void SetUp() override
    {
        BuchungTest::SetUp();
        buchungsbildschirm();
        QApplication::setActiveWindow(Form_Master);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form_Master));
    }

    // Typed into the field that holds the focus, then on with the key.
    static void eingeben(const QString& text, Qt::Key weiter)
    {
        QWidget* feld = QApplication::focusWidget();
        ASSERT_NE(feld, nullptr);
        QTest::keyClicks(feld, text);
        QTest::keyClick(feld, weiter);
    }

    int neueZeilen() { return wert(QStringLiteral("select count(*) from buchungen where zaehler_verein_per > 1")).toInt(); }

    // An asset purchase entered, handed to the asset screens and confirmed
    // there as a new asset, as the treasurer does it.
    void anlageKaufen()
    {
        anlagenkaufUebergeben();
        TFrame_Anlage_Buchungen* d = Frame_Anlage_Buchungen;
        ASSERT_EQ(SignalPanel, d->Rect_Alte_Anlage);
        tippen(d->Edit_anl_bez1, QStringLiteral("Beamer"));
        tippen(d->Edit_anl_klasse, QStringLiteral("410"));
        tippen(d->Edit_afa_jahre, QStringLiteral("3"));
        meldungenLeeren();
        d->CB_OK_Alte_Analagen->click();
        ASSERT_EQ(meldungen(), QStringList());
        ASSERT_TRUE(wert(QStringLiteral("select bemerkung from buchungen where art = 'Anlagenkauf'"))
                        .toString()
                        .startsWith(QStringLiteral("Anlage: ")));
    }

    // A live booking on contra account 205, selected in the list.
    void buchungAuswaehlen()
    {
        BuchungTest::buchungAuswaehlen(buchungSchreiben(2, 1000002, QStringLiteral("2024-03-15"), 50, 205));
    }
};

} // namespace

TEST_F(TastaturTest, AfterAnAssetPurchaseTheRemarkIsOpenReachedAndSaved)
{
    for (const Qt::Key taste : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(tasteName(taste));
        anlageKaufen();
        // The next booking starts at its date, and its remark is open.
        EXPECT_EQ(QApplication::focusWidget(), b->EditDatum);
        EXPECT_TRUE(b->EditBemerkung->isEnabled());
        eingeben(QStringLiteral("1603"), taste);
        eingeben(QStringLiteral("50"), taste);
        eingeben(QStringLiteral("205"), taste);
        ASSERT_EQ(QApplication::focusWidget(), b->EditBemerkung);
        const QString schluessel = b->Edit_UStSchluessel->text();
        eingeben(QStringLiteral("Beitrag 7 Stueck 52"), taste);
        EXPECT_EQ(b->EditBemerkung->text(), QStringLiteral("Beitrag 7 Stueck 52"));
        EXPECT_EQ(b->Edit_UStSchluessel->text(), schluessel);
        b->SB_Buch_Speichern->click();
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(wert(QStringLiteral("select bemerkung from buchungen where geloescht = 2 and art <> 'Anlagenkauf' "
                                      "and zaehler_verein_per > 1 order by zaehler_verein_per desc limit 1"))
                      .toString(),
                  QStringLiteral("Beitrag 7 Stueck 52"));
        b->SB_Erfass_BeendenClick(nullptr);
    }
}

TEST_F(TastaturTest, TheRemarkIsReachedOnceTheContraAccountIsNoLongerTheAssetAccount)
{
    for (const Qt::Key taste : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(tasteName(taste));
        b->SB_Buch_ManClick(nullptr);
        tippen(b->EditBetrag, QStringLiteral("-1190"));
        b->EditGegenkonto->setFocus();
        eingeben(QStringLiteral("990"), taste);
        // The asset names an asset purchase: its remark is closed and passed.
        EXPECT_FALSE(b->EditBemerkung->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), b->Edit_UStSchluessel);

        // Another contra account opens it again, and the key goes there.
        b->EditGegenkonto->setFocus();
        eingeben(QStringLiteral("600"), taste);
        EXPECT_TRUE(b->EditBemerkung->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), b->EditBemerkung);
        b->SB_Erfass_BeendenClick(nullptr);
    }
}

TEST_F(TastaturTest, ARemarkTypedBeforeTheAssetAccountIsNotDroppedWithoutAWord)
{
    b->SB_Buch_ManClick(nullptr);
    tippen(b->EditBetrag, QStringLiteral("-1190"));
    b->EditBemerkung->setFocus();
    QTest::keyClicks(b->EditBemerkung, QStringLiteral("Beamer Vereinsheim"));
    meldungenLeeren();
    tippen(b->EditGegenkonto, QStringLiteral("990"));
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral(
                               "Eine Buchung auf das Anlagenzugangskonto erhält als Bemerkung die Nummer und "
                               "Bezeichnung der Anlage. Ihre Bemerkung \"Beamer Vereinsheim\" wurde daher entfernt.")});
    EXPECT_TRUE(b->EditBemerkung->text().isEmpty());

    // A remark the program filled (a copied asset purchase) goes silently:
    // the asset names the copy anew.
    b->SB_Erfass_BeendenClick(nullptr);
    b->SB_Buch_ManClick(nullptr);
    b->EditBemerkung->setText(QStringLiteral("Anlage: 100000 Beamer"));
    meldungenLeeren();
    tippen(b->EditGegenkonto, QStringLiteral("990"));
    EXPECT_EQ(meldungen(), QStringList());
}

TEST_F(TastaturTest, EveryFieldOpensAsTheEntryNowMadeHasIt)
{
    // What an earlier entry closed: the remark on the asset account, date
    // and document number of a split left open.
    const struct {
        const char* name;
        std::function<void()> frueher;
    } frueher[] = {
        {"Anlagenkonto", [this] { tippen(b->EditGegenkonto, QStringLiteral("990")); }},
        {"Splitt",
         [this] {
             tippen(b->EditGegenkonto, QStringLiteral("600"));
             tippen(b->EditBetrag, QStringLiteral("-100"));
             b->SplittStartAusfuehren(6);
             env->messages().answers.push_back(QMessageBox::Yes);
         }},
    };
    const struct {
        const char* name;
        std::function<void()> start;
    } starts[] = {
        {"manuell", [this] { b->SB_Buch_ManClick(nullptr); }},
        {"kopieren",
         [this] {
             env->messages().answers.push_back(QMessageBox::No);
             b->SB_Buch_kopierenClick(nullptr);
         }},
        {"aendern",
         [this] {
             env->messages().answers.push_back(QMessageBox::Yes);
             b->SB_Buch_aenderClick(nullptr);
         }},
    };
    for (const auto& f : frueher) {
        for (const auto& s : starts) {
            SCOPED_TRACE(std::string(f.name) + " then " + s.name);
            b->SB_Buch_ManClick(nullptr);
            f.frueher();
            b->SB_Erfass_BeendenClick(nullptr);
            buchungAuswaehlen();
            s.start();
            for (TEdit* e : {b->EditBeleg, b->EditDatum, b->EditBetrag, b->EditGegenkonto, b->EditBemerkung})
                EXPECT_TRUE(e->isEnabled() && !e->isReadOnly()) << e->objectName().toStdString();
            b->SB_Erfass_BeendenClick(nullptr);
            env->db().exec(QStringLiteral("delete from buchungen where zaehler_verein_per > 1"));
        }
    }
}

TEST_F(TastaturTest, TabReachesTheSaveButtonAndGoesRoundTheEntry)
{
    b->SB_Buch_ManClick(nullptr);
    tippen(b->EditDatum, QStringLiteral("15.03.2024"));
    tippen(b->EditBetrag, QStringLiteral("50"));
    tippen(b->EditGegenkonto, QStringLiteral("205"));
    b->EditDatum->setFocus();
    for (int i = 0; i < 40 && QApplication::focusWidget() != b->SB_Buch_Speichern; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), b->SB_Buch_Speichern);
    // From the save button Tab goes back to the first field, Shift+Tab the
    // other way round.
    QTest::keyClick(b->SB_Buch_Speichern, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), b->EditBeleg);
    QTest::keyClick(b->EditBeleg, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), b->SB_Buch_Speichern);

    // Enter on it saves, and the next booking starts at its date.
    meldungenLeeren();
    QTest::keyClick(b->SB_Buch_Speichern, Qt::Key_Return);
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_EQ(neueZeilen(), 1);
    EXPECT_EQ(QApplication::focusWidget(), b->EditDatum);

    // In bank-assisted entry Tab goes on from the save button to the bank
    // lines.
    b->SB_Erfass_BeendenClick(nullptr);
    env->db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, datum, "
                                  "betrag, status) values (55, 1, ?, ?, '2024-03-15', 50, 'offen')"),
                   {AktVereinsstammID, AktFinanzkontoID});
    b->SB_Buch_BankClick(nullptr);
    ASSERT_FALSE(b->Rec_Bankinfos->isHidden());
    b->SB_Buch_Speichern->setFocus();
    QTest::keyClick(b->SB_Buch_Speichern, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), b->StringGrid_Bank);
}

TEST_F(TastaturTest, EscapeAsksBeforeTypedDataIsLost)
{
    const QString kNeu = QStringLiteral("Diese Buchung wurde noch nicht gespeichert.");
    const QString kAenderung = QStringLiteral("Die Änderungen an dieser Buchung wurden noch nicht gespeichert.");
    const auto neu = [this] { b->SB_Buch_ManClick(nullptr); };
    const auto aendern = [this] {
        buchungAuswaehlen();
        env->messages().answers.push_back(QMessageBox::Yes);
        b->SB_Buch_aenderClick(nullptr);
    };
    const auto kopieren = [this] {
        buchungAuswaehlen();
        env->messages().answers.push_back(QMessageBox::Yes);
        b->SB_Buch_kopierenClick(nullptr);
    };
    const auto bank = [this] {
        env->db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, "
                                      "datum, betrag, empfaenger, verwendungszweck) values (1, 1, ?, ?, "
                                      "'2024-04-02', -30, 'Stadtwerke', 'Strom')"),
                       {AktVereinsstammID, AktFinanzkontoID});
        b->SB_Buch_BankClick(nullptr);
    };
    // The next booking after one was saved.
    const auto danach = [this] {
        b->SB_Buch_ManClick(nullptr);
        tippen(b->EditBetrag, QStringLiteral("20"));
        tippen(b->EditGegenkonto, QStringLiteral("205"));
        b->SB_Buch_SpeichernClick(nullptr);
        ASSERT_EQ(neueZeilen(), 1);
    };
    const auto nichts = [] {};
    // Enter through the fields: each runs its exit handler, nothing typed.
    const auto durchDieFelder = [this] {
        b->EditBeleg->setFocus();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    const auto betragGetippt = [this] {
        b->EditBetrag->setFocus();
        QTest::keyClicks(b->EditBetrag, QStringLiteral("7"));
    };
    const auto bemerkungGetippt = [this] {
        b->EditBemerkung->setFocus();
        QTest::keyClicks(b->EditBemerkung, QStringLiteral("Porto"));
        b->EditBetrag->setFocus();
    };
    const auto belegAngehaengt = [this] {
        // A stored document assigned to the entry (given back, not removed,
        // when the entry is dropped).
        env->db().exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, dateiname, "
                                      "dateiname_server, modul_id, zahlungsdatum) values (9, 'T', ?, 1, 'a.pdf', "
                                      "'a.pdf', 'TEMP', '2024-04-02')"),
                       {AktVereinsstammID});
        b->EditBetrag->setFocus();
    };
    const struct {
        const char* name;
        std::function<void()> start;
        std::function<void()> tun;
        QString frage; // empty: Escape cancels at once
    } faelle[] = {
        {"neu, nichts getippt", neu, nichts, QString()},
        {"neu, durch die Felder", neu, durchDieFelder, QString()},
        {"neu, Betrag", neu, betragGetippt, kNeu},
        {"neu, Bemerkung", neu, bemerkungGetippt, kNeu},
        {"neu, Beleg angehängt", neu, belegAngehaengt, kNeu},
        {"nach dem Speichern, nichts getippt", danach, nichts, QString()},
        {"nach dem Speichern, Betrag", danach, betragGetippt, kNeu},
        {"Änderung, nichts getippt", aendern, nichts, QString()},
        {"Änderung, durch die Felder", aendern, durchDieFelder, QString()},
        {"Änderung, Betrag", aendern, betragGetippt, kAenderung},
        {"Kopie, nichts getippt", kopieren, nichts, QString()},
        {"Kopie, Bemerkung", kopieren, bemerkungGetippt, kNeu},
        {"Bankzeile, nichts getippt", bank, nichts, QString()},
        {"Bankzeile, Betrag", bank, betragGetippt, kNeu},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        f.start();
        ASSERT_FALSE(b->Rec_Buch_beenden->isHidden());
        f.tun();
        const int zeilen = neueZeilen();
        const QString betrag = b->EditBetrag->text();
        if (!f.frage.isEmpty()) {
            // No keeps the entry as it is.
            meldungenLeeren();
            env->messages().answers.push_back(QMessageBox::No);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
            EXPECT_TRUE(meldungen()[0].startsWith(f.frage)) << meldungen()[0].toStdString();
            EXPECT_FALSE(b->Rec_Buch_beenden->isHidden());
            EXPECT_EQ(b->EditBetrag->text(), betrag);
            env->messages().answers.push_back(QMessageBox::Yes);
        }
        meldungenLeeren();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(meldungen().size(), f.frage.isEmpty() ? 0 : 1) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(b->Rec_Buch_beenden->isHidden());
        EXPECT_TRUE(b->EditBetrag->isReadOnly());
        // Nothing was written by the cancel; a change leaves its booking.
        EXPECT_EQ(neueZeilen(), zeilen);
        EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen where geloescht = 1")).toInt(), 0);
        env->db().exec(QStringLiteral("delete from buchungen where zaehler_verein_per > 1"));
        env->db().exec(QStringLiteral("delete from dokumente"));
        env->db().exec(QStringLiteral("delete from bankdaten"));
    }

    // The cancel button cancels as it says, typed data or not.
    b->SB_Buch_ManClick(nullptr);
    betragGetippt();
    meldungenLeeren();
    b->SB_Erfass_Beenden->click();
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_TRUE(b->Rec_Buch_beenden->isHidden());

    // With a split under way Escape asks the split's question, as its button
    // does, and no other.
    b->SB_Buch_ManClick(nullptr);
    tippen(b->EditGegenkonto, QStringLiteral("600"));
    tippen(b->EditBetrag, QStringLiteral("-100"));
    b->SplittStartAusfuehren(6);
    meldungenLeeren();
    env->messages().answers.push_back(QMessageBox::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Achtung: die Splittbuchung wurde nicht zuende gebucht.")));
    EXPECT_FALSE(b->Rec_Buch_beenden->isHidden());
}

TEST_F(TastaturTest, AfterYesToAChangeOrACopyTheFocusIsOnTheFirstField)
{
    const struct {
        const char* name;
        std::function<void()> start;
    } faelle[] = {
        {"aendern", [this] { b->SB_Buch_aenderClick(nullptr); }},
        {"kopieren", [this] { b->SB_Buch_kopierenClick(nullptr); }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        buchungAuswaehlen();
        b->StringGrid_Buchungen2->setFocus();
        env->messages().answers.push_back(QMessageBox::Yes);
        f.start();
        ASSERT_EQ(QApplication::focusWidget(), b->EditBeleg);
        EXPECT_EQ(b->EditBeleg->selectedText(), b->EditBeleg->text());
        // Enter moves on through the form, not into the side menu.
        QTest::keyClick(b->EditBeleg, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), b->EditDatum);
        b->SB_Erfass_BeendenClick(nullptr);
        env->db().exec(QStringLiteral("delete from buchungen where zaehler_verein_per > 1"));
    }
}
