// Writes pictures of the booking screen, idle and in manual entry, for each
// chart mode, with VAT on and off, in both editions, at the designed window
// size and a large one. Run with the folder for the pictures as
// KVR_ANSICHT_ORDNER; without it nothing is written.

#include "BuchungsFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

// Grabs the main window into a folder passed with each call; the test builds the file names from
// the plan, the VAT setting and the window size.
class AnsichtTest : public BuchungTest {
protected:
    void bild(const QString& ordner, const QString& name)
    {
        QApplication::processEvents();
        Form_Master->grab().save(ordner + u'/' + name + QStringLiteral(".png"));
    }
};

TEST_F(AnsichtTest, Bilder)
{
    const QString ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    if (ordner.isEmpty())
        GTEST_SKIP();
    QDir().mkpath(ordner);
    // Each row pairs a chart type with accounts that its own chart contains, so a number cannot be
    // moved to another row unchecked. Five rows, two VAT settings and two sizes make 20 runs with
    // two pictures each.
    const struct {
        const char* programm;
        int vereinsart;
        int finanzkonto;
        const char* gegenkonto;
        const char* betrag;
    } plaene[] = {
        {"KVRKasimo", 10, 100, "550", "119"},    {"KVRKasimo", 20, 100, "600", "-238,50"},
        {"KVRKasimo", 30, 921, "8000", "119"},   {"KVRKasimo", 40, 16000, "42020", "119"},
        {"KVRLumeno", 60, 1601, "4000", "119"},
    };
    for (const auto& p : plaene) {
        for (const bool ust : {true, false}) {
            for (const QSize groesse : {QSize(1020, 620), QSize(1280, 800)}) {
                // Every combination starts the program afresh, so no period, text or panel size is
                // carried over from the one before.
                neuStarten(QString::fromLatin1(p.programm));
                Form_Master->resize(groesse);
                Plan plan;
                plan.vereinsart = p.vereinsart;
                plan.ust = ust;
                plan.finanzkonto = p.finanzkonto;
                buchungsbildschirm(plan);
                // The name is put together after the screen is set up, because AnzahlVerBereiche
                // depends on the period just made current. With 4 areas a name begins
                // KVRKasimo_4_ust_1020x620; the suffixes keep these pictures apart from those
                // taken further down under the same beginning.
                const QString name = QStringLiteral("%1_%2_%3_%4x%5")
                                         .arg(QString::fromLatin1(p.programm))
                                         .arg(AnzahlVerBereiche)
                                         .arg(ust ? QStringLiteral("ust") : QStringLiteral("ohne"))
                                         .arg(groesse.width())
                                         .arg(groesse.height());
                bild(ordner, name + QStringLiteral("_leer"));
                b->SB_Buch_ManClick(nullptr);
                tippen(b->EditGegenkonto, QString::fromLatin1(p.gegenkonto));
                tippen(b->EditBetrag, QString::fromLatin1(p.betrag));
                b->EditBemerkung->setText(QStringLiteral("Beitrag Mai"));
                bild(ordner, name + QStringLiteral("_erfassung"));
            }
        }
    }
    // The direct block of key 880.
    neuStarten(QStringLiteral("KVRKasimo"));
    Form_Master->resize(1020, 620);
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    tippen(b->Edit_UStSchluessel, QStringLiteral("880"));
    bild(ordner, QStringLiteral("KVRKasimo_4_ust_880"));

    // At the keyboard: a letter the VAT key refuses, and the save button
    // reached by Tab.
    for (const QSize groesse : {QSize(1020, 620), QSize(1280, 800)}) {
        neuStarten(QStringLiteral("KVRKasimo"));
        Form_Master->resize(groesse);
        buchungsbildschirm();
        // Qt reports a focus widget only for the active window, and the Tab loop below depends on
        // it.
        QApplication::setActiveWindow(Form_Master);
        b->SB_Buch_ManClick(nullptr);
        tippen(b->EditBetrag, QStringLiteral("50"));
        tippen(b->EditGegenkonto, QStringLiteral("205"));
        b->Edit_UStSchluessel->setFocus();
        // The letter is sent as a key event and not set as text, so that it passes through the
        // field's own key handling, which refuses it and shows the hint.
        QTest::keyClicks(b->Edit_UStSchluessel, QStringLiteral("S"));
        const QString name = QStringLiteral("KVRKasimo_4_ust_%1x%2").arg(groesse.width()).arg(groesse.height());
        bild(ordner, name + QStringLiteral("_hinweis"));
        b->EditZweckAnteil->setFocus();
        // Tab goes to whichever widget has the focus at that moment, so the loop follows the real
        // Tab order from the share field onwards. The save button has to stay enabled and in that
        // order, since reaching it is the only way out.
        while (QApplication::focusWidget() != b->SB_Buch_Speichern)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        bild(ordner, name + QStringLiteral("_speichern_fokus"));
    }
}

} // namespace
