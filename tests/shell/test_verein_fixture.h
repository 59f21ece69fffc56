#pragma once

#include "TestPrinters.h"

// A started program with the yearly reference data loaded, as before the
// first club is created, and helpers that drive the club-creation sheets,
// write bookings and compare the whole database.

#include "ShellFixture.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include <QStringList>
#include <QVariantList>
#include <ostream>


class VereinTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Form_DataCon->VorlageUebernommen = true;
        ReferenzdatenAktualisieren();
        AktVereinsstammID = 0;
        BeginnWJ = EndeWJ = QDate();
        env->messages().texts.clear();
        env->messages().messagesShown.clear();
    }

    Database& db() { return env->db(); }
    TFrame_Sys_Verein_anlegen* f() { return Frame_Sys_Verein_anlegen; }

    qint64 zahl(const QString& sql, const QVariantList& params = {})
    {
        return db().scalar(sql, params).toLongLong();
    }

    // Every table of the database, every row as text, in a fixed order: two
    // equal dumps mean an unchanged database.
    QStringList dump()
    {
        QStringList tabellen;
        Dataset t(db());
        t.setSql(QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
        t.open();
        for (t.first(); !t.eof(); t.next())
            tabellen << t.field(0).toString();
        t.close();
        QStringList zeilen;
        for (const QString& tabelle : tabellen) {
            QStringList ausdruecke;
            for (const QString& spalte : db().columnNames(tabelle))
                ausdruecke << QStringLiteral("quote(%1)").arg(Database::quoted(spalte));
            Dataset q(db());
            q.setSql(QStringLiteral("select %1 from %2 order by rowid")
                         .arg(ausdruecke.join(QStringLiteral(" || ',' || ")), Database::quoted(tabelle)));
            q.open();
            for (q.first(); !q.eof(); q.next())
                zeilen << tabelle + QStringLiteral(": ") + q.field(0).toString();
        }
        return zeilen;
    }

    // The rows that are only in one of two dumps ("-" before, "+" after);
    // empty when the database is unchanged.
    static std::string unterschied(const QStringList& vorher, const QStringList& nachher)
    {
        QStringList u;
        for (const QString& z : vorher)
            if (!nachher.contains(z))
                u << QStringLiteral("- ") + z;
        for (const QString& z : nachher)
            if (!vorher.contains(z))
                u << QStringLiteral("+ ") + z;
        if (u.isEmpty() && vorher != nachher)
            u << QStringLiteral("(gleiche Zeilen, andere Reihenfolge oder Anzahl)");
        return u.join(u'\n').left(4000).toStdString();
    }

    // The club-and-period sheet of a new local club, filled in.
    void neuerVereinVorbereiten(const QString& nummer, const QString& name, const QString& jahr, int planIndex)
    {
        f()->Bildschirmbereiten_Registrierung(ModusNeuerVereinOhneServer);
        AktNutzer = QStringLiteral("System - Neuanlege");
        f()->EditVereinsnummer->setText(nummer);
        f()->EditVereinsname->setText(name);
        f()->EditJahr->setText(jahr);
        f()->ComboBoxKontenplan->setCurrentIndex(planIndex);
    }

    // A new local club through its sheets: club and period, VAT, the user
    // administration's hand-back. Charts without area split are confirmed.
    // Then its new period is opened, as the login of one of its users would.
    void neuerVereinAnlegen(const QString& nummer, const QString& name, const QString& jahr, int planIndex,
                            bool ust = true)
    {
        neuerVereinVorbereiten(nummer, name, jahr, planIndex);
        if (planIndex >= 3)
            env->messages().answers.push_back(QMessageBox::Yes);
        f()->CB_OK_2->click();
        f()->CheckBox_USt->setChecked(ust);
        f()->CB_UST_OK->click();
        ProzessSignalSenden(QStringLiteral("Verein_Periode_anlegen_aus_nutzerverwaltzung"));
        const qint64 neu = db().scalar(QStringLiteral("select max(id) from vereinsstamm where vereinsnummer = ?"),
                                       {nummer.toLongLong()})
                               .toLongLong();
        if (neu > 0) {
            NurLesen = 2;
            Form_DataCon->VariablenSetzen(neu, true);
        }
    }

    // The id of a period as the program forms it.
    static qint64 periodenId(const QDate& beginn, qint64 nummer)
    {
        return (beginn.toString(QStringLiteral("yyMM")) + QStringLiteral("%1").arg(nummer, 9, 10, QChar(u'0')))
            .toLongLong();
    }

    // A live booking on a financial account of a period against a contra
    // account, both given by their numbers.
    void buchen(qint64 periode, qint64 finanzkonto, qint64 gegenkonto, double betrag, qint64 zaehler,
                const QString& datum = QStringLiteral("2023-05-02"), int geloescht = 2,
                const QString& art = QStringLiteral("Buchung"))
    {
        db().exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, datum, betrag_eingabe, "
                                 "finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, erstell_zeit, erstell_user, "
                                 "geloescht, art) values (?, ?, ?, ?, ?, ?, ?, 2, '2023-05-02 10:00:00', 'Test', ?, ?)"),
                  {periode, zaehler, QString::number(periode) + QStringLiteral("%1").arg(zaehler, 6, 10, QChar(u'0')),
                   datum, betrag, QString::number(periode) + QString::number(finanzkonto),
                   QString::number(periode) + QString::number(gegenkonto), geloescht, art});
    }
};

// The local club 1234567 "Musterverein" with its first period, the calendar
// year 2023, open for the treasurer.
class MustervereinTest : public VereinTest {
protected:
    static constexpr qint64 Periode2023 = Q_INT64_C(2301001234567);

    void SetUp() override
    {
        VereinTest::SetUp();
        neuerVereinAnlegen(QStringLiteral("1234567"), QStringLiteral("Musterverein"), QStringLiteral("2023"), 1);
        ASSERT_EQ(AktVereinsstammID, Periode2023);
        AktNutzer = QStringLiteral("Kassenwart");
        env->messages().texts.clear();
    }
};
