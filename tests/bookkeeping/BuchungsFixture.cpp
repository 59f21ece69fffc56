#include "BuchungsFixture.h"

#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "platform/sql/Database.h"
#include "shell/Unit_Sys_Verein_anlegen.h"

void BuchungTest::SetUp()
{
    neuStarten();
}

void BuchungTest::neuStarten(const QString& programm)
{
    forms.free();
    env.reset();
    ProgramEnvironment::Options o;
    o.executable = programm;
    starten(o);
    // A test database need not survive a power cut.
    env->db().exec(QStringLiteral("pragma synchronous = off"));
    Form_DataCon->VorlageUebernommen = true;
    ReferenzdatenAktualisieren();
    AktNutzer = QStringLiteral("Test");
    b = Frame_Buch_Master;
}

qint64 BuchungTest::periodeMitPlan(const Plan& p)
{
    Database& db = env->db();
    Transaction t(db);
    const qint64 nummer = 4711;
    const qint64 id = (p.begin.toString(QStringLiteral("yyMM")) + QStringLiteral("%1").arg(nummer, 9, 10, QChar(u'0')))
                          .toLongLong();
    if (!db.scalar(QStringLiteral("select 1 from vereine where vereinsnummer = ?"), {nummer}).isValid())
        db.exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online, version_spender) "
                               "values (?, 'offline', 0)"),
                {nummer});
    db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, vereinsname, begin_wj, ende_wj, "
                           "vereinsart_id, anzahl_ver_bereiche, ust_an_aus, sort_finkto_dat_bel_eing, "
                           "belegnr_auto_manuell, hilfe_An_aus, vorschl_pflicht_i, vorschl_pflicht_v, "
                           "vorschl_pflicht_w, vorschl_pflicht_z) "
                           "select ?, ?, ?, 'TSV Musterstadt', ?, ?, id, anzahl_bereiche, ?, 1, ?, 1, "
                           "vorschl_pflicht_i, vorschl_pflicht_v, vorschl_pflicht_w, vorschl_pflicht_z "
                           "from vereinsart where id = ?"),
            {id, nummer, p.begin.toString(QStringLiteral("yyyyMM")).toInt(), p.begin.toString(Qt::ISODate),
             p.ende.toString(Qt::ISODate), p.ust ? 1 : 2, p.belegnrAuto, p.vereinsart});
    Form_DataCon->VariablenSetzen(id, false);
    Frame_Sys_Verein_anlegen->KontenplanAusVorlageAnlegen();
    KontenklassenIDNachtragen();
    Form_DataCon->DatMaxBuch_lesen();
    t.commit();
    return id;
}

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
    meldungenLeeren();
}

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

void BuchungTest::buchungAuswaehlen(qint64 id)
{
    b->BuchungsGridfuellen();
    TGridView* g = b->StringGrid_Buchungen2;
    for (int z = 0; z < g->rowCount(); ++z)
        if (g->cells(9, z) == QString::number(id))
            g->selectRow(z);
    ASSERT_EQ(g->cells(9, g->selectedRow()), QString::number(id));
}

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

void BuchungTest::tippen(TEdit* feld, const QString& text)
{
    betreten(feld);
    feld->setText(text);
    verlassen(feld);
}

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
