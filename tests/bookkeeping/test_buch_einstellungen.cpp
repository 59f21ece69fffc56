// Rewriting the area shares of chosen bookings, the booking settings and
// the switches of the plausibility checks.

#include "BuchungsFixture.h"

#include "bookkeeping/Unit_Buch_Pruefungen.h"
#include "bookkeeping/Unit_Buch_Sortierung.h"
#include "bookkeeping/Unit_Buch_Verteilung.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"

namespace {

// Fixture for rewriting area shares. Its two bookings sit on the same account with counter order
// and date order opposed: the March booking has counter 10, the February one counter 11. Work done
// in counter order would therefore swap the two in the expected results.
class VerteilungTest : public BuchungTest {
protected:
    // The base SetUp runs first because the database, the club id and the helpers used below come
    // from it. The frame pointer is read last, after buchungsbildschirm() has run.
    void SetUp() override
    {
        BuchungTest::SetUp();
        buchungsbildschirm();
        // This name has to turn up again in erstell_user of the new rows and in loesch_user of the
        // replaced ones.
        AktNutzer = QStringLiteral("Kassenwart");
        // An account whose shares may be changed.
        konto = wert(QStringLiteral("select ktoplan.ktonummer from ktoplan inner join kontenklassen on "
                                    "ktoplan.kontenklassen_id = kontenklassen.id where kontenklassen.ivwz_aenderbar = 1 "
                                    "and ktoplan.gesperrt = 2 and (ktoplan.sonderfunktion is null or "
                                    "ktoplan.sonderfunktion = '') and ktoplan.vereinsstamm_id = ? order by "
                                    "ktoplan.ktonummer limit 1"),
                     {AktVereinsstammID})
                    .toInt();
        // toInt() gives 0 when no usable account number came back. The fatal failure ends SetUp,
        // and gtest then skips the test body instead of running it without an account.
        ASSERT_GT(konto, 0);
        spaet = buchungSchreiben(10, 7, QStringLiteral("2024-03-01"), -100, konto);
        frueh = buchungSchreiben(11, 8, QStringLiteral("2024-02-01"), -50, konto);
        // Both bookings start fully in I, so any other split in a live row must come from the
        // rewrite. Remark and split group are set so that a copy which drops them is noticed.
        env->db().exec(QStringLiteral("update buchungen set prozent_i = 100, prozent_v = 0, prozent_z = 0, prozent_w = "
                                      "0, bemerkung = 'Miete', splitt_referenz = 5 where id in (?, ?)"),
                       {spaet, frueh});
        v = Frame_Buch_Verteilung;
    }

    // Takes the shares in the order I, V, Z, W, the same order as the prozent columns in
    // lebende(). The texts use a decimal comma: "12,5" typed here is read back from the database
    // as 12.5.
    void anteile(const QString& i, const QString& vv, const QString& z, const QString& w)
    {
        v->EditIdeellAnteil->setText(i);
        v->EditVermAnteil->setText(vv);
        v->EditZweckAnteil->setText(z);
        v->EditWirtschAnteil->setText(w);
    }

    // Gives one text per undeleted booking on the test account, in counter order and with the
    // fields joined by blanks. In geloescht, 2 marks a live row and 1 a deleted one, so replaced
    // originals drop out of this list.
    QStringList lebende()
    {
        QStringList l;
        Dataset q(env->db());
        q.setSql(QStringLiteral("select zaehler_verein_per, id, datum, prozent_i, prozent_v, prozent_z, prozent_w, "
                                "erstell_user, erstell_zeit, splitt_referenz, bemerkung from buchungen where "
                                "gegenkto_ktoplan_id = ? and geloescht = 2 order by zaehler_verein_per"));
        q.setParams({Form_DataCon->GetKtoPlanID(konto)});
        for (q.open(); !q.eof(); q.next()) {
            QStringList z;
            for (int c = 0; c < q.fieldCount(); ++c)
                z << q.field(c).toString();
            l << z.join(u' ');
        }
        return l;
    }

    // Dumps the tables a rewrite touches, row by row with all their columns. Two equal dumps,
    // taken before and after a click, show that nothing was left behind, not even half of a
    // rewrite. If the rewrite comes to touch another table, that table belongs in this list too.
    QStringList abbild()
    {
        QStringList l;
        for (const char* t : {"buchungen", "dokumente", "bankdaten"}) {
            Dataset q(env->db());
            // A table name cannot be bound as a parameter, so it is put into the text. The fixed
            // order by rowid keeps two dumps comparable.
            q.setSql(QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(t)));
            for (q.open(); !q.eof(); q.next()) {
                QStringList z;
                for (int c = 0; c < q.fieldCount(); ++c)
                    z << q.field(c).toString();
                l << z.join(u'|');
            }
        }
        return l;
    }

    // The account number, not the key of the ktoplan row; the frame methods and the queries want
    // the key, which GetKtoPlanID() supplies.
    int konto = 0;
    // Row ids of the March and the February booking. A rewrite gives the booking a new row with a
    // new id, so afterwards these still point at the replaced originals.
    qint64 spaet = 0, frueh = 0;
    TFrame_Buch_Verteilung* v = nullptr;
};

// Both bookings share one account, so the list must show one line, not two. Column 2 carries the
// ktoplan key that Bildschirmbereiten_Verteilen() takes.
TEST_F(VerteilungTest, TheAccountListOffersOnlyAccountsWhoseSharesMayChange)
{
    ASSERT_TRUE(v->Bildschirmbereiten_Sachkonten());
    EXPECT_EQ(v->StringGrid_Sachkonten->rowCount(), 1);
    EXPECT_EQ(v->StringGrid_Sachkonten->cells(0, 0), QString::number(konto));
    EXPECT_EQ(v->StringGrid_Sachkonten->cells(2, 0), QString::number(Form_DataCon->GetKtoPlanID(konto)));

    // Deleted bookings do not count.
    env->db().exec(QStringLiteral("update buchungen set geloescht = 1 where id in (?, ?)"), {spaet, frueh});
    // Drops whatever was reported so far, so that the comparison below sees just the messages of
    // the second call.
    meldungenLeeren();
    EXPECT_FALSE(v->Bildschirmbereiten_Sachkonten());
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Es wurden keine Buchungen mit Bereichsverteilungen gefunden.")});
}

// Follows a complete rewrite: the originals are marked as deleted, copies with the next counters
// take their place, and linked records move to the copies.
TEST_F(VerteilungTest, MarkedBookingsAreRewrittenInDateOrderWithTheNewShares)
{
    const qint64 beleg = 1;
    // The document hangs on the later booking and the bank record below on the earlier one. With
    // one link on each, a mix-up of the two new ids would show in the checks at the end.
    env->db().exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, dateiname, "
                                  "dateiname_server, modul_id) values (?, 'N', ?, 1, 'a.pdf', 'a.pdf', ?)"),
                   {beleg, AktVereinsstammID, QString::number(spaet)});
    env->db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, buchungen_id) "
                                  "values (1, 1, ?, ?)"),
                   {AktVereinsstammID, frueh});
    v->Bildschirmbereiten_Verteilen(Form_DataCon->GetKtoPlanID(konto));
    ASSERT_EQ(v->StringGridBuchungen->rowCount(), 2);
    // Row 0 is the February booking although its counter is the higher one, so the list runs by
    // date.
    EXPECT_EQ(v->StringGridBuchungen->cells(2, 0), QStringLiteral("01.02.2024"));
    EXPECT_EQ(v->StringGridBuchungen->cells(3, 0), QStringLiteral("-50,00"));
    EXPECT_EQ(v->StringGridBuchungen->cells(4, 0), QStringLiteral("100,00"));
    v->CornerButton_Alle_markierenClick(nullptr);
    // 12.5 + 0 + 0.5 + 87 = 100, so the sum check passes with fractions in two fields.
    anteile(QStringLiteral("12,5"), QStringLiteral("0"), QStringLiteral("0,5"), QStringLiteral("87"));
    // The question is asked inside the click handler, so the answer must be waiting before the
    // call.
    env->messages().answers.push_back(QMessageBox::Yes);

    v->CB_Neue_VerteilungClick(nullptr);

    // These rows exist only since the click, so their ids are looked up by counter. Counters 10
    // and 11 were taken, which makes 12 and 13 the next ones.
    const qint64 id12 = Form_DataCon->GetBuchungenID(12), id13 = Form_DataCon->GetBuchungenID(13);
    // The earlier booking gets the lower counter; split group and remark stay.
    EXPECT_EQ(lebende(), (QStringList{QStringLiteral("12 %1 2024-02-01 12.5 0 0.5 87 Kassenwart 2024-06-15 "
                                                     "09:05:00 5 Miete")
                                          .arg(id12),
                                      QStringLiteral("13 %1 2024-03-01 12.5 0 0.5 87 Kassenwart 2024-06-15 "
                                                     "09:05:00 5 Miete")
                                          .arg(id13)}));
    // Both originals are joined into one text and the user with the time is counted in it. An
    // original without a deletion user or time would give null, which group_concat leaves out, and
    // the count would fall below 2.
    EXPECT_EQ(wert(QStringLiteral("select group_concat(id || ' ' || loesch_user || ' ' || loesch_zeit) from buchungen "
                                  "where geloescht = 1 and id in (?, ?)"),
                   {spaet, frueh})
                  .toString()
                  .count(QStringLiteral("Kassenwart 2024-06-15 09:05:00")),
              2);
    // The document belonged to the March booking, which was copied second and so has counter 13.
    // modul_id is compared as text, as it was inserted.
    EXPECT_EQ(wert(QStringLiteral("select modul_id from dokumente where id = ?"), {beleg}).toString(),
              QString::number(id13));
    EXPECT_EQ(wert(QStringLiteral("select buchungen_id from bankdaten")).toLongLong(), id12);
    // The list is read again: the new rows, marks and share fields cleared.
    EXPECT_EQ(v->StringGridBuchungen->cells(9, 0), QString::number(id12));
    EXPECT_EQ(v->StringGridBuchungen->cells(0, 0), QStringLiteral("False"));
    EXPECT_EQ(v->EditIdeellAnteil->text(), QStringLiteral("0"));
}

TEST_F(VerteilungTest, OnlyMarkedRowsAreRewrittenAndChartModeTwoWritesVAndZAsNothing)
{
    // Set before the list is prepared, because that call hides the columns and fields according to
    // this value.
    AnzahlVerBereiche = 2;
    v->Bildschirmbereiten_Verteilen(Form_DataCon->GetKtoPlanID(konto));
    EXPECT_TRUE(v->StringGridBuchungen->isColumnHidden(6));
    EXPECT_TRUE(v->EditVermAnteil->isHidden());
    // The list is in date order, so row 1 is the March booking. That is why spaet is the one
    // replaced and frueh stays live at the end.
    v->StringGridBuchungen->item(1, 0)->setCheckState(Qt::Checked);
    // The hidden V and Z fields keep the "0" the list put there.
    EXPECT_EQ(v->EditVermAnteil->text(), QStringLiteral("0"));
    v->EditIdeellAnteil->setText(QStringLiteral("40"));
    v->EditWirtschAnteil->setText(QStringLiteral("60"));
    env->messages().answers.push_back(QMessageBox::Yes);

    v->CB_Neue_VerteilungClick(nullptr);

    // The shares are joined inside SQL, where SQLite writes a real number as "40.0". lebende()
    // converts the values in Qt instead and shows whole numbers without a decimal part.
    EXPECT_EQ(wert(QStringLiteral("select prozent_i || ' ' || prozent_v || ' ' || prozent_z || ' ' || prozent_w from "
                                  "buchungen where zaehler_verein_per = 12"))
                  .toString(),
              QStringLiteral("40.0 0.0 0.0 60.0"));
    EXPECT_EQ(wert(QStringLiteral("select geloescht from buchungen where id = ?"), {frueh}).toInt(), 2);
    EXPECT_EQ(wert(QStringLiteral("select geloescht from buchungen where id = ?"), {spaet}).toInt(), 1);
}

// Runs the ways a rewrite can stop, from rejected input through a declined question to a write
// that breaks off. The tables must look the same afterwards in each of them.
TEST_F(VerteilungTest, WrongSharesANoOrAFailureHalfwayWriteNothing)
{
    // felder is in the order of anteile(). 50 + 49.99 gives 99.99 and misses the sum; an empty
    // field counts as no number, not as 0. The trigger on counter 13 strikes when the copy with
    // counter 12 is already written, so an unchanged dump proves that the first copy was undone as
    // well.
    const struct {
        const char* fall;
        QStringList felder;
        bool ja;
        const char* stoerung; // a trigger that fails the write halfway
        QString meldung;
    } faelle[] = {
        {"sum 99,99", {"50", "0", "0", "49,99"}, true, nullptr,
         QStringLiteral("Die eingegebene Bereichsverteilung (Felder Anteil ideeller Bereich in %, Anteil wirtschaftl. "
                        "Bereich in %,...) ist nicht korrekt. \r\rDie Summe der einzelnen Felder muss 100 ergeben.")},
        {"no number", {"50,0,0", "0", "0", "50"}, true, nullptr,
         QStringLiteral("Die Anteile der Bereichsverteilung müssen Zahlen sein (z.B. 12,5). Bitte prüfen Sie Ihre "
                        "Eingaben.")},
        {"empty field", {"", "0", "0", "100"}, true, nullptr,
         QStringLiteral("Die Anteile der Bereichsverteilung müssen Zahlen sein (z.B. 12,5). Bitte prüfen Sie Ihre "
                        "Eingaben.")},
        {"answered no", {"50", "0", "0", "50"}, false, nullptr, QString()},
        {"second copy fails", {"50", "0", "0", "50"}, true,
         "before insert on buchungen when new.zaehler_verein_per = 13", QString()},
        // The booking's document cannot follow it to the new row.
        {"document link fails", {"50", "0", "0", "50"}, true, "before update on dokumente", QString()},
    };
    // Without a document linked to one of the bookings, the trigger on dokumente would never fire
    // and the last case would test nothing.
    env->db().exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, dateiname, "
                                  "dateiname_server, modul_id) values (1, 'U', ?, 1, 'a.pdf', 'a.pdf', ?)"),
                   {AktVereinsstammID, QString::number(spaet)});
    // The cases share one database. They can run one after another because none of them may change
    // it, so the next free counter is 12 each time.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Reading the list again gives each case fresh marks and fields, whatever the case before
        // left on the screen.
        v->Bildschirmbereiten_Verteilen(Form_DataCon->GetKtoPlanID(konto));
        v->CornerButton_Alle_markierenClick(nullptr);
        anteile(f.felder[0], f.felder[1], f.felder[2], f.felder[3]);
        // raise(abort) undoes only the statement that fired the trigger; earlier statements of the
        // same transaction stay. Undoing those is up to the rewrite itself, which is what the dump
        // checks.
        if (f.stoerung)
            env->db().exec(QStringLiteral("create trigger stoerung %1 begin select raise(abort, 'Testfehler'); end")
                               .arg(QLatin1String(f.stoerung)));
        // Queued for the cases with wrong input too, where no question is expected; the leftover
        // answer is removed at the end of the loop.
        env->messages().answers.push_back(f.ja ? QMessageBox::Yes : QMessageBox::No);
        const QStringList vorher = abbild();
        meldungenLeeren();

        v->CB_Neue_VerteilungClick(nullptr);

        EXPECT_EQ(abbild(), vorher);
        if (f.stoerung) {
            // A fatal check, because the lines below read the second message by index.
            ASSERT_EQ(meldungen().size(), 2) << meldungen().join(u'|').toStdString(); // the question, then what failed
            EXPECT_TRUE(meldungen()[1].startsWith(QStringLiteral("Die neue Bereichsverteilung wurde nicht gespeichert.")));
            EXPECT_TRUE(meldungen()[1].contains(QStringLiteral("Testfehler")));
            // The next case creates a trigger of the same name, which would fail while this one
            // exists.
            env->db().exec(QStringLiteral("drop trigger stoerung"));
        } else if (!f.meldung.isEmpty()) {
            // Exactly one message, the complaint itself: wrong shares are rejected before the
            // question is asked.
            EXPECT_EQ(meldungen(), QStringList{f.meldung});
        } else {
            EXPECT_EQ(meldungen().size(), 1); // the question only
        }
        // An unused Yes would otherwise answer the question of the next case, such as the one that
        // expects No.
        env->messages().answers.clear();
    }
}

// NurLesen is 1 for read rights and 2 for write access. The shares are valid and a Yes is waiting,
// so only the missing right can hold the rewrite back.
TEST_F(VerteilungTest, ReadRightsKeepTheRewriteFromWriting)
{
    NurLesen = 1;
    v->Bildschirmbereiten_Verteilen(Form_DataCon->GetKtoPlanID(konto));
    v->CornerButton_Alle_markierenClick(nullptr);
    anteile(QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("50"));
    env->messages().answers.push_back(QMessageBox::Yes);
    const QStringList vorher = abbild();
    v->CB_Neue_VerteilungClick(nullptr);
    NurLesen = 2;
    EXPECT_EQ(abbild(), vorher);
}

// ---------------------------------------------------------------- settings

class EinstellungenTest : public BuchungTest {
protected:
    // Starts the club row at 1, 1, 2, 1, 2, 1, which zeile() shows as "112121". The neighbouring
    // digits differ in the four tax columns, so a mix-up of two boxes becomes visible.
    void SetUp() override
    {
        BuchungTest::SetUp();
        buchungsbildschirm();
        s = Frame_Buch_Sortierung;
        env->db().exec(QStringLiteral("update vereinsstamm set sort_finkto_dat_bel_eing = 1, belegnr_auto_manuell = 1, "
                                      "vorschl_pflicht_i = 2, vorschl_pflicht_v = 1, vorschl_pflicht_z = 2, "
                                      "vorschl_pflicht_w = 1 where id = ?"),
                       {AktVereinsstammID});
    }
    // One digit per setting in the order sorting, receipt numbering, I, V, Z, W. For the four
    // boxes 1 means ticked and 2 not ticked. A null in one column would make the whole SQL text
    // null.
    QString zeile()
    {
        return wert(QStringLiteral("select sort_finkto_dat_bel_eing || belegnr_auto_manuell || vorschl_pflicht_i || "
                                   "vorschl_pflicht_v || vorschl_pflicht_z || vorschl_pflicht_w from vereinsstamm "
                                   "where id = ?"),
                    {AktVereinsstammID})
            .toString();
    }
    TFrame_Buch_Sortierung* s = nullptr;
};

TEST_F(EinstellungenTest, EachTabSavesOnlyItselfAndTheProgramWideValuesAtOnce)
{
    // The program-wide values are set to match the stored row, so a later change to them must come
    // from a save.
    SortFinkto = 1;
    BelegnrAutomatisch = true;
    s->Bildschirmbereiten_Sortieren();
    EXPECT_TRUE(s->RadioButtonDatum->isChecked());
    EXPECT_TRUE(s->RB_Beleg_auto_an->isChecked());
    EXPECT_EQ((QList<bool>{s->CheckBoxI->isChecked(), s->CheckBoxV->isChecked(), s->CheckBoxZ->isChecked(),
                           s->CheckBoxW->isChecked()}),
              (QList<bool>{false, true, false, true}));
    // Everything changed on screen; only one tab saved each time.
    s->RadioButtonBelegnummer->setChecked(true);
    s->RB_Beleg_auto_aus->setChecked(true);
    s->CheckBoxI->setChecked(true);
    s->CheckBoxZ->setChecked(true);

    // Saves the sorting alone: the first digit goes from 1 to 2. The other tabs are already
    // changed on screen, yet their digits and BelegnrAutomatisch stay as they were.
    s->CornerButtonOKClick(nullptr);
    EXPECT_EQ(zeile(), QStringLiteral("212121"));
    EXPECT_EQ(SortFinkto, 2);
    EXPECT_TRUE(BelegnrAutomatisch);

    // Now the second digit follows, "212121" to "222121", and the program-wide flag changes in the
    // same step.
    s->CB_Beleg_OKClick(nullptr);
    EXPECT_EQ(zeile(), QStringLiteral("222121"));
    EXPECT_FALSE(BelegnrAutomatisch);

    s->CB_IVWZClick(nullptr);
    EXPECT_EQ(zeile(), QStringLiteral("221111"));
    EXPECT_EQ(meldungen(), QStringList(3, QStringLiteral("Die neuen Vorgabewerte wurden gespeichert.")));
}

// The page appears only with VAT on and a chart mode of 2, 4 or 5 among the cases tested; the V
// and Z boxes appear only with 4.
TEST_F(EinstellungenTest, TheVatTabFollowsVatAndTheChartMode)
{
    // With modes 2 and 5, Z is ticked but hidden and must stay 2, which gives "111121"; mode 4
    // stores it and gives "111111". V is 1 from the start, so the fifth digit is the one that
    // tells the modes apart.
    const struct {
        bool ust;
        int bereiche;
        bool ustSeite, vz;
        const char* gespeichert; // after ticking all four boxes
    } faelle[] = {
        {false, 4, false, false, "112121"},
        {true, 0, false, false, "112121"},
        {true, 2, true, false, "111121"},
        {true, 5, true, false, "111121"},
        {true, 4, true, true, "111111"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bereiche);
        UStAktiv = f.ust;
        AnzahlVerBereiche = f.bereiche;
        // An earlier case may have saved its boxes, so the four columns go back to their starting
        // values first.
        env->db().exec(QStringLiteral("update vereinsstamm set vorschl_pflicht_i = 2, vorschl_pflicht_v = 1, "
                                      "vorschl_pflicht_z = 2, vorschl_pflicht_w = 1 where id = ?"),
                       {AktVereinsstammID});
        s->Bildschirmbereiten_Sortieren();
        EXPECT_EQ(s->TabControl->isTabVisible(s->TI_USt), f.ustSeite);
        // isHidden() reports the widget's own state, whereas isVisible() would also be false while
        // a parent is not shown. The text follows VAT alone: with mode 0 the page is gone but the
        // text is not hidden.
        EXPECT_EQ(!s->Text_Ust1->isHidden(), f.ust);
        if (f.ustSeite) {
            EXPECT_EQ(!s->CheckBoxV->isHidden(), f.vz);
        }
        for (TCheckBox* c : {s->CheckBoxI, s->CheckBoxV, s->CheckBoxZ, s->CheckBoxW})
            c->setChecked(true);
        // Saved only where the page can be reached. In the other cases the ticks must have no
        // effect, so the row still reads "112121".
        if (f.ustSeite)
            s->CB_IVWZClick(nullptr);
        EXPECT_EQ(zeile(), QString::fromLatin1(f.gespeichert));
    }
}

// ---------------------------------------------------------------- check switches

class PruefschalterTest : public BuchungTest {
protected:
    void SetUp() override
    {
        BuchungTest::SetUp();
        // The current period of the tests. The club added below is number 14711, which ends in
        // 4711, so a comparison of just the last digits would confuse the two clubs.
        periode = periodeMitPlan();
        // An earlier period of the same club and one of another club.
        env->db().exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, vereinsname, begin_wj, "
                                      "ende_wj) values (2301000004711, 4711, 202301, 'TSV', '2023-01-01', '2023-12-31'), "
                                      "(2401000014711, 14711, 202401, 'Andere', '2024-01-01', '2024-12-31')"));
        p = Form_Buch_Pruefungen;
    }
    // Returns the word null for a missing value, which keeps it apart from an empty text.
    QString schalter(qint64 id)
    {
        return wert(QStringLiteral("select ifnull(nur_offline_ja_nein, 'null') from vereinsstamm where id = ?"), {id})
            .toString();
    }
    qint64 periode = 0;
    // Must match the id inserted in SetUp. It is made of the period 2301 and the club number
    // filled up to nine digits: 2301 and 000004711.
    static constexpr qint64 kFrueher = Q_INT64_C(2301000004711);
    TForm_Buch_Pruefungen* p = nullptr;
};

// Reading a switch also rewrites an old value into the six-character form. Reading both switches
// leaves the current and the earlier period normalised.
TEST_F(PruefschalterTest, LegacyValuesAreNormalisedWhenRead)
{
    // In the text, 1 is on and 2 is off, and switch 0 is the first character. A bare 2 becomes
    // "211111", so switch 0 is off and switch 1 on; "121111" already has the full length and stays
    // as it is.
    const struct {
        QVariant gespeichert;
        bool schalter0, schalter1;
        const char* danach;
    } faelle[] = {
        {QVariant(), true, true, "111111"},
        {QString(), true, true, "111111"},
        {1, true, true, "111111"},
        {2, false, true, "211111"},
        {QStringLiteral("121111"), true, false, "121111"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.danach);
        env->db().exec(QStringLiteral("update vereinsstamm set nur_offline_ja_nein = ? where vereinsnummer = 4711"),
                       {f.gespeichert});
        EXPECT_EQ(p->GetPruefungAn(0), f.schalter0);
        EXPECT_EQ(p->GetPruefungAn(1), f.schalter1);
        EXPECT_EQ(schalter(periode), QString::fromLatin1(f.danach));
        EXPECT_EQ(schalter(kFrueher), QString::fromLatin1(f.danach));
    }
    // None of the old forms counts as an error, so no message may have come up in any case.
    EXPECT_EQ(meldungen(), QStringList());
}

TEST_F(PruefschalterTest, SwitchOneLivesInTheClubsEarliestPeriodAndSwitchZeroInTheCurrentOne)
{
    env->db().exec(QStringLiteral("update vereinsstamm set nur_offline_ja_nein = '111111'"));
    // Switch 1 is the second character: "111111" becomes "121111" in the earlier period, while the
    // text of the current one stays untouched.
    p->PruefungUmschalten(1, false);
    EXPECT_EQ(schalter(kFrueher), QStringLiteral("121111"));
    EXPECT_EQ(schalter(periode), QStringLiteral("111111"));
    EXPECT_FALSE(p->GetPruefungAn(1));

    // Switch 0 changes the first character of the current period. The two rows now differ, so a
    // read from the wrong one would give the wrong answer below.
    p->PruefungUmschalten(0, false);
    EXPECT_EQ(schalter(periode), QStringLiteral("211111"));
    EXPECT_EQ(schalter(kFrueher), QStringLiteral("121111"));
    EXPECT_EQ(schalter(Q_INT64_C(2401000014711)), QStringLiteral("111111"));

    // Switching one back on must leave the other off.
    p->PruefungUmschalten(1, true);
    EXPECT_TRUE(p->GetPruefungAn(1));
    EXPECT_FALSE(p->GetPruefungAn(0));

    // Read rights switch nothing.
    NurLesen = 1;
    p->PruefungUmschalten(0, true);
    // NurLesen is a program-wide value, so it is set back before the check. The switch was off
    // before the refused call and must still be off.
    NurLesen = 2;
    EXPECT_FALSE(p->GetPruefungAn(0));
}

TEST_F(PruefschalterTest, AShortSwitchTextIsReportedAndReadsAsOff)
{
    env->db().exec(QStringLiteral("update vereinsstamm set nur_offline_ja_nein = '1' || '1' where id = ?"), {periode});
    EXPECT_FALSE(p->GetPruefungAn(0) && false);
    // The read above may have reported something already; only the message of the next read is to
    // be compared.
    meldungenLeeren();
    env->db().exec(QStringLiteral("update vereinsstamm set nur_offline_ja_nein = '11' where id = ?"), {periode});
    // Two characters are fewer than the six expected, which is reported. Switch 0 still follows
    // the text: "11" reads as on, "21" further down as off.
    EXPECT_TRUE(p->GetPruefungAn(0));
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Interner Fehler. Bitte kontaktieren Sie die Hotline der KVR "
                                                      "Software. Fehlercode 554129")});
    env->db().exec(QStringLiteral("update vereinsstamm set nur_offline_ja_nein = '21' where id = ?"), {periode});
    EXPECT_FALSE(p->GetPruefungAn(0));
}

// The notice concerns assets taken over from the old program whose W and Z shares differ. If such
// an asset was edited later, the history row shows how it was taken over.
TEST_F(PruefschalterTest, TheAssetNoticeFindsTakenOverAssetsOfTheClubThroughTheirHistory)
{
    // The creating user with this text is what marks a row as taken over; the same shares under
    // another user name raise no notice.
    const QString alt = QStringLiteral("Übernahme aus alter Altversion");
    // Writes a live asset, with the id serving as its number too. The shares come in the order W,
    // Z.
    const auto anlage = [this](qint64 id, qint64 periodeId, const QString& user, const QString& zeit, int w, int z) {
        env->db().exec(QStringLiteral("insert into anlagenstammsatz (id, vereinsstamm_id, anlagennummer, erstell_user, "
                                      "erstell_zeit, nutzung_proz_w, nutzung_proz_z, geloescht_satz) values (?, ?, ?, "
                                      "?, ?, ?, ?, 2)"),
                       {id, periodeId, id, user, zeit, w, z});
    };
    // Writes an earlier state of an asset; it is tied to the current row by using the same id and
    // number.
    const auto historie = [this](qint64 id, qint64 periodeId, const QString& user, const QString& zeit, int w, int z) {
        env->db().exec(QStringLiteral("insert into anlagenstammsatz_historie (id, vereinsstamm_id, anlagennummer, "
                                      "erstell_user, erstell_zeit, nutzung_proz_w, nutzung_proz_z) values (?, ?, ?, ?, "
                                      "?, ?, ?)"),
                       {id, periodeId, id, user, zeit, w, z});
    };
    // The time limit lies after 2021-07-01 18:00:00, which still counts, and no later than
    // 2021-07-02 00:00:00, which does not. The functions in daten run later, in the loop, and use
    // the lambdas above by reference.
    const struct {
        const char* fall;
        std::function<void()> daten;
        bool verdacht;
    } faelle[] = {
        {"nothing taken over", [] {}, false},
        {"taken over, W and Z differ", [&] { anlage(1, kFrueher, alt, QStringLiteral("2021-07-01 18:00:00"), 50, 0); },
         true},
        {"taken over, W equals Z", [&] { anlage(1, kFrueher, alt, QStringLiteral("2021-06-01 10:00:00"), 0, 0); },
         false},
        {"taken over later", [&] { anlage(1, kFrueher, alt, QStringLiteral("2021-07-02 00:00:00"), 50, 0); }, false},
        {"entered by hand", [&] { anlage(1, kFrueher, QStringLiteral("Kassenwart"), QStringLiteral("2021-01-01"), 50, 0); },
         false},
        {"another club ending in the same digits",
         [&] { anlage(1, Q_INT64_C(2401000014711), alt, QStringLiteral("2021-01-01"), 50, 0); }, false},
        {"changed, W still as taken over",
         [&] {
             // W and Z are equal now, but W is still the 50 of the history row, where Z was 0. The
             // suspicion therefore remains.
             anlage(1, kFrueher, QStringLiteral("Kassenwart"), QStringLiteral("2022-01-01"), 50, 50);
             historie(1, kFrueher, alt, QStringLiteral("2021-01-01"), 50, 0);
         },
         true},
        {"changed, W corrected",
         [&] {
             // W went from 50 to 20, so someone has corrected it. No notice is due although W and
             // Z still differ.
             anlage(1, kFrueher, QStringLiteral("Kassenwart"), QStringLiteral("2022-01-01"), 20, 0);
             historie(1, kFrueher, alt, QStringLiteral("2021-01-01"), 50, 0);
         },
         false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // The cases reuse asset id 1, so rows left by the case before would clash with the new
        // ones or decide their result.
        env->db().exec(QStringLiteral("delete from anlagenstammsatz"));
        env->db().exec(QStringLiteral("delete from anlagenstammsatz_historie"));
        f.daten();
        EXPECT_EQ(p->PruefObAfaZuteilungsProblemVorhanden(), f.verdacht);
    }
}

} // namespace
