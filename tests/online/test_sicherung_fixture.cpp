/*
 * Builds the database contents and files that backup and restore tests work on, and turns the
 * result into something comparable. SetUp puts a key builder and a backup screen behind the
 * program's global pointers, and TearDown takes them away again. Rows go in through
 * zeileEinfuegen, which reads the table's schema and invents a value for each column the caller
 * leaves out. A test can fill a club, take an abbild, empty or restore the club and compare a
 * second abbild with the first. Lines loaded from a backup sit in the global SicherungsZeilen,
 * which is reset before and after each test.
 */
#include "test_sicherung_fixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"

#include <QDir>
#include <QFile>
#include <QSet>

// The base set-up runs first because Form_DataCon is dereferenced at the end. The two globals only
// borrow the objects; the fixture's unique_ptrs own them.
void SicherungTest::SetUp()
{
    DataModuleTest::SetUp();
    m_verschl = std::make_unique<TForm_Verschl_XQ>();
    Form_Verschl_XQ = m_verschl.get();
    m_maske = std::make_unique<TFrame_Sys_Datensicherung>();
    Frame_Sys_Datensicherung = m_maske.get();
    SicherungsZeilen.reset();
    Form_DataCon->Rec_SubRoutinen.setTag(0);
}

// Reverse order of SetUp. Each global is set to null before its object is destroyed, so it never
// points at a dead one, and the base class goes last.
void SicherungTest::TearDown()
{
    SicherungsZeilen.reset();
    Frame_Sys_Datensicherung = nullptr;
    m_maske.reset();
    Form_Verschl_XQ = nullptr;
    m_verschl.reset();
    DataModuleTest::TearDown();
}

Database& SicherungTest::db()
{
    return env->db();
}

QString SicherungTest::passwort(qint64 verein) const
{
    return m_verschl->GK_PASS_OFFLINE(QString::number(verein));
}

// Only builds the path and creates neither folder nor file. "Tmp/" is appended directly, so
// dataFolder() has to end with a slash.
QString SicherungTest::datei(const QString& name) const
{
    return env->dataFolder() + QStringLiteral("Tmp/") + name;
}

// Sorted by file name. A missing Backup folder gives an empty list, the same as a folder without
// matches.
QStringList SicherungTest::sicherheitskopien() const
{
    const QDir ordner(Datenpfad + QStringLiteral("Backup"));
    QStringList pfade;
    for (const QString& name : ordner.entryList({QStringLiteral("*_vor_Ruecksicherung_*")}, QDir::Files, QDir::Name))
        pfade << ordner.filePath(name);
    return pfade;
}

// Compares by path alone: a copy rewritten under a name already in the earlier list does not count
// as new.
QStringList SicherungTest::neueSicherheitskopien(const QStringList& vorher) const
{
    QStringList neu = sicherheitskopien();
    for (const QString& p : vorher)
        neu.removeAll(p);
    return neu;
}

// spender is added by hand because its rows hang on vereinsnummer, not on a period, and so need
// separate handling in vereinLeeren too.
QStringList SicherungTest::tabellen()
{
    return SicherungsTabellen() + QStringList{QStringLiteral("spender")};
}

// Sets program globals only. The period's row in vereinsstamm has to come from periodeAnlegen.
void SicherungTest::periodeOeffnen(qint64 id, int jahr)
{
    AktVereinsstammID = id;
    BeginnWJ = QDate(jahr, 1, 1);
    EndeWJ = QDate(jahr, 12, 31);
    OnlineModus = 2;
    NurLesen = 2;
}

void SicherungTest::periodeAnlegen(qint64 id, qint64 verein, int jahr, int ust, const QString& name)
{
    zeileEinfuegen(QStringLiteral("vereinsstamm"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("vereinsnummer"), verein},
                    {QStringLiteral("vereinsname"), name},
                    {QStringLiteral("begin_wj"), QStringLiteral("%1-01-01").arg(jahr)},
                    {QStringLiteral("ende_wj"), QStringLiteral("%1-12-31").arg(jahr)},
                    {QStringLiteral("ust_an_aus"), ust}});
}

// Takes the columns from SQLite's own schema, so a new column is filled without a change here. A
// foreign key column that is not in fest becomes NULL; if it is also declared not null, the caller
// must supply it.
void SicherungTest::zeileEinfuegen(const QString& tabelle, const QVariantMap& fest)
{
    static const double reelle[] = {-1234.56, 0.1, 12.5, -3.0, 1e-7, 1.5e20, 98765.4321};
    QSet<QString> fremdschluessel;
    {
        Dataset q(db());
        q.setSql(QStringLiteral("select \"from\" from pragma_foreign_key_list(?)"));
        q.setParams({tabelle});
        q.open();
        for (q.first(); !q.eof(); q.next())
            fremdschluessel.insert(q.field(0).toString().toLower());
    }
    Dataset q(db());
    q.setSql(QStringLiteral("select name, lower(type), \"notnull\" from pragma_table_info(?)"));
    q.setParams({tabelle});
    q.open();
    // Counts over the whole test, so consecutive rows of one table get different values and a
    // different spread of NULLs.
    const int zeile = ++m_zeilenzaehler;
    QStringList namen;
    QVariantList werte;
    int spalte = 0;
    for (q.first(); !q.eof(); q.next(), ++spalte) {
        const QString name = q.field(0).toString();
        const QString typ = q.field(1).toString();
        const bool pflicht = q.field(2).toInt() == 1;
        namen << Database::quoted(name);
        // Row number plus column position picks the kind of value. In row 1, column 2 gives 3, so
        // an integer becomes 9000000000000000102; column 3 gives 4, so it becomes -10; column 4
        // gives 0, which is NULL where the column allows it.
        const int art = (zeile + spalte) % 5;
        QVariant w;
        // Given values win over all other rules, even an explicit NULL. The name must match the
        // schema's spelling exactly; a key that matches no column is ignored without a message.
        if (fest.contains(name))
            w = fest.value(name);
        else if (fremdschluessel.contains(name.toLower()) || (!pflicht && art == 0))
            w = QVariant();
        else if (typ.contains(QLatin1String("int")))
            w = art % 2 ? Q_INT64_C(9000000000000000000) + zeile * 100 + spalte : qint64(-(zeile * 7 + spalte));
        else if (typ.contains(QLatin1String("real")))
            w = reelle[(zeile + spalte) % 7];
        else
            w = art == 1 ? QString() : QStringLiteral("Grüße Ä%1ö ü ß € %2 (a,b)").arg(zeile).arg(spalte);
        // Turns a null QString, invented or given, into an empty one, so that it stands for empty
        // text and not for NULL. An invalid QVariant has no string type and stays NULL.
        if (w.metaType().id() == QMetaType::QString && w.toString().isNull())
            w = QStringLiteral("");
        werte << w;
    }
    db().exec(QStringLiteral("insert into ") + Database::quoted(tabelle) + QStringLiteral(" (") + namen.join(u',')
                  + QStringLiteral(") values (") + QStringList(namen.size(), QStringLiteral("?")).join(u',') + u')',
              werte);
}

void SicherungTest::kontoAnlegen(qint64 periode, qint64 id, int nummer, const QString& name)
{
    zeileEinfuegen(QStringLiteral("ktoplan"), {{QStringLiteral("vereinsstamm_id"), periode},
                                               {QStringLiteral("id"), id},
                                               {QStringLiteral("ktonummer"), nummer},
                                               {QStringLiteral("ktobezeichnung"), name}});
}

// Parent rows are inserted before the rows that refer to them: period, accounts and cost centre
// first, then bookings and distributions. Ids are derived from the period id, so the two periods
// cannot collide: account 1 of kP1 is 2301000004711001.
void SicherungTest::vereinFuellen()
{
    const auto v = [](qint64 p) { return QVariantMap{{QStringLiteral("vereinsstamm_id"), p}}; };
    auto mit = [](QVariantMap m, const QString& k, const QVariant& w) {
        m.insert(k, w);
        return m;
    };
    int jahr = 2023;
    for (qint64 p : {kP1, kP2}) {
        periodeAnlegen(p, kVerein, jahr++);
        const qint64 k1 = p * 1000 + 1;
        const qint64 k2 = p * 1000 + 2;
        const qint64 kst = p * 1000 + 500;
        const qint64 anlage = p * 1000 + 700;
        for (qint64 k : {k1, k2})
            zeileEinfuegen(QStringLiteral("ktoplan"), mit(v(p), QStringLiteral("id"), k));
        zeileEinfuegen(QStringLiteral("kstplan"), mit(v(p), QStringLiteral("id"), kst));
        for (int i = 0; i < 3; ++i) {
            QVariantMap b = mit(v(p), QStringLiteral("finkto_ktoplan_id"), k1);
            b.insert(QStringLiteral("gegenkto_ktoplan_id"), k2);
            b.insert(QStringLiteral("id"), p * 1000000 + i);
            zeileEinfuegen(QStringLiteral("buchungen"), b);
        }
        QVariantMap kb = mit(v(p), QStringLiteral("kst_kstplan_id"), kst);
        kb.insert(QStringLiteral("kto_ktoplan_id"), k2);
        zeileEinfuegen(QStringLiteral("kstbuchungen"), kb);
        // A second distribution with only the period given, so the foreign keys it leaves out are
        // NULL.
        zeileEinfuegen(QStringLiteral("kstbuchungen"), v(p));
        zeileEinfuegen(QStringLiteral("anlagenstammsatz"), mit(v(p), QStringLiteral("id"), anlage));
        zeileEinfuegen(QStringLiteral("anlagenbuchungen"), mit(v(p), QStringLiteral("anlagenstammsatz_id"), anlage));
        zeileEinfuegen(QStringLiteral("bankdaten"), mit(mit(v(p), QStringLiteral("fin_kto_id"), k1),
                                                        QStringLiteral("id"), p * 1000 + 900));
        for (const char* t : {"anlagenstammsatz_historie", "ktoplan_historie", "sonstige_angaben"}) {
            zeileEinfuegen(QString::fromLatin1(t), v(p));
            zeileEinfuegen(QString::fromLatin1(t), v(p));
        }
        zeileEinfuegen(QStringLiteral("spenden"), mit(v(p), QStringLiteral("id"), p * 1000000 + 1));
        zeileEinfuegen(QStringLiteral("dokumente"), mit(v(p), QStringLiteral("id"), p * 1000 + 1));
    }
    // The first two donors have NULL in tv_vereinsref, the third has 1, so both cases occur.
    for (int i = 1; i <= 3; ++i)
        zeileEinfuegen(QStringLiteral("spender"),
                       {{QStringLiteral("id"), kVerein * 1000000 + i},
                        {QStringLiteral("vereinsnummer"), kVerein},
                        {QStringLiteral("tv_vereinsref"), i == 3 ? QVariant(1) : QVariant()}});
    // A second club whose rows no backup or restore of the first may touch.
    periodeAnlegen(kFremdPeriode, kFremdVerein, 2024, 1, QStringLiteral("Anderer Verein"));
    zeileEinfuegen(QStringLiteral("ktoplan"), mit(v(kFremdPeriode), QStringLiteral("id"), kFremdPeriode * 1000 + 1));
    zeileEinfuegen(QStringLiteral("sonstige_angaben"), v(kFremdPeriode));
    zeileEinfuegen(QStringLiteral("spender"),
                   {{QStringLiteral("id"), kFremdVerein * 1000000 + 1}, {QStringLiteral("vereinsnummer"), kFremdVerein}});
}

// Reads the tables without a club filter, so a change to the other club's rows shows up as well.
// The prefixes keep types apart: NULL is "N", empty text "T:", integer 1 "I:1" and text 1 "T:1".
// Seventeen digits reproduce a double exactly, and sorting makes the order of insertion
// irrelevant.
QMap<QString, QStringList> SicherungTest::abbild()
{
    QMap<QString, QStringList> a;
    for (const QString& t : tabellen()) {
        Dataset q(db());
        q.setSql(QStringLiteral("select * from ") + Database::quoted(t));
        q.open();
        QStringList zeilen;
        for (q.first(); !q.eof(); q.next()) {
            QStringList felder;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const QVariant w = q.field(i).value();
                if (w.isNull())
                    felder << QStringLiteral("N");
                else if (w.metaType().id() == QMetaType::LongLong)
                    felder << QStringLiteral("I:") + QString::number(w.toLongLong());
                else if (w.metaType().id() == QMetaType::Double)
                    felder << QStringLiteral("R:") + QString::number(w.toDouble(), 'g', 17);
                else
                    felder << QStringLiteral("T:") + w.toString();
            }
            zeilen << felder.join(u'|');
        }
        zeilen.sort();
        a.insert(t, zeilen);
    }
    return a;
}

// vereinsstamm is emptied after the loop because the subselect looks up the club's period ids
// there; deleted earlier, it would match nothing and leave the other rows behind.
void SicherungTest::vereinLeeren(qint64 verein)
{
    ForeignKeysOff aus(db());
    for (const QString& t : SicherungsTabellen())
        if (t != QLatin1String("vereinsstamm"))
            db().exec(QStringLiteral("delete from ") + Database::quoted(t)
                          + QStringLiteral(" where vereinsstamm_id in (select id from vereinsstamm where "
                                           "vereinsnummer = ?)"),
                      {verein});
    db().exec(QStringLiteral("delete from vereinsstamm where vereinsnummer = ?"), {verein});
    db().exec(QStringLiteral("delete from spender where vereinsnummer = ?"), {verein});
}

// Replaces whatever SicherungsZeilen held. With an empty key no cipher is passed, which is the way
// to load a file written without password.
void SicherungTest::laden(const QString& pfad, const QString& schluessel)
{
    AesStringCipher c;
    if (!schluessel.isEmpty())
        c.setKey(schluessel);
    SicherungsZeilen = BackupLines::fromFile(pfad, schluessel.isEmpty() ? nullptr : &c);
}

// Drops a UTF-8 byte order mark and the empty piece after a final newline: "a\nb\n" gives two
// lines. An unopenable file and an empty one both give an empty list. A carriage return before the
// newline would stay in the line.
QStringList SicherungTest::klartextZeilen(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray b = f.readAll();
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringList z = QString::fromUtf8(b).split(u'\n');
    if (!z.isEmpty() && z.last().isEmpty())
        z.removeLast();
    return z;
}

// arg() applies to the first literal only, before the rest is appended. Lines are separated by a
// bare \r, and the text ends without one.
QString kostenarbeitKommtZurueck(const QString& finanzkonto)
{
    return QStringLiteral("Kommen zurück – 1 Buchung, je Finanzkonto:\r- %1: 1 Buchung vom 28.12.2023\r\r")
               .arg(finanzkonto)
        + QStringLiteral("Kostenstellenplan – 2 Kostenstellen seit der Sicherung angelegt, geändert oder gelöscht:\r"
                         "- 10 Jugendarbeit: kommt zurück\r- 20 Sommerfest: kommt zurück\r\r"
                         "Verteilungen auf Kostenstellen – 6 Buchungen, seit der Sicherung verteilt oder geändert:\r"
                         "- 10 Jugendarbeit: 6 Verteilungen kommen zurück\r- 20 Sommerfest: 6 Verteilungen kommen "
                         "zurück");
}

// GoogleTest finds this overload through the argument's type, so it has to stay in the global
// namespace, where QMap lives.
void PrintTo(const QMap<QString, QStringList>& abbild, std::ostream* os)
{
    // Row counts first: most differences show there.
    for (auto it = abbild.begin(); it != abbild.end(); ++it)
        *os << "\n" << it.key().toStdString() << ": " << it.value().size();
    for (auto it = abbild.begin(); it != abbild.end(); ++it) {
        *os << "\n[" << it.key().toStdString() << "]";
        // Cuts the output only; the comparison uses whole rows, so two rows that differ after 160
        // characters look alike here.
        for (const QString& z : it.value())
            *os << "\n  " << z.left(160).toStdString();
    }
}
