// Writes pictures of the booking list with its markers and balance strip
// in both editions, of a search hit, of a change under way, of
// bank-assisted entry with a proposal and with its line kept after the
// question on another, and of the split text of the cost-centre field.
// Run with the folder for the pictures as
// KVR_ANSICHT_ORDNER; without it nothing is written.

#include "BuchungsFixture.h"

#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

// Fills the current period with rows that bring out the list's markers and grabs the main window
// after each step. The bookings go straight into the tables, so the screen has to be set up again
// before it can show them.
class ListenAnsicht : public BuchungTest {
protected:
    void bild(const QString& name)
    {
        // Layout and paint events still waiting are delivered first, or the picture could show the
        // window as it was before the last step.
        QApplication::processEvents();
        Form_Master->grab().save(m_ordner + u'/' + name + QStringLiteral(".png"));
    }

    // Bookings of a quarter: a split, a transfer, documents, VAT.
    void buchungen()
    {
        // Opening 110 makes it the account booked on, so account 100 is made current again two
        // lines on; the bookings below belong to the current account.
        finanzkontoOeffnen(110);
        const qint64 bank = AktFinanzkontoID;
        AktFinanzkontoID = Form_DataCon->GetKtoPlanID(100);
        Database& db = env->db();
        const char* bemerkungen[] = {"Beitrag Müller", "Hallenmiete Januar", "Getränke Sommerfest", "Trikots Jugend",
                                     "Spende Bäckerei", "Beitrag Meier", "Schiedsrichter", "Platzpflege"};
        for (int i = 0; i < 8; ++i) {
            // For i = 1 this gives counter 11, document 1000003, 2024-01-17 and -(45.5 + 37) =
            // -82.50 on account 600. The first bank line in the test repeats that date and amount,
            // so change them together. Document numbers start at 1000002 because the opening
            // booking of account 100 has 1000001.
            const qint64 id = buchungSchreiben(10 + i, 1000002 + i, QDate(2024, 1, 8).addDays(9 * i).toString(Qt::ISODate),
                                               (i % 3 ? -1 : 1) * (45.5 + 37 * i), i % 2 ? 600 : 205);
            db.exec(QStringLiteral("update buchungen set bemerkung = ?, prozent_i = 100 where id = ?"),
                    {QString::fromUtf8(bemerkungen[i]), id});
            // Any VAT key will do here, since the row only has to carry a key and a tax amount.
            if (i == 3)
                db.exec(QStringLiteral("update buchungen set mwst_betrag = -12.34, mwstschluessel_id = "
                                       "(select id from mwstschluessel limit 1) where id = ?"),
                        {id});
            // Bookings 1 and 2 become parts of one split by sharing the reference 5 and the
            // document number 1000003.
            if (i == 1 || i == 2)
                db.exec(QStringLiteral("update buchungen set splitt_referenz = 5, splitt_reihenfolge = 1, belegnummer "
                                       "= 1000003 where id = ?"),
                        {id});
            // The document is tied to its booking by the booking's id, stored as text in modul_id.
            if (i == 4 || i == 6)
                db.exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, dateiname, "
                                       "dateiname_server, modul_id) values (?, 'I', ?, ?, 'b.pdf', 'b.pdf', ?)"),
                        {i, AktVereinsstammID, i, QString::number(id)});
        }
        Q_UNUSED(bank);
        Form_DataCon->FloatFinKoTotBerechnenSetzen(AktFinanzkontoID, false);
    }

    QString m_ordner;
};

TEST_F(ListenAnsicht, Bilder)
{
    m_ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    if (m_ordner.isEmpty())
        GTEST_SKIP();
    QDir().mkpath(m_ordner);
    for (const char* programm : {"KVRKasimo", "KVRLumeno"}) {
        neuStarten(QString::fromLatin1(programm));
        Form_Master->resize(1280, 800);
        buchungsbildschirm();
        buchungen();
        // The screen was set up before the bookings existed, so its routine runs a second time to
        // bring them into the list.
        Form_DataCon->CallSubroutine(1101);
        bild(QStringLiteral("liste_%1").arg(QLatin1String(programm)));

        b->Edit_Such_Kto->onEnter();
        b->Edit_Such_Kto->setText(QStringLiteral("trikots"));
        // 13 is the key code of Enter, which starts the search; the lower-case text is meant to
        // hit "Trikots Jugend".
        b->Edit_Such_KtoKeyDown(13);
        bild(QStringLiteral("liste_suche_%1").arg(QLatin1String(programm)));

        // The answer is put in place before the click, because a question is answered from this
        // list without waiting for a user.
        env->messages().answers.assign({QMessageBox::Yes});
        b->SB_Buch_aender->click();
        bild(QStringLiteral("liste_aenderung_%1").arg(QLatin1String(programm)));
        b->SB_Erfass_BeendenClick(nullptr);

        // Bank lines with one booked, proposals from it for the next.
        const qint64 frueher = wert(QStringLiteral("select id from buchungen where bemerkung = 'Hallenmiete Januar'"))
                                   .toLongLong();
        env->db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, "
                                      "datum, betrag, empfaenger, verwendungszweck, status, buchungen_id) values "
                                      "(1, 1, ?1, ?2, '2024-01-17', -82.5, 'Stadt Musterstadt Sportamt', "
                                      "'Hallenmiete Januar Kd 4711', 'verbucht', ?3), "
                                      "(2, 2, ?1, ?2, '2024-02-16', -82.5, 'Stadt Musterstadt Sportamt', "
                                      "'Hallenmiete Februar Kd 4711', 'offen', null), "
                                      "(3, 3, ?1, ?2, '2024-02-20', 120, 'Anna Schmidt', 'Beitrag 2024', 'offen', "
                                      "null)"),
                       {AktVereinsstammID, AktFinanzkontoID, frueher});
        b->SB_Buch_BankClick(nullptr);
        bild(QStringLiteral("bank_vorschlag_%1").arg(QLatin1String(programm)));
        b->RB_Bemerkung_Verwendungszweck->click();
        bild(QStringLiteral("bank_verwendungszweck_%1").arg(QLatin1String(programm)));
        // Another line chosen with a remark typed, and "Nein" to the question.
        tippen(b->EditBemerkung, QStringLiteral("Hallenmiete Februar, 2 Termine"));
        b->StringGrid_Bank->selectRow(2);
        // The question comes through the event loop and not inside selectRow, so the loop has to
        // run until it is recorded.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !env->messages().questions.empty(); }));
        bild(QStringLiteral("bank_zeile_bleibt_%1").arg(QLatin1String(programm)));
        // Without this the next wait would end at once on the question already recorded.
        env->messages().questions.clear();
        env->messages().answers.assign({QMessageBox::Yes});
        b->StringGrid_Bank->selectRow(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !env->messages().questions.empty(); }));
        bild(QStringLiteral("bank_verbucht_%1").arg(QLatin1String(programm)));
        b->SB_Erfass_BeendenClick(nullptr);

        b->SB_Buch_ManClick(nullptr);
        tippen(b->EditBetrag, QStringLiteral("-200"));
        tippen(b->EditGegenkonto, QStringLiteral("600"));
        // The distribution is shared state that the signal below hands to the booking screen. It
        // is reset first so that only the two cost centres set here count, with 60 + 40 = 100
        // percent.
        KstVerteilung = TKstVerteilung();
        KstVerteilung.KstNr1 = 10;
        KstVerteilung.KstProz1 = Money::fromUnits(60);
        KstVerteilung.KstNr2 = 20;
        KstVerteilung.KstProz2 = Money::fromUnits(40);
        ProzessSignalSenden(QStringLiteral("KST_inBuchhaltungUebernehmen"));
        bild(QStringLiteral("kst_verteilung_%1").arg(QLatin1String(programm)));
    }
}

} // namespace
