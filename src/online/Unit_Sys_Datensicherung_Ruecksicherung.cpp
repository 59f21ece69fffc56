// Restoring a period or the donors from a loaded backup. The file is outside
// input: its text is never run as SQL. Each block is read as the writer
// lays it out and every row goes in through one bound insert, all in one
// transaction, so a file that does not fit changes nothing.

#include "online/Unit_Sys_Datensicherung.h"

#include "data/Eroeffnungsabgleich.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "services/Herstellerkontakt.h"

#include <QDir>
#include <QHash>
#include <functional>
#include <limits>
#include <optional>

namespace datensicherung_ruecksicherung_detail {

// A restore refused for a reason of its own, told in its own words.
class Abgelehnt : public AppError {
public:
    using AppError::AppError;
};

// Inside a catch of the restore: another program holding the data file
// refuses it as a whole, in the lock's words, so that the screen is put
// back (nothing was restored, which the restore's own failure message would
// not say); any other failure is told in the restore's words.
void fehlschlagMelden(const AppError& e)
{
    // The bare throw passes on the exception being handled with its full type, so this function
    // may only be called from inside a catch block. Outside one, a locked data file would end the
    // program.
    if (const auto* sql = dynamic_cast<const SqlError*>(&e); sql && sql->gesperrt())
        throw;
    messages().showMessage(SicherungMeldung::ruecksicherungFehler());
}

// The file does not have the form a backup has.
class Defekt : public Abgelehnt {
public:
    // Raised for every deviation from the expected layout. Being an Abgelehnt, it reaches the user
    // with this text and not with the general restore failure.
    Defekt() : Abgelehnt(SicherungMeldung::defekt()) {}
};

// The file holds no data of the period to restore.
class KeinePeriode : public Abgelehnt {
public:
    // Kept apart from Defekt because the layout of the file is in order here; only the period's
    // own row was not found in it.
    KeinePeriode() : Abgelehnt(SicherungMeldung::keineDatenDerPeriode()) {}
};

qint64 zahl(const QString& text)
{
    // The whole text must be a number that fits 64 bits. Empty text, trailing letters or an
    // overflow end in Defekt, so no id silently becomes 0.
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok)
        throw Defekt();
    return n;
}

// One literal as the writer makes it: NULL, a quoted text (an apostrophe
// inside it doubled; files of older versions have none), or a decimal
// number. pos moves past it.
std::optional<QVariant> literalLesen(QStringView z, qsizetype& pos)
{
    // On failure the result is nullopt and the caller gives up the whole line. A read NULL is
    // something else: an optional that holds an invalid QVariant.
    const qsizetype n = z.size();
    if (pos >= n)
        return std::nullopt;
    if (z[pos] == u'\'') {
        // Doubled apostrophes are folded while copying. For 'O''Brien' the first search stops at
        // index 2, sees another apostrophe at 3, adds one to the text and goes on at 4; the next
        // stop at 9 is the real end, giving O'Brien with pos at 10.
        QString text;
        qsizetype von = pos + 1;
        while (true) {
            const qsizetype ende = z.indexOf(u'\'', von);
            // A text without its closing apostrophe makes the line unreadable; a value cannot run
            // on into the next line.
            if (ende < 0)
                return std::nullopt;
            text += z.sliced(von, ende - von);
            if (ende + 1 < n && z[ende + 1] == u'\'') {
                text += u'\'';
                von = ende + 2;
                continue;
            }
            pos = ende + 1;
            return QVariant(text);
        }
    }
    // Only the four letters are checked here. Something like NULLX is still refused, because
    // zeileLesen accepts nothing but a comma or a closing bracket after a literal.
    if (z.sliced(pos).startsWith(u"NULL", Qt::CaseInsensitive)) {
        pos += 4;
        return QVariant();
    }
    const qsizetype start = pos;
    qsizetype i = pos;
    // Reports whether at least one digit was consumed, which is what refuses "-", "1." and "1E".
    // The limit of 128 is needed because isDigit also accepts the digits of other scripts.
    auto ziffern = [&] {
        const qsizetype von = i;
        while (i < n && z[i].isDigit() && z[i].unicode() < 128)
            ++i;
        return i > von;
    };
    if (i < n && z[i] == u'-')
        ++i;
    if (!ziffern())
        return std::nullopt;
    bool reell = false;
    if (i < n && z[i] == u'.') {
        ++i;
        reell = true;
        if (!ziffern())
            return std::nullopt;
    }
    if (i < n && (z[i] == u'E' || z[i] == u'e')) {
        ++i;
        reell = true;
        if (i < n && (z[i] == u'+' || z[i] == u'-'))
            ++i;
        if (!ziffern())
            return std::nullopt;
    }
    const QStringView text = z.sliced(start, i - start);
    pos = i;
    bool ok = false;
    // Whole numbers stay 64-bit integers, since istZahl accepts no other type for key values. One
    // too large for that, such as 9223372036854775808, falls through and is read as a double.
    if (!reell) {
        const qint64 v = text.toLongLong(&ok);
        if (ok)
            return QVariant(v);
    }
    if (text == u"9E999")
        return QVariant(std::numeric_limits<double>::infinity());
    if (text == u"-9E999")
        return QVariant(-std::numeric_limits<double>::infinity());
    const double d = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return QVariant(d);
}

// A row line "(v1,v2,...)" with a "," after it unless it is the last row.
bool zeileLesen(const QString& zeile, QVariantList& werte, bool& weitere)
{
    // Example: "(7,'a',NULL)," gives three values and sets weitere to true; without the last comma
    // weitere is false. Blanks between values and an empty "()" are refused. After a false result,
    // werte may hold part of the row and weitere is unchanged.
    werte.clear();
    const QStringView z(zeile);
    if (!z.startsWith(u'('))
        return false;
    qsizetype pos = 1;
    while (true) {
        std::optional<QVariant> w = literalLesen(z, pos);
        if (!w)
            return false;
        werte << *w;
        if (pos >= z.size())
            return false;
        if (z[pos] == u',') {
            ++pos;
            continue;
        }
        if (z[pos] != u')')
            return false;
        ++pos;
        break;
    }
    // Whatever follows the closing bracket decides about the next line, so anything except nothing
    // or a single comma counts as a damaged row.
    const QStringView rest = z.sliced(pos);
    if (rest.isEmpty())
        weitere = false;
    else if (rest == u",")
        weitere = true;
    else
        return false;
    return true;
}

// Reads the blocks of one key from the lines and inserts their rows, or
// hands them to a reader instead. Every row must belong to the period or
// club restored: its key column holds the key value, and a club number
// column, where the table has one, the club's.
class Blockleser {
public:
    // The table, its columns as the block names them, and one row's values.
    using Zeilenleser =
        std::function<void(const QString& tabelle, const QStringList& spalten, const QVariantList& werte)>;

    // The order of tabellen matters, as blocks must appear in that order. Without a leser the rows
    // are written to the database; with one they are only handed over, after the same checks.
    Blockleser(Database& db, QString schluessel, QStringList tabellen, QString schluesselSpalte,
               qint64 schluesselWert, qint64 vereinsnummer, Zeilenleser leser = {})
        : m_db(db), m_schluessel(std::move(schluessel)), m_tabellen(std::move(tabellen)),
          m_schluesselSpalte(std::move(schluesselSpalte)), m_schluesselWert(schluesselWert),
          m_vereinsnummer(vereinsnummer), m_leser(std::move(leser))
    {
    }

    void zeile(const QString& z)
    {
        // Takes one line per call and moves one state on. A block runs: key line, "insert into"
        // with the table, column list, "values", one or more rows, "Ende". Outside a block, lines
        // other than the key are skipped, which is how the head of the file and the blocks of
        // other periods are passed over.
        switch (m_zustand) {
        case Zustand::Aussen:
            if (z == m_schluessel)
                m_zustand = Zustand::Tabelle;
            return;
        case Zustand::Tabelle:
            tabelle(z);
            m_zustand = Zustand::Spalten;
            return;
        case Zustand::Spalten:
            spalten(z);
            m_zustand = Zustand::Values;
            return;
        case Zustand::Values:
            if (z != QLatin1String("values"))
                throw Defekt();
            m_zustand = Zustand::Zeilen;
            return;
        case Zustand::Zeilen:
            werteZeile(z);
            return;
        case Zustand::Ende:
            // The last row, the one without a comma, must be followed directly by "Ende".
            // Afterwards the next block has to start with the key line again.
            if (z != QLatin1String("Ende"))
                throw Defekt();
            m_zustand = Zustand::Aussen;
            return;
        }
    }

    void abschliessen() const
    {
        // To be called after the last line. A file that stops in the middle of a block leaves
        // another state behind and is refused.
        if (m_zustand != Zustand::Aussen)
            throw Defekt();
    }
    // Tables of which rows went in.
    const QStringList& eingefuegt() const { return m_eingefuegt; }

private:
    // The states follow the lines of a block in order. Zeilen is the only one that can last for
    // several lines.
    enum class Zustand { Aussen, Tabelle, Spalten, Values, Zeilen, Ende };

    void tabelle(const QString& z)
    {
        const QString praefix = QStringLiteral("insert into ");
        if (!z.startsWith(praefix))
            throw Defekt();
        // The search is exact, including case. An unknown table gives -1 and is refused; with
        // tables A, B, C and B already read, m_letzteTabelle is 1, so a further A (0) or B (1) is
        // refused too.
        const qsizetype stelle = m_tabellen.indexOf(z.mid(praefix.size()));
        // Each table once, in the order the writer keeps.
        if (stelle < 0 || stelle <= m_letzteTabelle)
            throw Defekt();
        m_letzteTabelle = stelle;
        // The name is taken from the program's own list and not from the line, so that no text of
        // the file gets into the insert statement.
        m_tabelle = m_tabellen[stelle];
    }

    void spalten(const QString& z)
    {
        if (z.size() < 3 || !z.startsWith(u'(') || !z.endsWith(u')'))
            throw Defekt();
        // Maps the lower-case name to the spelling in the database. The file may differ in case,
        // but the statement and the reader get the database's own column names.
        QHash<QString, QString> live;
        for (const QString& s : m_db.columnNames(m_tabelle))
            live.insert(s.toLower(), s);
        QStringList namen;
        m_schluesselIndex = -1;
        m_vereinsIndex = -1;
        const QStringList teile = z.mid(1, z.size() - 2).split(u',');
        for (const QString& teil : teile) {
            // An unknown column gives an empty name and is refused, as is a column named twice. A
            // column of the table that the block does not name is accepted and simply left out of
            // the insert.
            const QString name = live.value(teil.toLower());
            if (name.isEmpty() || namen.contains(name, Qt::CaseInsensitive))
                throw Defekt();
            // In vereinsstamm the period is the row itself, so its key is id; the other tables
            // refer to it through m_schluesselSpalte. The size of namen before the append is the
            // position of this column in each row.
            if (name.compare(m_tabelle == QLatin1String("vereinsstamm") ? QStringLiteral("id") : m_schluesselSpalte,
                             Qt::CaseInsensitive)
                == 0)
                m_schluesselIndex = static_cast<int>(namen.size());
            // For the donors the key column is the club number itself, so both indexes then point
            // to the same column.
            if (name.compare(QLatin1String("vereinsnummer"), Qt::CaseInsensitive) == 0)
                m_vereinsIndex = static_cast<int>(namen.size());
            namen << name;
        }
        // A table that has a club number carries it in its block.
        if (m_schluesselIndex < 0 || (m_vereinsIndex < 0 && live.contains(QStringLiteral("vereinsnummer"))))
            throw Defekt();
        QStringList zitiert;
        for (const QString& n : std::as_const(namen))
            zitiert << Database::quoted(n);
        // Built once per block and used for each of its rows. Three columns give three question
        // marks; the values are bound and never become part of the text.
        m_insert = QStringLiteral("insert into ") + Database::quoted(m_tabelle) + QStringLiteral(" (")
                   + zitiert.join(u',') + QStringLiteral(") values (")
                   + QStringList(namen.size(), QStringLiteral("?")).join(u',') + u')';
        m_spaltenAnzahl = static_cast<int>(namen.size());
        m_spalten = namen;
    }

    void werteZeile(const QString& z)
    {
        bool weitere = false;
        // The count must be checked before the indexes are used below, because they were found in
        // the column list and could lie beyond the end of a shorter row.
        if (!zeileLesen(z, m_werte, weitere) || m_werte.size() != m_spaltenAnzahl)
            throw Defekt();
        // Rows of another period or club would land beside what was deleted,
        // or make the period another club's.
        if (!istZahl(m_werte[m_schluesselIndex], m_schluesselWert)
            || (m_vereinsIndex >= 0 && !istZahl(m_werte[m_vereinsIndex], m_vereinsnummer)))
            throw Defekt();
        // Reading for a comparison must not change the database, so a reader takes the place of
        // the insert.
        if (m_leser)
            m_leser(m_tabelle, m_spalten, m_werte);
        else
            m_db.exec(m_insert, m_werte);
        // One entry per table is enough, as the rows of a table arrive together. Tables are noted
        // in reader mode as well, so blockeLesen can look for vereinsstamm in both modes.
        if (m_eingefuegt.isEmpty() || m_eingefuegt.last() != m_tabelle)
            m_eingefuegt << m_tabelle;
        if (!weitere)
            m_zustand = Zustand::Ende;
    }

    static bool istZahl(const QVariant& wert, qint64 soll)
    {
        // The type is compared too: for period 7 the literal 7 passes, while '7', 7.0 and NULL do
        // not.
        return wert.metaType().id() == QMetaType::LongLong && wert.toLongLong() == soll;
    }

    Database& m_db;
    const QString m_schluessel;
    const QStringList m_tabellen;
    const QString m_schluesselSpalte;
    const qint64 m_schluesselWert;
    const qint64 m_vereinsnummer;
    const Zeilenleser m_leser;
    Zustand m_zustand = Zustand::Aussen;
    // Position in m_tabellen of the last block's table. It starts at -1 so that the first table,
    // position 0, is accepted, and it is never reset between blocks.
    qsizetype m_letzteTabelle = -1;
    QString m_tabelle;
    QString m_insert;
    QStringList m_spalten;
    int m_spaltenAnzahl = 0;
    // Position of the key column in the rows of the current block, found anew from each column
    // list.
    int m_schluesselIndex = -1;
    // Stays -1 where the table has no club number; the club check is then left out.
    int m_vereinsIndex = -1;
    QVariantList m_werte;
    QStringList m_eingefuegt;
};

// One row of a block by column name.
QVariantMap nachSpalten(const QStringList& spalten, const QVariantList& werte)
{
    QVariantMap zeile;
    // A position without a value gives an invalid QVariant. The names are in the database's
    // spelling when they come from Blockleser.
    for (int i = 0; i < spalten.size(); ++i)
        zeile.insert(spalten[i], werte.value(i));
    return zeile;
}

QString fremdschluesselMeldung(const QString& verletzung)
{
    // "table rowid parent" of the last row the check reported.
    const QStringList teile = verletzung.split(u' ');
    // Missing parts of the report come out as empty text, since value() does not fail on an index
    // beyond the end.
    return QStringLiteral("Es ist ein Fehler aufgetreten. Die Datenbank ist nicht mehr konsistent. \r\rBitte "
                          "kontaktieren Sie unsere Hotline und teilen Sie folgende Fehlermeldung mit: \r\rTabelle: ")
           + teile.value(0) + QStringLiteral("\rRowid: ") + teile.value(1) + QStringLiteral("\rparent: ")
           + teile.value(2);
}

} // namespace datensicherung_ruecksicherung_detail

namespace SicherungMeldung {
QString keineSicherungsdatei()
{
    return QStringLiteral("Bei der Datei handelt es sich um keine Sicherungsdatei des KVR Buchhalters. Die Datei "
                          "kann daher nicht geladen werden.");
}
QString andererMandant()
{
    return QStringLiteral("Die Sicherungsdatei wurde von einem anderen Mandanten (andere Mandantennummer) erstellt. "
                          "\r\rInsofern kann diese Sicherung nicht in diesen Mandanten zurückgeladen werden. Wechseln "
                          "Sie ggf. den Mandanten, um die Sicherungsdatei zu laden.");
}
QString neuereVersion()
{
    return QStringLiteral("Die Datensicherung wurde in einer Version des KVR Buchhalters angefertigt, die neuer ist "
                          "als diejenige, die Sie aktuell installiert haben.\r\rBitte installieren Sie zuerst die "
                          "aktuellste Version des KVR Buchhalters. Sofern Sie beim Programmstart keine "
                          "Updatemeldung erhalten, können Sie die aktuellste Version auch aus dem Downloadbereich "
                          "der Homepage ")
           + Herstellerkontakt().internet + QStringLiteral(" herunterladen.");
}
QString defekt()
{
    return QStringLiteral("Die ausgewählte Sicherungsdatei ist defekt und kann daher nicht geladen werden.");
}
QString ladenFehlgeschlagen()
{
    return QStringLiteral("Bei der ausgewählten Datei handelt es sich um keine Datensicherung des aufgerufenen "
                          "Mandanten.");
}
QString ruecksicherungFehler()
{
    return QStringLiteral("Achtung: Bei der Datenrücksicherung ist ein Fehler aufgetreten.\r\rIhre Buchungsdaten "
                          "in der zurückgesicherten Periode sind nicht korrekt!\r\rBitte führen Sie die "
                          "Rücksicherung erneut durch!");
}
QString keineDatenDerPeriode()
{
    return QStringLiteral("Die Sicherungsdatei enthält keine Daten der gewählten Buchungsperiode. Die Daten im "
                          "Programm wurden nicht verändert.");
}
QString erfolgreich()
{
    return QStringLiteral("Die Daten wurden erfolgreich zurückgespeichert.");
}
QString nichtErstellt(const QString& grund)
{
    return QStringLiteral("Die Datensicherung konnte nicht erstellt werden.\r\r") + grund;
}
QString vorherGesichert(const QString& datei)
{
    return QStringLiteral("\r\rDie Daten des Mandanten, wie sie vor dem Zurückladen waren, sind gesichert in:\r")
        + QDir::toNativeSeparators(datei)
        + QStringLiteral("\r\rBei Bedarf laden Sie sie mit \"Daten der aktuellen Buchungsperiode wiederherstellen\" "
                         "aus dieser Datei zurück.");
}
QString vorherNichtGesichert(const QString& grund)
{
    return QStringLiteral("Vor dem Zurückladen ließen sich die Daten des Mandanten nicht sichern:\r\r") + grund
        + QStringLiteral("\r\rDaher wurde nichts zurückgeladen; die Daten im Programm sind unverändert.");
}
QString wirdVorherGesichert()
{
    return QStringLiteral("Vorher sichert das Programm die jetzigen Daten im Ordner \"Backup\" Ihres Datenordners; "
                          "die Meldung danach nennt die Datei.");
}
QString ganzeSpenderliste()
{
    return QStringLiteral("Das Zurückladen der Spender bringt die gesamte Spenderliste so zurück, wie die Sicherung "
                          "sie enthält. Spender, die seitdem geändert, angelegt oder gelöscht wurden (auch an einem "
                          "anderen Arbeitsplatz), nennt das Programm vorher einzeln und fragt, bevor es sie ersetzt.");
}
} // namespace SicherungMeldung

bool TFrame_Sys_Datensicherung::SicherungsdateiPruefen(const QString& vereinsnummer)
{
    // False means the user has already been told why. An AppError is thrown where nothing was
    // loaded or a number in the file cannot be read, and the caller has to report it.
    if (!SicherungsZeilen)
        throw AppError(SicherungMeldung::defekt());
    const BackupLines& l = *SicherungsZeilen;
    // The title is exactly 34 characters long, so anything may follow it in the first line. This
    // is checked first, because the other head lines mean nothing in a foreign file.
    if (l.headLine(0).left(34) != QLatin1String("Datensicherung des KVR Buchhalters")) {
        messages().showMessage(SicherungMeldung::keineSicherungsdatei());
        return false;
    }
    // Compared as text, so "07" and "7" would count as different clubs.
    if (l.headLine(3) != vereinsnummer) {
        messages().showMessage(SicherungMeldung::andererMandant());
        return false;
    }
    bool ok = false;
    const int version = l.headLine(2).toInt(&ok);
    if (!ok)
        throw AppError(SicherungMeldung::defekt());
    // A backup of the same or an older version is accepted. The block checks later decide whether
    // its columns still fit the database.
    if (version > Programmversion) {
        messages().showMessage(SicherungMeldung::neuereVersion());
        return false;
    }
    // The last line carries the line count. A file cut short either ends in a line that is no
    // number or shows a count that does not match.
    const int anzahl = l.lastLine().toInt(&ok);
    if (!ok)
        throw AppError(SicherungMeldung::defekt());
    if (anzahl != l.count()) {
        messages().showMessage(SicherungMeldung::defekt());
        return false;
    }
    return true;
}

void TFrame_Sys_Datensicherung::PeriodendatenLoeschen(const QString&, const QString& periodeId)
{
    using namespace datensicherung_ruecksicherung_detail;
    // Converted before the first delete, so an unusable id stops here. The period id alone selects
    // the rows; the club number passed in is not used.
    const qint64 p = zahl(periodeId);
    Database& db = Form_DataCon->FDConnection;
    // The derived table of every club; it is rebuilt before the next evaluation.
    db.exec(QStringLiteral("delete from buchungen_statistik"));
    // The period's own row goes before the rows that refer to it. That order relies on the foreign
    // keys being off, which DatenZuruecksichern sees to before calling.
    db.exec(QStringLiteral("delete from vereinsstamm where id = ?"), {p});
    for (const QString& t : SicherungsTabellen())
        if (t != QLatin1String("vereinsstamm"))
            db.exec(QStringLiteral("delete from ") + Database::quoted(t) + QStringLiteral(" where vereinsstamm_id = ?"),
                    {p});
}

void TFrame_Sys_Datensicherung::blockeLesen(const QString& vereinsnummer, const QString& periodeId, int art,
                                            const std::function<void(const QString&, const QStringList&,
                                                                     const QVariantList&)>& zeilenleser)
{
    using namespace datensicherung_ruecksicherung_detail;
    if (!SicherungsZeilen)
        throw Defekt();
    const qint64 verein = zahl(vereinsnummer);
    // With art 1 the blocks are marked by the period id and may hold any of the backup tables.
    // With any other value the key line is "Spender" and the donor table is the only one allowed.
    Blockleser leser = art == 1 ? Blockleser(Form_DataCon->FDConnection, periodeId, SicherungsTabellen(),
                                             QStringLiteral("vereinsstamm_id"), zahl(periodeId), verein, zeilenleser)
                                : Blockleser(Form_DataCon->FDConnection, QStringLiteral("Spender"),
                                             {QStringLiteral("spender")}, QStringLiteral("vereinsnummer"), verein,
                                             verein, zeilenleser);
    SicherungsZeilen->forEach([&](int, const QString& z) {
        leser.zeile(z);
        return true;
    });
    // Checked before the missing period, so that a file broken off inside a block is reported as
    // defective and not as lacking the period.
    leser.abschliessen();
    // Without its vereinsstamm row the period just deleted would not come back, so the restore
    // must fail. The donors have no such check: a backup without donors counts as an empty list.
    if (art == 1 && !leser.eingefuegt().contains(QStringLiteral("vereinsstamm")))
        throw KeinePeriode();
}

QList<QVariantMap> TFrame_Sys_Datensicherung::SpenderDerSicherung(const QString& vereinsnummer)
{
    using namespace datensicherung_ruecksicherung_detail;
    QList<QVariantMap> spender;
    // The period id stays empty because it is not converted or used when donors are read.
    blockeLesen(vereinsnummer, QString(), 2,
                [&spender](const QString&, const QStringList& spalten, const QVariantList& werte) {
                    spender << nachSpalten(spalten, werte);
                });
    return spender;
}

void TFrame_Sys_Datensicherung::PeriodeDerSicherungLesen(
    const QString& vereinsnummer, const QString& periodeId, const QStringList& tabellen,
    const std::function<void(const QString& tabelle, const QVariantMap& zeile)>& leser)
{
    // Rows of tables that were not asked for are still read and checked, so a defect anywhere in
    // the period's blocks ends the reading with an exception.
    blockeLesen(vereinsnummer, periodeId, 1,
                [&](const QString& tabelle, const QStringList& spalten, const QVariantList& werte) {
                    if (tabellen.contains(tabelle))
                        leser(tabelle, datensicherung_ruecksicherung_detail::nachSpalten(spalten, werte));
                });
}

bool TFrame_Sys_Datensicherung::DatenZuruecksichern(const QString& vereinsnummer, const QString& periodeId, int art,
                                                    int pruefung, QString* folgejahrHinweis,
                                                    const std::function<void()>& dazu)
{
    using namespace datensicherung_ruecksicherung_detail;
    Database& db = Form_DataCon->FDConnection;
    try {
        // Done before the transaction and before anything is deleted; on false the message has
        // already been shown.
        if (!SicherungsdateiPruefen(vereinsnummer))
            return false;
    } catch (const AppError& e) {
        fehlschlagMelden(e);
        return false;
    }
    try {
        // Declared before the transaction and therefore destroyed after it: commit or rollback
        // comes first, and only then does the foreign key setting end.
        std::optional<ForeignKeysOff> schluesselAus;
        if (pruefung == 1)
            schluesselAus.emplace(db);
        else if (db.transactionDepth() == 0)
            db.setForeignKeys(false); // the caller switches them on again
        Transaction t(db);
        // Both objects are created before the delete, while the old rows of the period are still
        // there.
        std::optional<PeriodenErhalt> erhalt;
        std::optional<FolgejahrNachRuecksicherung> folgejahr;
        if (art == 1) {
            erhalt.emplace(db, zahl(periodeId));
            // The check of the following year is made only for callers that pass a place for its
            // hint.
            if (folgejahrHinweis)
                folgejahr.emplace(db, zahl(periodeId));
            PeriodendatenLoeschen(vereinsnummer, periodeId);
        } else {
            db.exec(QStringLiteral("delete from spender where vereinsnummer = ?"), {zahl(vereinsnummer)});
        }
        // Called without a reader, so the rows are inserted.
        blockeLesen(vereinsnummer, periodeId, art);
        if (erhalt)
            erhalt->zurueckschreiben();
        // Rolled back before the message, so that the data file is free
        // while the user reads it.
        if (pruefung == 1) {
            // Reached only with pruefung 1. With any other value the caller has to check the
            // references as well as switch the keys on again.
            const QStringList verletzungen = db.foreignKeyViolations();
            if (!verletzungen.isEmpty())
                throw Abgelehnt(fremdschluesselMeldung(verletzungen.last()));
        }
        // Filled before dazu and the commit, either of which can still fail. The caller should use
        // the hint only when the result is true.
        if (folgejahr)
            *folgejahrHinweis = folgejahr->hinweis();
        // Runs inside the transaction: an AppError from dazu undoes the whole restore, and its own
        // changes in this database are undone with it.
        if (dazu)
            dazu();
        t.commit();
        return true;
    } catch (const Abgelehnt& e) {
        // This handler must stand before the one for AppError, its base class, or the refusal's
        // own text would give way to the general failure message.
        messages().showMessage(e.text());
    } catch (const AppError& e) {
        fehlschlagMelden(e);
    }
    return false;
}
