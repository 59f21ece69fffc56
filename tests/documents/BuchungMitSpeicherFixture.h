#pragma once

// The booking screen of a club with its chart on cash account 100, and a
// document store on the WebDAV test server: receipts captured from the
// booking screen as a user does.

#include "BuchungsFixture.h"
#include "DokuFixture.h"

#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Bearbeiten.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Utils.h"
#include "documents/Unit_Doku_Warten.h"
#include "platform/Settings.h"
#include "platform/sql/Database.h"

#include <QFile>
#include <QTemporaryDir>

class BuchungMitSpeicherTest : public BuchungTest {
protected:
    void SetUp() override
    {
        BuchungTest::SetUp();
        DokuEinstellungen = TDokuEinstellungen();
        buchungsbildschirm();
        verzeichnis = dokuSpeicherEinrichten(*env, AktVereinsstammID, SpeicherArt::WebDAV);
        ASSERT_FALSE(verzeichnis.isEmpty());
    }

    void TearDown() override
    {
        WartenSchliessen();
        DokuEinstellungen = TDokuEinstellungen();
        BuchungTest::TearDown();
        Settings::clear();
    }

    // An open bank line of the account.
    void bankzeile(int id, const QString& datum, double betrag, const QString& empfaenger)
    {
        env->db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, "
                                      "datum, betrag, empfaenger, verwendungszweck, status) "
                                      "values (?, ?, ?, ?, ?, ?, ?, 'Zweck', 'offen')"),
                       {id, id, AktVereinsstammID, AktFinanzkontoID, datum, betrag, empfaenger});
    }

    // "Belege" and "Neuen Beleg aufnehmen" with a file of that name; true
    // when the capture screen opened.
    bool erfassungOeffnen(const QString& name)
    {
        const QString pfad = eingang.path() + u'/' + name;
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("Beleg");
        f.close();
        b->CornerButtonBelegeClick(b->CornerButtonBelege);
        env->dialogs().fileLists.push_back({pfad});
        Frame_Doku_Master->CornerButtonNeuerBelegClick();
        return Frame_Doku_Bearbeiten && !Frame_Doku_Bearbeiten->isHidden();
    }

    // The receipt captured with "Zuordnung zur ausgewählten Buchung" and the
    // archive left with "OK - Beenden"; its id, 0 when none was stored.
    qint64 belegAufnehmen(const QString& name)
    {
        if (!erfassungOeffnen(name))
            return 0;
        Frame_Doku_Bearbeiten->RadioButtonZuordAktBeleg->setChecked(true);
        Frame_Doku_Bearbeiten->ButtonOKClick();
        Frame_Doku_Master->ButtonOKClick();
        return wert(QStringLiteral("select max(id) from dokumente")).toLongLong();
    }

    // The row of the documents table as "flag modul_id".
    QString zeile(qint64 id)
    {
        return wert(QStringLiteral("select actionflag || ' ' || ifnull(modul_id, '') from dokumente where id = ?"), {id})
            .toString();
    }

    bool aufDemSpeicher(qint64 id)
    {
        const QString name = wert(QStringLiteral("select dateiname_server from dokumente where id = ?"), {id}).toString();
        return QFile::exists(dokuKlubOrdner(verzeichnis, AktVereinsstammID) + name);
    }

    // The mark of the bookings list for a booking with receipts ("X").
    QString markierung(qint64 buchung)
    {
        b->BuchungsGridfuellen();
        TGridView* g = b->StringGrid_Buchungen2;
        for (int z = 0; z < g->rowCount(); ++z)
            if (g->cells(9, z) == QString::number(buchung))
                return g->cells(10, z);
        return QStringLiteral("?");
    }

    // The booking made from the bank line.
    qint64 bankbuchung(int id)
    {
        return wert(QStringLiteral("select buchungen_id from bankdaten where id = ?"), {id}).toLongLong();
    }

    qint64 neuesteBuchung()
    {
        return wert(QStringLiteral("select max(id) from buchungen where geloescht = 2")).toLongLong();
    }

    QString verzeichnis;
    QTemporaryDir eingang;
};
