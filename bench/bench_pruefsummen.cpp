// Checksums of what posting, statistics rebuild and VAT return write, on
// the club of Vereinsdaten.h with a fixed clock: every table of the
// database dumped in a fixed order (rowid order, each value with its type)
// and hashed after each step, and the pages of the prepared VAT forms. A
// speed-up must leave every line of the output as it was:
//
//   bench_pruefsummen [bookings]   (default 100000)
//
// Each step prints the hash of the whole database and of each table that
// the step changed. With PRUEFSUMMEN_ORDNER set, a copy of the database
// after each step is kept there for comparing the rows.

#include "RecordingServices.h"
#include "Vereinsdaten.h"

#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/Seams.h"
#include "platform/report/PreparedReport.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_USt.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

namespace {

// Puts a type letter before the value, so that values that print alike still differ: the integer 1
// becomes "i1", the text "1" becomes "t1" and the real 1.0 becomes "r1". Null is a bare "n", while
// an empty text is "t".
QByteArray wertText(sqlite3_stmt* s, int i)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
        return "i" + QByteArray::number(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT: {
        char text[40];
        // 17 significant digits are enough to tell any two doubles apart, so a sum that differs
        // only in its last bit changes the hash.
        std::snprintf(text, sizeof text, "r%.17g", sqlite3_column_double(s, i));
        return text;
    }
    case SQLITE_TEXT:
        return "t" + QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
    case SQLITE_BLOB:
        return "b" + QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i)).toHex();
    default:
        return "n";
    }
}

// Every row of the query, each value with its type, hashed.
QByteArray abfrageHash(sqlite3* db, const QByteArray& sql, qint64* zeilen = nullptr)
{
    // The bytes 0x1f after each value and 0x1e after each row keep the boundaries in the hash.
    // Without them a row with the texts "a" and "b" would feed "tatb", the same as a row with the
    // single text "atb".
    QCryptographicHash h(QCryptographicHash::Sha256);
    sqlite3_stmt* s = nullptr;
    // A query that cannot be prepared ends the whole run with code 2, so it never passes as the
    // hash of an empty result.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.constData(), sqlite3_errmsg(db));
        std::exit(2);
    }
    qint64 n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++n;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            h.addData(wertText(s, i));
            h.addData(QByteArrayView("\x1f", 1));
        }
        h.addData(QByteArrayView("\x1e", 1));
    }
    sqlite3_finalize(s);
    if (zeilen)
        *zeilen = n;
    // The first 16 hex digits, 64 bits of the digest, keep the output lines short.
    return h.result().toHex().left(16);
}

// Hash and row count of every table, by name, with the schema as "sqlite_master".
QMap<QString, QPair<QByteArray, qint64>> tabellenHashes(Database& db)
{
    // A QMap iterates sorted by key, which gives schritt the same table order in every run.
    QMap<QString, QPair<QByteArray, qint64>> r;
    qint64 n = 0;
    // The values in braces are evaluated from left to right, so n already holds the row count of
    // this query when it is read as the second value.
    r.insert(QStringLiteral("sqlite_master"),
             {abfrageHash(db.handle(), "select type, name, tbl_name, sql from sqlite_master order by type, name", &n),
              n});
    QStringList tabellen;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db.handle(), "select name from sqlite_master where type = 'table' order by name", -1, &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        tabellen << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    for (const QString& t : tabellen) {
        // With the rowid as the first column, rows of equal content under other rowids give
        // another hash. Every table listed here must have a rowid, as the query would otherwise
        // fail and end the run.
        const QByteArray hash =
            abfrageHash(db.handle(), "select rowid, * from " + Database::quoted(t).toUtf8() + " order by rowid", &n);
        r.insert(t, {hash, n});
    }
    return r;
}

// The result of the previous step, replaced at the end of each schritt. It starts empty, so the
// first step lists every table.
QMap<QString, QPair<QByteArray, qint64>> vorher;

// Hashes all tables, prints one total over names and hashes, then only the tables whose hash or
// row count differs from vorher. The steps must be called in a fixed order, since each one is
// compared with the one before.
void schritt(const char* name, Database& db)
{
    // The time of the step on stderr, to keep the checksums comparable.
    static QElapsedTimer uhr;
    // The clock is not yet valid in the first call, so the first step gets no time.
    if (uhr.isValid())
        std::fprintf(stderr, "%s: %lld ms\n", name, static_cast<long long>(uhr.elapsed()));
    const auto jetzt = tabellenHashes(db);
    QCryptographicHash gesamt(QCryptographicHash::Sha256);
    for (auto it = jetzt.begin(); it != jetzt.end(); ++it) {
        gesamt.addData(it.key().toUtf8());
        gesamt.addData(it.value().first);
    }
    std::printf("%-22s %s\n", name, gesamt.result().toHex().left(16).constData());
    for (auto it = jetzt.begin(); it != jetzt.end(); ++it)
        if (vorher.value(it.key()) != it.value())
            std::printf("  %-20s %s %9lld Zeilen\n", qPrintable(it.key()), it.value().first.constData(),
                        static_cast<long long>(it.value().second));
    vorher = jetzt;
    std::fflush(stdout);
    // Counts the copies, so their names show the order of the steps, such as "2 Buchen.db". SQLite
    // neither creates the folder nor overwrites a filled file, so the folder must exist and hold
    // no copies of an earlier run.
    static int nummer = 0;
    const QString ordner = qEnvironmentVariable("PRUEFSUMMEN_ORDNER");
    if (!ordner.isEmpty())
        db.exec(QStringLiteral("vacuum into ?"),
                {QStringLiteral("%1/%2 %3.db").arg(ordner).arg(++nummer).arg(QString::fromUtf8(name))});
    // Started last, so that hashing and copying the database do not count towards the next step.
    uhr.start();
}

// Hashes page sizes, orientation and each drawn object in its order on the page. Positions enter
// with four decimals, so a shift below that rounding goes unnoticed. The text is filled in last,
// because a "%1" inside it would otherwise be replaced by a later arg.
void seitenHash(const char* name, const PreparedReport& bericht)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const PreparedPage& p : bericht.pages) {
        h.addData(QStringLiteral("%1 %2 %3|").arg(p.width).arg(p.height).arg(p.landscape).toUtf8());
        for (const DrawnObject& o : p.objects)
            h.addData(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\x1e")
                          .arg(static_cast<int>(o.kind))
                          .arg(o.style)
                          .arg(o.image)
                          .arg(o.rect.x(), 0, 'f', 4)
                          .arg(o.rect.y(), 0, 'f', 4)
                          .arg(o.rect.width(), 0, 'f', 4)
                          .arg(o.rect.height(), 0, 'f', 4)
                          .arg(o.text)
                          .toUtf8());
    }
    std::printf("%-22s %s %d Seiten\n", name, h.result().toHex().left(16).constData(), bericht.pageCount());
    std::fflush(stdout);
}

// Needs Frame_Sys_Drucken_1 and Form_DataCon to be set and the period already chosen on the frame.
// The template is loaded anew for each period, before the values are set and the report is
// prepared. The database is hashed after that, so rows written on the way count as well.
void ustVoranmeldung(TFrame_Buch_USt& ust, const char* name)
{
    Report& bericht = Frame_Sys_Drucken_1->frxReport_Main;
    bericht.loadFromFile(QStringLiteral(KVR_VORLAGEN "/Buch_UST_Voranmeldung_2024.fr3"));
    ust.UstKennzahlenOeffnen();
    ust.FormularKennzahlenSetzen();
    ust.FormularSummenSetzen();
    ust.FormularZeitraumSetzen();
    ust.FormularStammdatenSetzen(false);
    bericht.prepareReport();
    schritt(name, Form_DataCon->FDConnection);
    seitenHash("  Formular", *bericht.prepared());
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the Application is created, which picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    auto alt = setMessageService(std::make_unique<RecordingMessageService>());
    const int anzahl = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    Seams s = Seams::real();
    // Set before the first row is written, as a running clock would put other times into the
    // tables on each run.
    s.now = [] { return QDateTime(QDate(2024, 12, 30), QTime(18, 30, 5)); };
    setSeams(s);

    QTemporaryDir dir;
    auto dc = std::make_unique<TForm_DataCon>();
    vereinsdaten::stammdatenAnlegen(*dc, dir.filePath(QStringLiteral("pruefsummen.db")));
    Database& db = dc->FDConnection;
    schritt("Stammdaten", db);
    vereinsdaten::allesPosten(*dc, anzahl);
    schritt("Buchen", db);
    vereinsdaten::einigeLoeschen(db);
    schritt("Loeschen", db);

    auto rechnen = std::make_unique<TForm_Buch_Berechnung>();
    Form_Buch_Berechnung = rechnen.get();
    rechnen->buchungen_statistik_aufbereiten();
    schritt("Statistik", db);
    // The second run starts from statistics that already exist. If it leaves the same rows, the
    // total stays equal and no table is listed below it.
    rechnen->buchungen_statistik_aufbereiten();
    schritt("Statistik erneut", db);

    auto druck = std::make_unique<TFrame_Sys_Drucken_1>();
    // The globals only point to the objects; the unique_ptrs here own them.
    Frame_Sys_Drucken_1 = druck.get();
    auto ust = std::make_unique<TFrame_Buch_USt>();
    Frame_Buch_USt = ust.get();
    ust->CB_Jahr->addItem(QStringLiteral("2024"));
    ust->RB_Jaehrlich->setChecked(true);
    ustVoranmeldung(*ust, "USt Jahr");
    ust->RB_Quartal->setChecked(true);
    ust->CB_Quartal->setCurrentIndex(1);
    ustVoranmeldung(*ust, "USt 2. Quartal");

    // The globals are cleared before their objects go, and the data module goes last. The folder
    // of the database is removed only after that, when main returns.
    Frame_Buch_USt = nullptr;
    Frame_Sys_Drucken_1 = nullptr;
    Form_Buch_Berechnung = nullptr;
    ust.reset();
    druck.reset();
    rechnen.reset();
    dc.reset();
    Form_DataCon = nullptr;
    return 0;
}
