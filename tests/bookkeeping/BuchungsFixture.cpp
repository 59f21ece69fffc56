/*
 * Brings the program to a bookkeeping screen that tests can work on, drives it like a user, and
 * checks how it behaves when a write is refused. A start comes first, then a period with its chart
 * of accounts, then a finance account; each step relies on globals such as AktVereinsstammID and
 * AktFinanzkontoID set by the one before. Bookings are either typed into the screen or inserted
 * directly. The two checking methods at the end run lists of clicks and compare the window or the
 * data before and after.
 */
#include "BuchungsFixture.h"

#include "AbgelehnteKlicks.h"
#include "AlsNutzer.h"
#include "FremdeSperre.h"

#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "platform/report/ReportPreview.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_Verein_anlegen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>

void BuchungTest::SetUp()
{
    neuStarten();
}

// Also called in the middle of a test to begin again, possibly as another edition of the program.
// Period and finance account must then be set up anew.
void BuchungTest::neuStarten(const QString& programm)
{
    alsAusgabeStarten(programm);
    // A test database need not survive a power cut.
    env->db().exec(QStringLiteral("pragma synchronous = off"));
    Form_DataCon->VorlageUebernommen = true;
    ReferenzdatenAktualisieren();
    AktNutzer = QStringLiteral("Test");
    // Taken after the start, so that b refers to the bookkeeping frame of this run.
    b = Frame_Buch_Master;
}

// Creates the period, makes it current and fills its chart of accounts, all in one transaction. It
// may be called again for another year of the same club.
qint64 BuchungTest::periodeMitPlan(const Plan& p)
{
    Database& db = env->db();
    Transaction t(db);
    const qint64 nummer = 4711;
    // yyMM and the club number in nine digits: a year beginning in January 2024 gives 2401 and
    // 000004711, so 2401000004711.
    const qint64 id = (p.begin.toString(QStringLiteral("yyMM")) + QStringLiteral("%1").arg(nummer, 9, 10, QChar(u'0')))
                          .toLongLong();
    // The club is shared by its periods, so a second year must not insert it again.
    if (!db.scalar(QStringLiteral("select 1 from vereine where vereinsnummer = ?"), {nummer}).isValid())
        db.exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online, version_spender) "
                               "values (?, 'offline', 0)"),
                {nummer});
    // Number of areas and the four vorschl_pflicht values come from the vereinsart row. With an
    // unknown p.vereinsart the select is empty and no period is inserted, without an SQL error.
    db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, vereinsname, begin_wj, ende_wj, "
                           "vereinsart_id, anzahl_ver_bereiche, ust_an_aus, sort_finkto_dat_bel_eing, "
                           "belegnr_auto_manuell, hilfe_An_aus, vorschl_pflicht_i, vorschl_pflicht_v, "
                           "vorschl_pflicht_w, vorschl_pflicht_z) "
                           "select ?, ?, ?, 'TSV Musterstadt', ?, ?, id, anzahl_bereiche, ?, 1, ?, 1, "
                           "vorschl_pflicht_i, vorschl_pflicht_v, vorschl_pflicht_w, vorschl_pflicht_z "
                           "from vereinsart where id = ?"),
            {id, nummer, p.begin.toString(QStringLiteral("yyyyMM")).toInt(), p.begin.toString(Qt::ISODate),
             p.ende.toString(Qt::ISODate), p.ust ? 1 : 2, p.belegnrAuto, p.vereinsart});
    // The calls that follow take no period and work on the current one, so the new id has to be
    // set before them.
    Form_DataCon->VariablenSetzen(id, false);
    Frame_Sys_Verein_anlegen->KontenplanAusVorlageAnlegen();
    KontenklassenIDNachtragen();
    Form_DataCon->DatMaxBuch_lesen();
    t.commit();
    return id;
}

// Needs a current period, as the account is looked up by number alone. The opening booking is
// dated to the first day of the year, and its number is the account number with 0001 appended:
// 1200 gives 12000001. The account becomes the current one, which buchungSchreiben relies on.
qint64 BuchungTest::finanzkontoOeffnen(int nummer, double betrag)
{
    const qint64 konto = Form_DataCon->GetKtoPlanID(nummer);
    Frame_Buch_Ktoplan->EroeffnungsbuchungErstellen(konto, Money::fromDouble(betrag, Rounding::HalfAwayFromZero),
                                                    QString::number(nummer).append(QStringLiteral("0001")).toLongLong(),
                                                    BeginnWJ);
    AktFinanzkontoID = konto;
    return konto;
}

void BuchungTest::buchungsbildschirm(const Plan& plan)
{
    periodeMitPlan(plan);
    finanzkontoOeffnen(plan.finanzkonto);
    Form_DataCon->CallSubroutine(1101);
    // Messages from the setup are dropped, so a test sees only those it causes itself.
    meldungenLeeren();
}

// Unlike the overload above, this one restarts the program first, so nothing of an earlier period
// remains in use.
void BuchungTest::buchungsbildschirm(const QString& programm, int vereinsart, int finanzkonto)
{
    neuStarten(programm);
    Plan plan;
    plan.vereinsart = vereinsart;
    plan.finanzkonto = finanzkonto;
    buchungsbildschirm(plan);
}

// Picks an account that can be booked by hand and has no special function. The comparison in the
// order clause yields 1 or 0, so accounts with ivwz_aenderbar = 1 come first, and the lowest
// number decides among them. Without a match the result is 0.
int BuchungTest::aufwandskonto()
{
    return wert(QStringLiteral("select k.ktonummer from ktoplan k join kontenklassen c on k.kontenklassen_id = c.id "
                               "where k.vereinsstamm_id = ? and c.finanzkto = 2 and k.manuel_bebuchbar = 1 and "
                               "k.sonderfunktion is null order by c.ivwz_aenderbar = 1 desc, k.ktonummer limit 1"),
                {AktVereinsstammID})
        .toInt();
}

// Does nothing when the field is hidden, disabled or read-only, so callers need not know whether
// the chosen account lets the share be typed.
void BuchungTest::anteilTippen()
{
    if (b->EditIdeellAnteil->isVisible() && b->EditIdeellAnteil->isEnabled() && !b->EditIdeellAnteil->isReadOnly()) {
        alsNutzer::ersetzen(b->EditIdeellAnteil, QStringLiteral("100"));
        alsNutzer::feldVerlassen();
    }
}

// Goes past the screen and its checks. The counter account is passed by number and translated
// here; the other side is AktFinanzkontoID, so finanzkontoOeffnen must have run. The returned id
// is the one buchungAuswaehlen looks for.
qint64 BuchungTest::buchungSchreiben(qint64 zaehler, int beleg, const QString& datum, double betrag, int gegenkonto,
                                     int geloescht)
{
    const qint64 id = Form_DataCon->GetBuchungenID(zaehler);
    env->db().exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, "
                                  "betrag_eingabe, finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, "
                                  "erstell_zeit, erstell_user, geloescht, art) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?, 1, '2024-01-01 10:00:00', 'Test', ?, "
                                  "'Sachkontenbuchung')"),
                   {AktVereinsstammID, zaehler, id, beleg, datum, betrag, AktFinanzkontoID,
                    Form_DataCon->GetKtoPlanID(gegenkonto), geloescht});
    return id;
}

// The grid is reloaded first, so bookings inserted directly are found too. Column 9 holds the id
// as text. If no row matches, the old selection stays, and the assertion catches that; it ends
// only this helper, not the calling test.
void BuchungTest::buchungAuswaehlen(qint64 id)
{
    b->BuchungsGridfuellen();
    TGridView* g = b->StringGrid_Buchungen2;
    for (int z = 0; z < g->rowCount(); ++z)
        if (g->cells(9, z) == QString::number(id))
            g->selectRow(z);
    ASSERT_EQ(g->cells(9, g->selectedRow()), QString::number(id));
}

// Enters the purchase of an asset and saves it. The program must answer with the panel for new
// assets before the click that starts a new one makes sense.
void BuchungTest::anlagenkaufUebergeben()
{
    b->SB_Buch_ManClick(nullptr);
    tippen(b->EditDatum, QStringLiteral("15.03.2024"));
    tippen(b->EditBetrag, QStringLiteral("-1190"));
    tippen(b->EditGegenkonto, QStringLiteral("990"));
    tippen(b->EditWirtschaftlichAnteil, QStringLiteral("100"));
    b->SB_Buch_Speichern->click();
    ASSERT_EQ(SignalPanel, Frame_Anlage_Uebersicht->Rect_Neue_Zuakt);
    Frame_Anlage_Uebersicht->CK_Anlage_Ueber_Neue_Anlage->click();
}

void BuchungTest::betreten(TEdit* feld)
{
    if (feld->onEnter)
        feld->onEnter();
}

void BuchungTest::verlassen(TEdit* feld)
{
    if (feld->onExit)
        feld->onExit();
}

// Sets the text between the two handlers, because the program does its checking and filling in
// there. No key events are sent and the focus does not move; anteilTippen takes the way over the
// keyboard.
void BuchungTest::tippen(TEdit* feld, const QString& text)
{
    betreten(feld);
    feld->setText(text);
    verlassen(feld);
}

// Queued answers are kept on purpose by callers that prepare them early; whoever queues them
// clears them.
void BuchungTest::meldungenLeeren()
{
    env->messages().texts.clear();
    env->messages().messagesShown.clear();
    env->messages().questions.clear();
}

QVariant BuchungTest::wert(const QString& sql, const QVariantList& params)
{
    return env->db().scalar(sql, params);
}

// Writes down what the user can see, one line per named visible widget with its state, then panel,
// focus and report. Two snapshots are equal only if nothing of this has changed, which is how a
// refused click is judged.
QStringList BuchungTest::fenster()
{
    QStringList s;
    const QAbstractItemModel* zuletzt = nullptr;
    for (QWidget* w : Form_Master->findChildren<QWidget*>()) {
        // A list's scroll bars follow its rows, which are compared; Qt shows
        // or hides them later, when it lays the list out again.
        if (w->objectName().isEmpty() || !w->isVisible() || w->objectName().startsWith(u"qt_scrollarea_"))
            continue;
        QString z = w->objectName();
        if (!w->isEnabled())
            z += QStringLiteral(" gesperrt");
        if (auto* feld = qobject_cast<QLineEdit*>(w))
            z += QStringLiteral(" [%1]%2").arg(feld->text(), feld->isReadOnly() ? QStringLiteral(" nur lesen") : QString());
        else if (auto* text = qobject_cast<QLabel*>(w))
            z += QStringLiteral(" [%1]").arg(text->text());
        else if (auto* knopf = qobject_cast<QAbstractButton*>(w))
            z += QStringLiteral(" [%1]%2").arg(knopf->text(), knopf->isChecked() ? QStringLiteral(" an") : QString());
        else if (auto* wahl = qobject_cast<QComboBox*>(w))
            z += QStringLiteral(" [%1]").arg(wahl->currentText());
        else if (auto* datum = qobject_cast<QDateEdit*>(w))
            z += QStringLiteral(" [%1]").arg(datum->date().toString(Qt::ISODate));
        else if (auto* reiter = qobject_cast<QTabBar*>(w))
            z += QStringLiteral(" Reiter %1").arg(reiter->currentIndex());
        s << z;
        auto* liste = qobject_cast<QTableView*>(w);
        // Two views in a row on the same model would list the same rows twice, so only the first
        // writes them.
        if (!liste || liste->model() == zuletzt)
            continue;
        zuletzt = liste->model();
        const QAbstractItemModel* m = liste->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList zeile;
            for (int c = 0; c < m->columnCount(); ++c)
                zeile << m->index(r, c).data().toString();
            s << zeile.join(u'|');
        }
        s << QStringLiteral("markiert %1").arg(liste->currentIndex().isValid() ? liste->currentIndex().row() : -1);
    }
    QWidget* panel = overlayPanel();
    s << QStringLiteral("Panel %1").arg(panel ? panel->objectName() : QString());
    s << QStringLiteral("Fokus %1").arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    // The address stands for the report itself: a preview that was given another report object
    // differs even if the window looks the same. It can be compared only within one run.
    s << QStringLiteral("Bericht %1").arg(reinterpret_cast<quintptr>(Frame_Sys_Drucken_1->frxPreview_Main->report().get()));
    return s;
}

// Each case clicks twice: once while another connection holds a lock, which must give exactly one
// message and leave the window as it was, and once after the lock is gone, which must succeed
// without any new preparation.
void BuchungTest::abgelehntPruefen(const std::vector<Klickfall>& faelle, const std::function<QStringList()>& zusatz)
{
    sperrenSofortMelden(env->db());
    // An empty std::function throws when called, so the extra lines are asked for only if there
    // are any.
    const auto zustand = [&zusatz] { return fenster() + (zusatz ? zusatz() : QStringList()); };
    for (const Klickfall& f : faelle) {
        SCOPED_TRACE(f.name);
        meldungenLeeren();
        if (f.vorher)
            f.vorher();
        // The preparation must be silent, or the count of one message below would not belong to
        // the click.
        ASSERT_EQ(env->messages().messagesShown, QStringList{});
        const QStringList vorher = zustand();
        {
            // The lock lasts until the end of this block; the second click has to stay outside it.
            FremdeSperre sperre(env->databaseFile(), f.sperre);
            ASSERT_TRUE(sperre.gehalten());
            f.klick();
            ASSERT_EQ(env->messages().messagesShown.size(), 1) << env->messages().messagesShown.join(u'|').toStdString();
            EXPECT_TRUE(env->messages().messagesShown[0].startsWith(gesperrtMeldung()))
                << env->messages().messagesShown[0].toStdString();
            // Compared while the lock is still held, before the second click can change anything.
            EXPECT_EQ(abweichung(vorher, zustand()), QString());
            EXPECT_FALSE(Form_Master->Rect_Bitte_Geduld->isVisible());
        }
        meldungenLeeren();
        f.klick();
        EXPECT_EQ(env->messages().messagesShown, QStringList{});
        if (f.danach)
            f.danach();
        // An answer that was not used up must not reply to a question of the next case.
        env->messages().answers.clear();
    }
}

// Hands the click to beiJederAnweisungAbgelehnt to be refused statement by statement. Here vorher
// and danach are called unconditionally, so every case has to supply both.
void BuchungTest::schreibklicksPruefen(const std::vector<AbgelehnterKlick>& faelle, const Runden& runden,
                                       bool jederSchreibt)
{
    sperrenSofortMelden(env->db());
    for (const AbgelehnterKlick& f : faelle) {
        SCOPED_TRACE(f.name);
        meldungenLeeren();
        f.vorher();
        ASSERT_EQ(env->messages().messagesShown, QStringList{});
        const QStringList datenVorher = runden.daten();
        // The click may run many times, and each run that asks uses up an answer. Queuing it
        // inside the lambda gives every run its own.
        const auto klick = [&] {
            if (f.frage)
                env->messages().answers.push_back(QMessageBox::Yes);
            f.klick();
        };
        beiJederAnweisungAbgelehnt(*env, klick, runden);
        if (!f.hinweis) {
            EXPECT_EQ(env->messages().messagesShown, QStringList{});
        }
        // A click that writes nothing would pass the refusals trivially. The changed data prove
        // that there was something to refuse.
        if (jederSchreibt) {
            EXPECT_NE(runden.daten(), datenVorher);
        }
        // Cleared before danach, so what that does starts without leftover answers;
        // abgelehntPruefen clears only after it.
        env->messages().answers.clear();
        f.danach();
    }
}
