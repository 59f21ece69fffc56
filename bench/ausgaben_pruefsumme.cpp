// Checksums of everything the journals screen and the Anlage EÜR put out,
// for comparing the output of two builds: in every chart type a period of
// a few thousand varied bookings (areas, VAT keys, transfers, deleted and
// zero bookings), then every report choice with and without detail for all
// accounts, the marked account and the asset additions, the cover sheet, the
// audit lists and charts, the DATEV file with its report, the tax-audit
// file, both clipboard exports, and the Anlage EÜR under both VAT
// treatments with its ELSTER value pairs. One line per output: chart type,
// name, pages, SHA-1 of the text of every prepared page object (or of the
// file's bytes). Not a test: run it before and after a change and compare
//   KVR_PRUEFSUMMEN=vorher.txt build/bin/kvr_ausgaben_pruefsumme

#include "AuswertungFixture.h"
#include "Seitentext.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_EUER.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace {

// Turns each output of the program into one text line holding a SHA-1, so that two builds can be
// compared by comparing their files. For one chart type the test sets up a period, copies in the
// report templates, writes pseudo-random but repeatable bookings and rebuilds the statistics; it
// then presses the buttons of the journals and EÜR frames. After an action the result is hashed,
// usually with the messages recorded since the last line, and the list is emptied so that no
// message counts twice. The output file is one process-wide object, opened on first use and shared
// by the five chart types.
QFile& ausgabe()
{
    static QFile f;
    // Open only on the first call: the truncation below happens once per process, and the later
    // chart types continue where the first one stopped.
    if (!f.isOpen()) {
        const QString name = qEnvironmentVariable("KVR_PRUEFSUMMEN");
        // An unset and an empty variable are treated alike: the lines go to standard output.
        if (name.isEmpty()) {
            (void)f.open(stdout, QIODevice::WriteOnly);
        } else {
            f.setFileName(name);
            (void)f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        }
    }
    return f;
}

// The test parameter is the chart type. It sets up the period and is the first column of every
// line, so equal output names from different chart types stay apart.
class Pruefsumme : public AuswertungTest, public ::testing::WithParamInterface<int> {
protected:
    // seiten is the page count of a report or the number of EÜR values; -1 stands for output that
    // has no such count or does not exist.
    void zeile(const QString& was, qsizetype seiten, const QByteArray& inhalt)
    {
        ausgabe().write(QStringLiteral("%1 %2 %3 %4\n")
                            .arg(GetParam())
                            .arg(was)
                            .arg(seiten)
                            .arg(QString::fromLatin1(QCryptographicHash::hash(inhalt, QCryptographicHash::Sha1).toHex()))
                            .toUtf8());
        // Flushed line by line, so the results so far are on disk if a later report ends the
        // process.
        ausgabe().flush();
    }
    // The prepared report now in the report frame, and the messages since the last line.
    void bericht(const QString& was)
    {
        // Without a prepared report the line is still written, with a fixed text and -1 pages, so
        // a report that disappears shows up as a difference.
        const auto r = Frame_Sys_Drucken_1->frxReport_Main.prepared();
        QByteArray t = r ? seitenText(*r) : QByteArray("kein Bericht");
        // The messages are hashed together with the pages: a changed message changes the checksum
        // even when the pages are equal.
        t += env->messages().texts.join(u'\n').toUtf8();
        meldungenLeeren();
        // The template's name is printed without its folder. It shows which template was loaded,
        // so a different choice can be told from different content.
        zeile(was + u':' + QFileInfo(Frame_Sys_Drucken_1->frxReport_Main.fileName()).fileName(),
              r ? r->pages.size() : -1, t);
    }
    void datei(const QString& was, const QString& pfad)
    {
        QFile f(pfad);
        // A file that cannot be opened is hashed as a fixed word and so differs from an empty
        // file.
        QByteArray t = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("fehlt");
        // The notice names the file in this run's temporary home.
        t += env->messages().texts.join(u'\n').replace(env->home(), QStringLiteral("~")).toUtf8();
        meldungenLeeren();
        zeile(was, -1, t);
    }

    // Writes the bookings of the period: both financial accounts against a
    // spread of the chart's other accounts.
    void buchungenSchreiben(int anzahl)
    {
        QList<int> finanz, gegen;
        Dataset q(db());
        // Ordered by account number, because the accounts are later picked by position: another
        // row order would give other bookings from the same random numbers.
        q.setSql(QStringLiteral("select ktoplan.ktonummer, coalesce(kontenklassen.finanzkto, 0), "
                                "coalesce(ktoplan.sonderfunktion, '') from ktoplan left join kontenklassen on "
                                "ktoplan.kontenklassen_id = kontenklassen.id where ktoplan.vereinsstamm_id = ? "
                                "order by ktoplan.ktonummer"));
        q.setParams({AktVereinsstammID});
        q.open();
        for (; !q.eof(); q.next()) {
            const int nummer = static_cast<int>(q.field(0).toInt64());
            // Accounts with a special function go into neither list. Both nullable columns are
            // coalesced in the query, so a missing class counts as no financial account.
            if (q.field(1).toInt64() == 1 && q.field(2).toString().isEmpty())
                finanz << nummer;
            else if (q.field(2).toString().isEmpty())
                gegen << nummer;
        }
        q.close();
        // Two financial accounts are needed for the transfers below. A failed assertion returns
        // from here before a booking is written.
        ASSERT_GE(finanz.size(), 2);
        ASSERT_GE(gegen.size(), 10);
        finanz = finanz.mid(0, 2);
        for (int f : finanz)
            finanzkontoOeffnen(f, 1000 + f);
        // every seventh account of the chart, so that many classes and keys appear
        QList<int> konten;
        // With at least ten accounts this takes the positions 0 and 7, so konten is never empty
        // and can serve as the modulus below.
        for (qsizetype i = 0; i < gegen.size(); i += 7)
            konten << gegen[i];
        QList<int> schluessel;
        // Keys that run at least to the end of 2024. ISO dates compare correctly as text, and the
        // order is fixed for the same reason as for the accounts.
        q.setSql(QStringLiteral("select distinct schluessel from mwstschluessel where vereinsart_id = ? and "
                                "gueltig_bis >= '2024-12-31' and coalesce(sonderfunktion, '') = '' order by schluessel"));
        q.setParams({Vereinsart});
        q.open();
        for (; !q.eof(); q.next())
            schluessel << static_cast<int>(q.field(0).toInt64());
        q.close();
        // The number of areas decides how the shares of a booking are filled in: a code, two areas
        // or four.
        const int modus = AnzahlVerBereiche;
        // Each row adds up to 100. The rows 0, 3 and 6 leave the two middle areas at zero, which
        // is why mode 2 picks from just these.
        const std::array<double, 4> anteile[] = {
            {100, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 100, 0}, {0, 0, 0, 100}, {50, 0, 50, 0}, {25, 25, 25, 25}, {60, 0, 0, 40}};
        const int codes[] = {1, 2, 3, 4, 9};
        // Umlauts, typographic quotes and a null text, so that differences in encoding and in the
        // handling of missing remarks show up.
        const QString texte[] = {QStringLiteral("Mitgliedsbeitrag"), QStringLiteral("Getränkeverkauf Sommerfest"),
                                 QStringLiteral("Übungsleiterpauschale"), QStringLiteral("Spende „Jugend“"),
                                 QString()};
        Transaction t(db());
        quint32 z = 4711;
        // Linear congruential generator with a fixed seed; the unsigned overflow is intended and
        // well defined. The low eight bits are dropped because they repeat after short periods. n
        // must not be 0. An added or removed call shifts all later draws and with them the
        // bookings that follow.
        auto zufall = [&z](quint32 n) {
            z = z * 1103515245u + 12345u;
            return (z >> 8) % n;
        };
        for (int i = 1; i <= anzahl; ++i) {
            Zeile r;
            r.zaehler = 1000 + i;
            r.datum = QDate(2024, 1, 1).addDays(static_cast<int>(zufall(366))).toString(Qt::ISODate);
            // One to 250,000 cents, about a third of them negative: a draw of 11899 gives 119.00
            // or -119.00.
            r.betrag = (zufall(3) == 0 ? -1 : 1) * (static_cast<int>(zufall(250000)) + 1) / 100.0;
            // 25 of 2,500 bookings become zero. The amount is overwritten after its draw, so the
            // random sequence does not move.
            if (i % 97 == 0)
                r.betrag = 0;
            r.fin = finanz[static_cast<int>(zufall(2))];
            r.gegen = konten[static_cast<int>(zufall(static_cast<quint32>(konten.size())))];
            r.beleg = 1 + static_cast<int>(zufall(400));
            r.bemerkung = texte[zufall(5)];
            // In mode 5 the first share holds a code instead of a percentage. A mode not named
            // here leaves the shares as Zeile sets them.
            if (modus == 5) {
                r.prozent = {static_cast<double>(codes[zufall(5)]), 0, 0, 0};
            } else if (modus == 2) {
                const auto& a = anteile[std::array{0, 3, 6}[zufall(3)]];
                r.prozent = a;
            } else if (modus == 4) {
                r.prozent = anteile[zufall(7)];
            }
            // Braced values are evaluated from left to right, so these three draws have a fixed
            // order.
            r.haken = {static_cast<int>(zufall(2)), static_cast<int>(zufall(2)), 0, static_cast<int>(zufall(2))};
            // The test for an empty list comes first: it avoids a modulus of zero and also skips
            // the draw.
            if (!schluessel.isEmpty() && zufall(3) == 0) {
                r.schluessel = schluessel[static_cast<int>(zufall(static_cast<quint32>(schluessel.size())))];
                // 19/119 of the gross amount whichever key was drawn, rounded to cents: 119.00
                // gives 19.00, and a negative amount keeps its sign.
                r.mwst = std::round(r.betrag * 19.0 / 119.0 * 100) / 100;
            }
            if (i % 53 == 0)
                r.geloescht = 1;
            // 60 of 2,500 bookings become transfers to the other financial account, each referring
            // to its own counter. They keep the shares and VAT drawn above, and number 2173, a
            // multiple of 41 and 53, is also deleted.
            if (i % 41 == 0) {
                r.art = QStringLiteral("Finanzkontenumbuchung");
                r.gegen = finanz[0] == r.fin ? finanz[1] : finanz[0];
                r.finktoReferenz = r.zaehler;
            }
            schreiben(r);
        }
        t.commit();
    }

    void journale()
    {
        TFrame_Buch_Journale& j = *Frame_Buch_Journale;
        const struct {
            const char* name;
            void (TFrame_Buch_Journale::*knopf)(QObject*);
        } berichte[] = {{"Finanzkontenjournal", &TFrame_Buch_Journale::SB_FinanzKtoJournalClick},
                        {"Sachkontenjournal", &TFrame_Buch_Journale::SB_Journal_SachkontoClick},
                        {"Finanzkontensalden", &TFrame_Buch_Journale::SB_Finanz_SaldenClick},
                        {"Sachkontensalden", &TFrame_Buch_Journale::SB_Sach_SaldenClick},
                        {"Vermögensaufstellung", &TFrame_Buch_Journale::SpeedButtonVermoegenClick},
                        {"Bereichsergebnisse", &TFrame_Buch_Journale::SpeedButtonGuVClick},
                        {"EÜR", &TFrame_Buch_Journale::SB_EUERClick},
                        {"EÜR2", &TFrame_Buch_Journale::SB_EUER2Click},
                        {"Deckblatt2", &TFrame_Buch_Journale::SB_Deck2Click}};
        for (const auto& w : berichte) {
            const QString name = QString::fromUtf8(w.name);
            (j.*w.knopf)(nullptr);
            // Taken before a detail choice is made here. From the second report on, the detail
            // button is still checked from the round before, unless the handler changes it.
            bericht(name + QStringLiteral("/Knopf"));
            for (const bool mit : {false, true}) {
                (mit ? j.RadioButtonMitDetail : j.RadioButtonOhneDetail)->setChecked(true);
                const QString wie = name + (mit ? QStringLiteral("/mit") : QStringLiteral("/ohne"));
                // All three variants use one handler; the button passed as sender tells it which
                // accounts are wanted.
                j.CornerButtonAlleKonten_journalClick(j.CornerButtonAlleKonten_journal);
                bericht(wie + QStringLiteral("/alle"));
                // isHidden asks for the widget's own flag. isVisible would also be false when
                // merely the parent frame is not on screen, and the variant would be skipped.
                if (!j.StringGrid_KontenAuswahl->isHidden() && j.StringGrid_KontenAuswahl->rowCount() > 1) {
                    j.StringGrid_KontenAuswahl->selectRow(1);
                    j.CornerButtonAlleKonten_journalClick(j.CornerButtonMarkiertesKto_Journal);
                    bericht(wie + QStringLiteral("/markiert"));
                }
                if (!j.CornerButton_Anlagenzugaenge->isHidden()) {
                    j.CornerButtonAlleKonten_journalClick(j.CornerButton_Anlagenzugaenge);
                    bericht(wie + QStringLiteral("/anlagen"));
                }
            }
        }
        // the cover sheet, the audit lists, the charts and the plausibility report
        const struct {
            const char* name;
            void (TFrame_Buch_Journale::*knopf)(QObject*);
        } listen[] = {{"Deckblatt1", &TFrame_Buch_Journale::SB_Deck1Click},
                      {"Hauptbuch", &TFrame_Buch_Journale::SB_HauptbuchClick},
                      {"Anlagenbuchungen", &TFrame_Buch_Journale::CA_Haupt_Anlag_BuchClick},
                      {"Kontenhistorie", &TFrame_Buch_Journale::CA_Haupt_KtoplanClick},
                      {"Anlagenhistorie", &TFrame_Buch_Journale::CA_Haupt_AnlagenClick},
                      {"Kontenplan", &TFrame_Buch_Journale::AB_GesamterKontenplanClick},
                      {"EigenerKontenplan", &TFrame_Buch_Journale::CB_Kto_Plan_Eigener_UeberClick},
                      {"Plausibilitaet", &TFrame_Buch_Journale::Text3DblClick}};
        for (const auto& l : listen) {
            (j.*l.knopf)(nullptr);
            bericht(QString::fromLatin1(l.name));
        }
    }

    void exporte()
    {
        TFrame_Buch_Journale& j = *Frame_Buch_Journale;
        // The export files carry the time they were made: a fixed clock
        // lets two builds' files be compared.
        env->now = QDateTime(QDate(2024, 12, 30), QTime(18, 30, 5));
        const QString ordner = env->home() + QStringLiteral("/export/");
        QDir().mkpath(ordner);
        j.SB_Datev_1Click(nullptr);
        j.Edit_Berater->setText(QStringLiteral("1234567"));
        j.Edit_Mandant->setText(QStringLiteral("12345"));
        // The answer has to be queued before the click, because the handler asks for the file name
        // while it runs.
        env->dialogs().answers.push_back(ordner + QStringLiteral("datev.csv"));
        j.CB_DATEV_BuchungenClick(nullptr);
        datei(QStringLiteral("DATEV-Datei"), ordner + QStringLiteral("datev.csv"));
        // The messages of this click are already in the file's line above.
        bericht(QStringLiteral("DATEV-Bericht"));
        env->dialogs().answers.push_back(ordner + QStringLiteral("gdpdu.csv"));
        j.CB_GDPDUClick(nullptr);
        datei(QStringLiteral("GDPdU-Datei"), ordner + QStringLiteral("gdpdu.csv"));
        for (TCornerButton* k : {j.CB_Export, j.CB_Export_Detail}) {
            j.CB_ExportClick(k);
            QByteArray t = QGuiApplication::clipboard()->text().toUtf8() + env->messages().texts.join(u'\n').toUtf8();
            meldungenLeeren();
            zeile(QStringLiteral("Zwischenablage/") + k->objectName(), -1, t);
        }
    }

    void euer()
    {
        TFrame_Buch_EUER& e = *Frame_Buch_EUER;
        for (const bool regel : {true, false}) {
            (regel ? e.RadioButton_UST_REGEL : e.RadioButton_UST_KLEIN)->setChecked(true);
            const QString wie = regel ? QStringLiteral("Regel") : QStringLiteral("Klein");
            e.CB_ANLAGE_EUER_1Click(nullptr);
            bericht(QStringLiteral("AnlageEUER/") + wie);
            // A missing list gives -1 and an empty one 0; both hash the same empty text, so the
            // count is what tells them apart.
            zeile(QStringLiteral("EuerLineValues/") + wie, EuerLineValues ? EuerLineValues->size() : -1,
                  EuerLineValues ? EuerLineValues->join(u'|').toUtf8() : QByteArray());
        }
        e.SB_EUER_SaldenClick(nullptr);
        bericht(QStringLiteral("EUER-Salden"));
        e.SB_EUER_JournalClick(nullptr);
        bericht(QStringLiteral("EUER-Journal"));
    }
};

TEST_P(Pruefsumme, AlleAusgaben)
{
    periodeMitPlan({.vereinsart = GetParam()});
    const QDir vorlagen(QStringLiteral(KVR_VORLAGEN));
    for (const QString& v : vorlagen.entryList({QStringLiteral("*.fr3")}, QDir::Files)) {
        // QFile::copy does not overwrite, so an existing template has to be removed first.
        QFile::remove(env->dataFolder() + QStringLiteral("Reports/") + v);
        QFile::copy(vorlagen.filePath(v), env->dataFolder() + QStringLiteral("Reports/") + v);
    }
    buchungenSchreiben(2500);
    // Has to follow the bookings and precede the reports, which evaluate the statistics derived
    // from them.
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    // Messages from the preparation would otherwise be hashed into the first report's line.
    meldungenLeeren();
    journale();
    exporte();
    euer();
}

INSTANTIATE_TEST_SUITE_P(Kontenrahmen, Pruefsumme, ::testing::Values(10, 20, 30, 40, 60));

} // namespace
