// The dataset JSON of the server transport and the memory table with its
// change log.

#include "online/DatasetJson.h"
#include "online/MyCrypt.h"
#include "platform/AppError.h"
#include "platform/sql/MemTable.h"

#include <gtest/gtest.h>

namespace {

using dataset_json::ColumnType;

// A table whose values are easily damaged on the way through JSON, with one filled row and one of
// nulls and an empty blob.
dataset_json::Table beispiel()
{
    dataset_json::Table t;
    t.name = QStringLiteral("online_datenbestand_xq");
    t.columns = {{QStringLiteral("vereinsnummer"), ColumnType::Integer},
                 {QStringLiteral("name"), ColumnType::Text},
                 {QStringLiteral("anteil"), ColumnType::Float},
                 {QStringLiteral("daten"), ColumnType::Blob},
                 {QStringLiteral("cachedupdateid"), ColumnType::Integer}};
    // The blob holds each byte value once, among them zero, the quote and the backslash, which
    // need care inside a JSON string.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    // The largest 64-bit integer has more digits than a double can keep, so a reader that goes
    // through double would change it. The text mixes escapes, a control character and an emoji
    // that takes two UTF-16 units, and 0.1 has no exact binary form.
    t.rows << QVariantList{qint64(9223372036854775807LL), QStringLiteral("Zeile \"1\"\n\t\\ Ü € 😀 \x01"), 0.1,
                           bytes, qint64(17)}
           << QVariantList{qint64(-5), QVariant(), QVariant(), QByteArray(), qint64(18)};
    return t;
}

TEST(DatasetJson, EineListeKommtUnveraendertZurueck)
{
    const dataset_json::Table t = beispiel();
    const QList<dataset_json::Table> zurueck = dataset_json::readTables(dataset_json::writeTables({t}));
    // ASSERT stops the test here, because the lines below index into the list.
    ASSERT_EQ(zurueck.size(), 1);
    EXPECT_EQ(zurueck[0].name, t.name);
    ASSERT_EQ(zurueck[0].columns.size(), t.columns.size());
    for (qsizetype c = 0; c < t.columns.size(); ++c) {
        EXPECT_EQ(zurueck[0].columns[c].name, t.columns[c].name);
        EXPECT_EQ(zurueck[0].columns[c].type, t.columns[c].type);
    }
    EXPECT_EQ(zurueck[0].rows, t.rows);
    // The null must come back as a null and not as an empty text.
    EXPECT_TRUE(zurueck[0].rows[1][1].isNull());
}

TEST(DatasetJson, FehlerhafteTexteWerdenAbgelehnt)
{
    // Each text breaks one rule. Besides the cases marked below: a number beyond 64 bits, a
    // fraction in an integer column, an unknown type, two column names that differ just in case,
    // half a surrogate pair, a raw line break in a string, a byte that is not UTF-8, a trailing
    // comma and deep nesting. None may be repaired silently.
    const char* const faelle[] = {
        "",
        "[]",
        "{\"t\":{\"rows\":[],\"columns\":[]}}",                                   // rows before columns
        "{\"t\":{\"columns\":[{\"name\":\"a\",\"type\":\"integer\"}],\"rows\":[[1,2]]}}",  // too many values
        "{\"t\":{\"columns\":[{\"name\":\"a\",\"type\":\"integer\"}],\"rows\":[[]]}}",     // too few
        "{\"t\":{\"columns\":[{\"name\":\"a\",\"type\":\"integer\"}],\"rows\":[[\"1\"]]}}", // text for a number
        "{\"t\":{\"columns\":[{\"name\":\"a\",\"type\":\"integer\"}],\"rows\":[[99999999999999999999]]}}",
        "{\"t\":{\"columns\":[{\"name\":\"a\",\"type\":\"integer\"}],\"rows\":[[1.5]]}}",
        "{\"t\":{\"columns\":[{\"name\":\"a\",\"type\":\"blob\"}],\"rows\":[[\"\xe2\x82\xac\"]]}}",  // above U+00FF
        "{\"t\":{\"columns\":[{\"name\":\"a\",\"type\":\"blob\"}],\"rows\":[[\"\\u0100\"]]}}",
        "{\"t\":{\"columns\":[{\"name\":\"a\",\"type\":\"zahl\"}],\"rows\":[]}}",
        "{\"t\":{\"columns\":[{\"name\":\"a\",\"type\":\"text\"},{\"name\":\"A\",\"type\":\"text\"}],\"rows\":[]}}",
        "{\"t\":{\"columns\":[{\"name\":\"a\",\"type\":\"text\"}],\"rows\":[[\"\\ud800\"]]}}",
        "{\"t\":{\"columns\":[{\"name\":\"a\",\"type\":\"text\"}],\"rows\":[[\"a\nb\"]]}}",
        "{\"t\":{\"columns\":[{\"name\":\"a\",\"type\":\"text\"}],\"rows\":[[\"\xff\"]]}}",
        "{\"t\":{\"columns\":[],\"rows\":[]}} x",
        "{\"t\":{\"columns\":[],\"rows\":[]},}",
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
    };
    // The view ends before the closing zero, so the first case is an empty input.
    for (const char* f : faelle)
        EXPECT_THROW(dataset_json::readTables(QByteArrayView(f, qstrlen(f))), AppError) << f;
}

TEST(DatasetJson, DieAenderungslisteTraegtArtUrsprungUndWerte)
{
    dataset_json::ChangeLog log;
    log.name = QStringLiteral("mtonline_nutzer_xq");
    log.columns = {{QStringLiteral("nutzer"), ColumnType::Text}, {QStringLiteral("cachedupdateid"), ColumnType::Integer}};
    // An insert has no original and a delete has no new values. The update carries the key in the
    // original and just the changed field in the values; the null there means that the field is
    // set to null, which differs from a field that is left out.
    log.changes << dataset_json::Change{dataset_json::ChangeState::Insert, {}, {{QStringLiteral("nutzer"), QStringLiteral("O'Brien")}}}
                << dataset_json::Change{dataset_json::ChangeState::Update,
                                        {{QStringLiteral("nutzer"), QStringLiteral("a")}, {QStringLiteral("cachedupdateid"), qint64(3)}},
                                        {{QStringLiteral("nutzer"), QVariant()}}}
                << dataset_json::Change{dataset_json::ChangeState::Delete, {{QStringLiteral("cachedupdateid"), qint64(4)}}, {}};
    const dataset_json::ChangeLog z = dataset_json::readChangeLog(dataset_json::writeChangeLog(log));
    EXPECT_EQ(z.name, log.name);
    ASSERT_EQ(z.changes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(z.changes[i].state, log.changes[i].state);
        EXPECT_EQ(z.changes[i].original, log.changes[i].original);
        EXPECT_EQ(z.changes[i].values, log.changes[i].values);
    }
    // Values of an unknown column are refused.
    EXPECT_THROW(dataset_json::readChangeLog(QByteArrayView(
                     "{\"m\":{\"columns\":[],\"rows\":[{\"state\":\"I\",\"original\":null,\"values\":{\"x\":1}}]}}")),
                 AppError);
}

TEST(DatasetJson, GrosseDatenReisenVerschluesseltUndUnveraendert)
{
    // 3 MiB is a multiple of 16, so the 7 extra bytes leave a last block that is only partly
    // filled and gets 9 bytes of padding.
    QByteArray gross(3 * 1024 * 1024 + 7, Qt::Uninitialized);
    // The pattern repeats after 251 bytes, which does not line up with 16-byte blocks, so blocks
    // that were lost or swapped would show.
    for (qsizetype i = 0; i < gross.size(); ++i)
        gross[i] = static_cast<char>((i * 131) % 251);
    const QByteArray text = TMyCryptAES::VerschluesselnBytes(gross, QStringLiteral("schluessel"));
    EXPECT_EQ(TMyCryptAES::EntschluesselnBytes(text, QStringLiteral("schluessel")), gross);
    // The text form is the one of the string cipher.
    EXPECT_EQ(TMyCryptAES::Entschluesseln(QString::fromLatin1(TMyCryptAES::VerschluesselnBytes("Grüße", QStringLiteral("k"))),
                                          QStringLiteral("k")),
              QStringLiteral("Grüße"));
    // A wrong key nearly always fails the padding check; about one time in
    // 256 the padding passes by chance, and then the bytes are others.
    try {
        // Both outcomes pass, an AppError or other bytes; just getting the right data back with
        // the wrong key fails.
        EXPECT_NE(TMyCryptAES::EntschluesselnBytes(text, QStringLiteral("anders")), gross);
    } catch (const AppError&) {
    }
    // The call replaces the cipher text by the plain bytes in the same array, so it gets a copy;
    // text is needed again below.
    QByteArray amOrt = text;
    TMyCryptAES::EntschluesselnBytesAmOrt(amOrt, QStringLiteral("schluessel"));
    EXPECT_EQ(amOrt, gross);
    QByteArray kaputt = text;
    // The cipher text consists of hex digits, so a star in the middle is damage that must be
    // refused even deep inside a large text.
    kaputt[kaputt.size() / 2] = '*';
    EXPECT_THROW(TMyCryptAES::EntschluesselnBytes(kaputt, QStringLiteral("schluessel")), AppError);
}

// ---- memory table

MemTable geladen()
{
    dataset_json::Table t;
    t.columns = {{QStringLiteral("cachedupdateid"), ColumnType::Integer},
                 {QStringLiteral("nutzer"), ColumnType::Text},
                 {QStringLiteral("daten"), ColumnType::Blob}};
    t.rows << QVariantList{qint64(1), QStringLiteral("Anna"), QByteArray("x")}
           << QVariantList{qint64(2), QStringLiteral("Bert"), QByteArray("y")};
    MemTable m(QStringLiteral("mtonline_nutzer_xq"));
    // With false the table takes its fields from the loaded data. Afterwards it stands on the
    // first row, Anna, and the loaded rows do not count as changes.
    m.load(t, false);
    return m;
}

TEST(MemTable, DasAenderungsprotokollFolgtDerReihenfolgeUndLaesstBlobsImUrsprungAus)
{
    MemTable m = geladen();
    EXPECT_FALSE(m.hasChanges());
    EXPECT_TRUE(m.changeLog().changes.isEmpty());
    ASSERT_TRUE(m.locate(QStringLiteral("nutzer"), QStringLiteral("Bert")));
    m.remove();
    m.append();
    m.setValue(QStringLiteral("nutzer"), QStringLiteral("Carla"));
    m.post();
    // append() left the table on the new row, so it goes back to Anna before the edit. She is
    // changed last although her row comes first, which shows that the log follows the order of the
    // changes and not that of the rows.
    m.first();
    m.edit();
    m.setValue(QStringLiteral("nutzer"), QStringLiteral("Anne"));
    m.post();
    const dataset_json::ChangeLog log = m.changeLog();
    ASSERT_EQ(log.changes.size(), 3);
    EXPECT_EQ(log.changes[0].state, dataset_json::ChangeState::Delete);
    // The original holds key and name of the deleted row but not daten, so blobs do not travel
    // back with the log.
    EXPECT_EQ(log.changes[0].original,
              (QVariantMap{{QStringLiteral("cachedupdateid"), qint64(2)}, {QStringLiteral("nutzer"), QStringLiteral("Bert")}}));
    EXPECT_EQ(log.changes[1].state, dataset_json::ChangeState::Insert);
    // Just the field that was set appears; cachedupdateid was not given and is missing from the
    // insert.
    EXPECT_EQ(log.changes[1].values, (QVariantMap{{QStringLiteral("nutzer"), QStringLiteral("Carla")}}));
    EXPECT_EQ(log.changes[2].state, dataset_json::ChangeState::Update);
    EXPECT_EQ(log.changes[2].values, (QVariantMap{{QStringLiteral("nutzer"), QStringLiteral("Anne")}}));
    EXPECT_FALSE(log.changes[2].original.contains(QStringLiteral("daten")));
    m.commitUpdates();
    EXPECT_FALSE(m.hasChanges());
    // Committing clears the log and keeps the rows: two loaded, one removed, one added.
    EXPECT_EQ(m.recordCount(), 2);
}

TEST(MemTable, FelderBleibenBeimNeuLadenMitPositionUndAbbrechenStelltHer)
{
    MemTable m = geladen();
    m.edit();
    m.setValue(QStringLiteral("nutzer"), QStringLiteral("geändert"));
    m.cancel();
    EXPECT_EQ(m.text(QStringLiteral("nutzer")), QStringLiteral("Anna"));
    EXPECT_FALSE(m.hasChanges());
    // cancel() also ended the edit, and writing needs edit() or append() first.
    EXPECT_THROW(m.setValue(QStringLiteral("nutzer"), QStringLiteral("x")), AppError);
    EXPECT_THROW(m.value(QStringLiteral("unbekannt")), AppError);

    dataset_json::Table mehr;
    // NUTZER differs from the field nutzer just in case and must still fill it. neu is not among
    // the fields of the table.
    mehr.columns = {{QStringLiteral("NUTZER"), ColumnType::Text}, {QStringLiteral("neu"), ColumnType::Integer}};
    mehr.rows << QVariantList{QStringLiteral("Dora"), qint64(5)};
    // With true the three existing fields stay: the column neu is dropped, and cachedupdateid,
    // which the data does not bring, becomes null.
    m.load(mehr, true);
    ASSERT_EQ(m.fields().size(), 3);
    EXPECT_EQ(m.text(QStringLiteral("nutzer")), QStringLiteral("Dora"));
    EXPECT_TRUE(m.isNull(QStringLiteral("cachedupdateid")));
    // The same data with false replaces the fields, so there are two and neu can be read.
    m.load(mehr, false);
    EXPECT_EQ(m.fields().size(), 2);
    EXPECT_EQ(m.integer(QStringLiteral("neu")), 5);
}

} // namespace
