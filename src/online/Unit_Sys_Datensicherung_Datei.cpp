// The backup file: writing it block by block straight into the file, and
// reading it back line by line.

#include "online/Unit_Sys_Datensicherung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <cmath>
#include <optional>

// The lines of the backup currently loaded for reading. An object made by fromFile keeps its file
// open, so resetting this pointer also closes that file; SicherungSchreiben does so before it
// writes.
std::unique_ptr<BackupLines> SicherungsZeilen;

namespace datensicherung_datei_detail {

// Common start of the first line of every backup; kopfzeile adds the kind.
const QString kKopf = QStringLiteral("Datensicherung des KVR Buchhalters (Versionierung der Sicherung / "
                                     "Versionierung des Programms) - ");

// Anything but 1 and 2 gets the donor header. That is enough because SicherungSchreiben refuses a
// mode outside 1 to 3 before it calls this.
QString kopfzeile(int modus)
{
    switch (modus) {
    case 1:
        return kKopf + QStringLiteral("Offline (komplett)");
    case 2:
        return kKopf + QStringLiteral("Online - Periode (ohne Spender)");
    default:
        return kKopf + QStringLiteral("Online - Spender (ohne Periode)");
    }
}

// General number form: at most 15 significant digits, no trailing zeros,
// "." as separator, "E" and the plain exponent in scientific form.
QString realText(double d)
{
    // An infinite value has no digits to print. 9E999 lies far beyond the largest double, about
    // 1.8E308, so it stands for infinity in a form that is still a number literal.
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("9E999") : QStringLiteral("-9E999");
    // For large and small values the library writes a signed, padded exponent. The part behind the
    // "e" is read as a number to drop plus sign and zeros: "1e+20" becomes "1E20" and "1.5e-07"
    // becomes "1.5E-7".
    const QString s = QString::number(d, 'g', 15);
    const qsizetype e = s.indexOf(u'e');
    if (e < 0)
        return s;
    return s.left(e) + u'E' + QString::number(s.mid(e + 1).toInt());
}

// Turns one field into an SQL literal for the row line. Table and column serve only the error
// text. A type other than the three handled stops the backup instead of leaving a gap in the row.
QString wertText(const QVariant& v, const QString& tabelle, const QString& spalte)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return realText(v.toDouble());
    case QMetaType::QString:
        return u'\'' + TextBereinigen(v.toString()) + u'\'';
    default:
        throw AppError(QStringLiteral("Die Spalte \"%1\" der Tabelle \"%2\" enthält Binärdaten, die eine "
                                      "Datensicherung nicht aufnehmen kann.")
                           .arg(spalte, tabelle));
    }
}

// Rewrites a date for the period list. A text that is not an ISO date is passed on unchanged, so
// an odd period date doesn't stop the backup.
QString periodenDatum(const QString& iso)
{
    const std::optional<QDate> d = parseIsoDate(iso);
    return d ? d->toString(QStringLiteral("dd.MM.yyyy")) : iso;
}

} // namespace datensicherung_datei_detail

// ---- the file being written ----------------------------------------------------------

// Lines go straight into a temporary file that replaces the target only when
// it is complete: a failed backup leaves an older file of that name intact.
class TFrame_Sys_Datensicherung::Writer {
public:
    // The cipher may be null, which means a plain file. It is not owned and has to outlive the
    // writer, with its key set for the whole time. The byte order mark goes out first,
    // unenciphered and uncounted; BackupLines::scan takes it off again.
    Writer(const QString& dateiname, const AesStringCipher* cipher) : m_file(dateiname), m_cipher(cipher)
    {
        if (!m_file.open(QIODevice::WriteOnly))
            fehler();
        schreiben(QByteArrayLiteral("\xEF\xBB\xBF"));
    }

    void addLine(const QString& line)
    {
        // The first three lines stay readable without the password; from the fourth on, each line
        // is enciphered by itself. BackupLines::scan uses the same limit, index 3, so the two must
        // be changed together.
        const bool verschluesseln = m_cipher && m_count >= 3;
        schreiben((verschluesseln ? m_cipher->encrypt(line) : line).toUtf8());
        schreiben(QByteArrayLiteral("\n"));
        ++m_count;
    }
    int count() const { return m_count; }

    // Until this call the target is untouched. A writer destroyed without it, as after an
    // exception, discards its temporary file.
    void commit()
    {
        if (!m_file.commit())
            fehler();
    }

private:
    void schreiben(const QByteArray& b)
    {
        // A short write counts as a failure too, so a full disk can't lead to a truncated file
        // being committed.
        if (m_file.write(b) != b.size())
            fehler();
    }
    [[noreturn]] void fehler()
    {
        throw AppError(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden (%2).")
                           .arg(m_file.fileName(), m_file.errorString()));
    }

    QSaveFile m_file;
    const AesStringCipher* m_cipher;
    int m_count = 0;
};

// The tables written for each period, in the order of their blocks in the file.
// TabellenblockSchreiben also uses the list to refuse other tables. The donors are missing because
// they are selected by club number and handled separately.
const QStringList& SicherungsTabellen()
{
    static const QStringList t = {
        QStringLiteral("vereinsstamm"),      QStringLiteral("anlagenbuchungen"),
        QStringLiteral("anlagenstammsatz"),  QStringLiteral("anlagenstammsatz_historie"),
        QStringLiteral("bankdaten"),         QStringLiteral("buchungen"),
        QStringLiteral("kstbuchungen"),      QStringLiteral("kstplan"),
        QStringLiteral("ktoplan_historie"),  QStringLiteral("spenden"),
        QStringLiteral("sonstige_angaben"),  QStringLiteral("dokumente"),
        QStringLiteral("ktoplan"),
    };
    return t;
}

// Names, per table, the columns whose values are worked out from other data and, for some tables,
// an SQL condition on the rows. The map is built on the first call and lives until the program
// ends, so the returned reference stays valid. A new calculated column has to be added here by its
// exact database name.
const AbgeleiteteDaten& Abgeleitet(const QString& tabelle)
{
    static const QHash<QString, AbgeleiteteDaten> abgeleitet = [] {
        const auto namen = [](std::initializer_list<const char*> l) {
            QStringList n;
            for (const char* s : l)
                n << QString::fromLatin1(s);
            return n;
        };
        QStringList anlagenwerte = namen({"wert_zugang_mit_umb", "wert_abgang_mit_umb"});
        // Combines three values with four areas into twelve names, from wert_afa_normal_i to
        // wert_abgang_w, in addition to the two above.
        for (const char* wert : {"wert_afa_normal", "wert_afa_sonder", "wert_abgang"})
            for (const char* bereich : {"i", "v", "z", "w"})
                anlagenwerte << QStringLiteral("%1_%2").arg(QLatin1String(wert), QLatin1String(bereich));
        return QHash<QString, AbgeleiteteDaten>{
            // Running balance, the VAT key figures and attributes and the
            // distributed share, from the booking's own fields; the bookings
            // generated from the assets follow the assets.
            {QStringLiteral("buchungen"),
             {namen({"kst_zuordnung_prozent", "betrag_gesamt_linie", "ust_bemess_mwstkennzahlen_id",
                     "ust_steuer_mwstkennzahlen_id", "vst_steuer_mwstlennzahlen_id", "ust_bemess_wert",
                     "ust_steuer_wert", "vst_steuer_wert", "multiplikator_ust", "brutto_netto", "ust_0_bereich_100",
                     "mwst_einnahme_ausgabe"}),
              QStringLiteral("not coalesce(") + TForm_Buch_Berechnung::kGenerierteBuchungen
                  + QStringLiteral(", 0)")}},
            // The rows from the bookings follow their distributions; every
            // rebuild writes the prior-year columns again.
            {QStringLiteral("kstbuchungen"),
             {namen({"wert_ist_brutto_vj", "wert_ist_netto_vj"}), QStringLiteral("buch_man_budget in (2, 3)")}},
            // The evaluations split the values over the areas and add the
            // transfers in again before every report.
            {QStringLiteral("anlagenbuchungen"), {anlagenwerte, {}}},
            // A bank line shows the document number of its live booking,
            // written again whenever the bank screen opens.
            {QStringLiteral("bankdaten"), {namen({"belegnummer"}), {}}},
            // The class follows from the number, the status of a financial
            // account from the bookings that name it, the own-plan mark is
            // set on every booked account.
            {QStringLiteral("ktoplan"),
             {namen({"tmp_klassen_bez1", "tmp_klassen_bez2", "tmp_finanzkto", "kontenklassen_id", "status_finkto",
                     "eigener_plan"}),
              {}}},
            // The online version stamps are each workstation's; the help
            // switch is stored at every close.
            {QStringLiteral("vereinsstamm"), {namen({"server_version", "version_datum", "hilfe_An_aus"}), {}}},
        };
    }();
    // A table without an entry gets this empty one. It is static because the function returns a
    // reference.
    static const AbgeleiteteDaten nichts;
    const auto a = abgeleitet.constFind(tabelle);
    return a == abgeleitet.constEnd() ? nichts : *a;
}

// Replaces each of these characters by one blank, so the length stays the same and CR LF becomes
// two blanks. The backup is read line by line, and a line break inside a value would tear its row
// apart.
QString SteuerzeichenAlsLeerzeichen(const QString& text)
{
    QString t = text;
    for (QChar c : {QChar(0x09), QChar(0x0D), QChar(0x0A), QChar(0x8C)})
        t.replace(c, u' ');
    return t;
}

// Prepares a text for the quotes that wertText puts around it: "Rock'n'Roll" becomes
// "Rock''n''Roll".
QString TextBereinigen(const QString& text)
{
    QString t = SteuerzeichenAlsLeerzeichen(text);
    // Doubled as in an SQL literal, so that the text comes back whole.
    t.replace(u'\'', QStringLiteral("''"));
    return t;
}

// Makes a file name part from the club's name, limited to 20 characters. Each replaced character
// becomes one underscore, so the length does not grow: "Verein A/B e.V." gives "Verein A_B e_V_".
QString backupNameBase(const QString& vereinsname)
{
    QString name = cutText(vereinsname, 20);
    for (QChar c : {u'.', u'/', u'\\', u'&', u'"'})
        name.replace(c, u'_');
    return name;
}

namespace datensicherung_platz_detail {

// Time of the last change in whole seconds, or -1 when the file or its time is missing, so that
// such a place compares as older than a normally dated one.
qint64 geschrieben(const QString& datei)
{
    const QFileInfo info(datei);
    if (!info.exists())
        return -1;
    const QDateTime t = info.lastModified();
    return t.isValid() ? t.toSecsSinceEpoch() : -1;
}

} // namespace datensicherung_platz_detail

// Chooses among numbered places for a rotating backup: first a free number, lowest first, then the
// place whose turn it is. It only returns the name; the file there stays until the caller writes.
QString Sicherungsplatz(const QString& stamm, int plaetze)
{
    using datensicherung_platz_detail::geschrieben;
    auto platz = [&](int k) { return stamm + u'_' + QString::number(k); };
    for (int k = 1; k <= plaetze; ++k)
        if (!QFileInfo::exists(platz(k)))
            return platz(k);
    // All in use: the one after the last written (a later time stamp than
    // its successor's marks it).
    QString name = platz(1);
    // With three places written at 40, 50 and 30 seconds, the step from 50 down to 30 marks place
    // 3, the oldest. At 40, 50 and 60 there is no step down, the last place is the newest and the
    // rotation starts again at 1. Equal times don't count as a step.
    for (int k = 1; k < plaetze; ++k)
        if (geschrieben(platz(k)) > geschrieben(platz(k + 1)))
            name = platz(k + 1);
    return name;
}

// Builds the full path for the backup made before a restore, from folder, club number and time.
QString SicherungVorRuecksicherungName(const QString& ordner, const QString& vereinsnummer, const QDateTime& jetzt)
{
    const QString stamm = ordner + PfadTrenner + vereinsnummer + QStringLiteral("_vor_Ruecksicherung_")
        + jetzt.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss"));
    // An earlier one of the same second is never overwritten.
    QString name = stamm;
    // Counting starts at 2, as the name without a number is the first one. The loop goes on until
    // a name is free.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stamm + u'_' + QString::number(n);
    return name;
}

// The time goes down to the minute only, so two proposals for one club within the same minute are
// identical.
QString proposedBackupName(const QString& vereinsname, const QDateTime& jetzt)
{
    return backupNameBase(vereinsname) + u'_' + jetzt.toString(QStringLiteral("yyyy_MM_dd_HH_mm"));
}

// Writes a complete backup: 1 for all periods and the donors of the club, 2 for one period, 3 for
// the donors alone. The file starts with header, a fixed "10000", program version and club number,
// and ends with its line count. An AppError gives false; its text goes to fehler if that is set,
// otherwise into a message.
bool TFrame_Sys_Datensicherung::SicherungSchreiben(const QString& dateiname, const QString& passwort,
                                                   qint64 vereinsstammId, qint64 vereinsnummer, int modus,
                                                   QString* fehler)
{
    using namespace datensicherung_datei_detail;
    SicherungsZeilen.reset();
    try {
        if (modus < 1 || modus > 3)
            throw AppError(QStringLiteral("Unbekannte Art der Datensicherung (%1).").arg(modus));
        Database& db = Form_DataCon->FDConnection;
        // Declared before the writer and therefore destroyed after it, so the key remains set
        // while lines are still being enciphered. Without a password it stays empty and the writer
        // gets no cipher.
        std::optional<CipherKeyScope> schluessel;
        if (!passwort.isEmpty())
            schluessel.emplace(AESEncryption_Master, passwort);
        Writer writer(dateiname, schluessel ? &AESEncryption_Master : nullptr);
        // TabellenblockSchreiben reaches the writer through this member. The writer is a local
        // object, so the guard below clears the pointer on every way out, exceptions included,
        // before the writer is gone.
        m_writer = &writer;
        struct WriterZuruecksetzen {
            Writer*& w;
            ~WriterZuruecksetzen() { w = nullptr; }
        } zuruecksetzen{m_writer};

        // One snapshot of the club; the temporary donors of the member import
        // are removed only when the backup is written.
        Transaction t(db);
        db.exec(QStringLiteral("delete from spender where tv_vereinsref is not null and tv_vereinsref > 1"));
        writer.addLine(kopfzeile(modus));
        writer.addLine(QStringLiteral("10000"));
        writer.addLine(QString::number(Programmversion));
        writer.addLine(QString::number(vereinsnummer));
        if (modus == 1 || modus == 2) {
            Dataset perioden(db);
            if (modus == 1) {
                perioden.setSql(QStringLiteral("select * from vereinsstamm where vereinsnummer = ? order by id"));
                perioden.setParams({vereinsnummer});
            } else {
                perioden.setSql(QStringLiteral("select * from vereinsstamm where id = ? order by id"));
                perioden.setParams({vereinsstammId});
            }
            perioden.open();
            // The numbers are collected first because the period list has to stand complete in the
            // file before the first table block, and the query can be closed before the blocks
            // open their own.
            QList<qint64> ids;
            for (perioden.first(); !perioden.eof(); perioden.next()) {
                const qint64 id = perioden.fieldByName(QStringLiteral("id")).toInt64();
                ids << id;
                // Gives a line such as "7~01.01.2024 - 31.12.2024", with the period's number in
                // front of the "~".
                writer.addLine(QString::number(id) + u'~'
                               + periodenDatum(perioden.fieldByName(QStringLiteral("begin_wj")).toString())
                               + QStringLiteral(" - ")
                               + periodenDatum(perioden.fieldByName(QStringLiteral("ende_wj")).toString()));
            }
            perioden.close();
            // Separates the period list from the table blocks. A file with donors alone has
            // neither the list nor this line.
            writer.addLine(QStringLiteral("Beginn SQL"));
            for (qint64 id : std::as_const(ids))
                for (const QString& tabelle : SicherungsTabellen())
                    TabellenblockSchreiben(id, tabelle);
        }
        // Written once for the whole club, after the blocks of the periods, with the club number
        // in place of a period number.
        if (modus == 1 || modus == 3)
            TabellenblockSchreiben(vereinsnummer, QStringLiteral("spender"));
        // The last line counts itself: after 57 lines it reads "58". A cut-off file can be told by
        // this number not matching its lines.
        writer.addLine(QString::number(writer.count() + 1));
        // The file is completed before the database transaction. If that fails, the donors deleted
        // above are not committed as removed.
        writer.commit();
        t.commit();
        return true;
    } catch (const AppError& e) {
        if (fehler)
            *fehler = e.text();
        else
            messages().showMessage(SicherungMeldung::nichtErstellt(e.text()));
        return false;
    }
}

// Writes the rows of one table as a block: owner line, insert line, column list, "values", the
// rows and "Ende". It works only during SicherungSchreiben, while m_writer is set. blockId is a
// club number for the donors and a period number for the other tables.
void TFrame_Sys_Datensicherung::TabellenblockSchreiben(qint64 blockId, const QString& tabelle)
{
    using namespace datensicherung_datei_detail;
    if (!m_writer)
        throw AppError(QStringLiteral("Interner Fehler: Tabellenblock ohne Sicherungsdatei."));
    const bool spender = tabelle == QLatin1String("spender");
    if (!spender && !SicherungsTabellen().contains(tabelle))
        throw AppError(QStringLiteral("Die Tabelle \"%1\" gehört nicht in eine Datensicherung.").arg(tabelle));
    // The period table is selected by its own id, the donors by club number and the remaining
    // tables by the period they belong to.
    const QString filter = tabelle == QLatin1String("vereinsstamm") ? QStringLiteral("id")
                           : spender                                ? QStringLiteral("vereinsnummer")
                                                                    : QStringLiteral("vereinsstamm_id");
    // Reals are written in the SQL form by realText, whatever the program's
    // number format, so the format is not switched here.
    Dataset q(Form_DataCon->FDConnection);
    q.setUnidirectional(true);
    q.setSql(QStringLiteral("select * from ") + Database::quoted(tabelle) + QStringLiteral(" where ")
             + Database::quoted(filter) + QStringLiteral(" = ?"));
    q.setParams({blockId});
    q.open();
    // A table without rows leaves no block at all, so an insert without values never gets into the
    // file.
    if (q.eof()) {
        q.close();
        return;
    }
    const QStringList spalten = q.fieldNames();
    m_writer->addLine(spender ? QStringLiteral("Spender") : QString::number(blockId));
    m_writer->addLine(QStringLiteral("insert into ") + tabelle);
    m_writer->addLine(u'(' + spalten.join(u',') + u')');
    m_writer->addLine(QStringLiteral("values"));
    // A row line ends in "," unless it is the last, so each waits for the next.
    QString wartend;
    QString zeile;
    while (!q.eof()) {
        zeile.clear();
        zeile += u'(';
        for (int i = 0; i < spalten.size(); ++i) {
            if (i > 0)
                zeile += u',';
            zeile += wertText(q.field(i).value(), tabelle, spalten[i]);
        }
        zeile += u')';
        // The waiting line is empty only before the first row, since a finished one starts with
        // "(". With rows A, B and C, "A," is written when B is ready, "B," when C is ready, and C
        // goes out after the loop without a comma.
        if (!wartend.isEmpty())
            m_writer->addLine(wartend + u',');
        // The swap hands the old buffer back to zeile, which is cleared and filled again on the
        // next pass.
        std::swap(wartend, zeile);
        q.next();
    }
    q.close();
    m_writer->addLine(wartend);
    m_writer->addLine(QStringLiteral("Ende"));
}

// ---- reading a backup -------------------------------------------------------------------

BackupLines::~BackupLines() = default;

// Opens the file and reads it through once to note the first four lines, the last line and the
// count; the other lines are not kept. The file stays open because forEach reads it again. A file
// that can't be opened raises BackupFileUnreadable, a read error in between a plain AppError.
std::unique_ptr<BackupLines> BackupLines::fromFile(const QString& fileName, const AesStringCipher* cipher)
{
    std::unique_ptr<BackupLines> l(new BackupLines);
    l->m_file = std::make_unique<QFile>(fileName);
    if (!l->m_file->open(QIODevice::ReadOnly))
        throw BackupFileUnreadable(QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden (%2).")
                                       .arg(fileName, l->m_file->errorString()));
    if (cipher) {
        // The key is copied, so the object can still decipher after the caller's cipher has
        // changed. This has to happen before the scan below, which already needs it from the
        // fourth line on.
        l->m_cipher.copyKeyFrom(*cipher);
        l->m_enciphered = true;
    }
    int n = 0;
    l->scan([&](int index, const QString& line) {
        if (index < 4)
            l->m_head << line;
        l->m_last = line;
        n = index + 1;
        return true;
    });
    l->m_count = n;
    return l;
}

// The counterpart for lines already in memory. They must be in plain text, since nothing is
// deciphered on this way. m_file stays null, which is how forEach tells the two kinds apart. An
// empty list is allowed and gives a count of 0.
std::unique_ptr<BackupLines> BackupLines::fromLines(QStringList lines)
{
    std::unique_ptr<BackupLines> l(new BackupLines);
    l->m_count = static_cast<int>(lines.size());
    l->m_head = lines.mid(0, 4);
    if (!lines.isEmpty())
        l->m_last = lines.last();
    l->m_lines = std::move(lines);
    return l;
}

// Index 0 to 3 at most: header, "10000", program version and club number. A shorter file raises
// AppError here, with the line counted from 1 in the message.
QString BackupLines::headLine(int index) const
{
    if (index < 0 || index >= m_head.size())
        throw AppError(QStringLiteral("Der Sicherungsdatei fehlt die Zeile %1.").arg(index + 1));
    return m_head[index];
}

// Hands over each line with its index, starting at 0, until visit returns false.
void BackupLines::forEach(const std::function<bool(int, const QString&)>& visit) const
{
    if (!m_file) {
        for (int i = 0; i < m_lines.size(); ++i)
            if (!visit(i, m_lines[i]))
                return;
        return;
    }
    scan(visit);
}

// Reads the file from the start in blocks and cuts it into lines ending in LF, CR or CR LF. All
// calls share the one file position, so visit must not begin another pass over the same object.
void BackupLines::scan(const std::function<bool(int, const QString&)>& visit) const
{
    QFile& f = *m_file;
    if (!f.seek(0))
        throw AppError(QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden.").arg(f.fileName()));
    QByteArray puffer;
    qsizetype anfang = 0;
    int index = 0;
    bool ende = false;
    auto liefern = [&](QByteArrayView zeile) {
        // The byte order mark belongs to the file and not to the header text; left in, it would
        // spoil a comparison of the first line.
        if (index == 0 && zeile.startsWith(QByteArrayView("\xEF\xBB\xBF")))
            zeile = zeile.sliced(3);
        // Decoding waits until the line is complete, so a character of several bytes that is split
        // between two blocks is put together first.
        QString text = QString::fromUtf8(zeile);
        if (m_enciphered && index >= 3)
            text = m_cipher.decrypt(text);
        return visit(index++, text);
    };
    while (!ende) {
        const QByteArray block = f.read(1 << 20);
        // An empty block means either the end or a read error; only the error state tells them
        // apart. At the end the loop body runs once more, so that a CR held back as the last byte
        // still closes its line.
        if (block.isEmpty()) {
            if (f.error() != QFileDevice::NoError)
                throw AppError(QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden (%2).")
                                   .arg(f.fileName(), f.errorString()));
            ende = true;
        }
        // Drops the lines already delivered and keeps the unfinished one, to which the next block
        // is added: a rest of "ab" and a block starting with "cd" give "abcd".
        puffer.remove(0, anfang);
        anfang = 0;
        puffer += block;
        for (qsizetype i = 0; i < puffer.size(); ++i) {
            const char c = puffer[i];
            if (c != '\n' && c != '\r')
                continue;
            // A CR at the end of what is read may be the first half of CR LF.
            if (c == '\r' && i + 1 == puffer.size() && !ende)
                break;
            if (!liefern(QByteArrayView(puffer).sliced(anfang, i - anfang)))
                return;
            // Skips the LF of a CR LF pair, which would otherwise be delivered as an empty line
            // and shift the index of the lines after it.
            if (c == '\r' && i + 1 < puffer.size() && puffer[i + 1] == '\n')
                ++i;
            anfang = i + 1;
        }
    }
    // A last line without a line end is delivered as well. If the file ends in a line end nothing
    // is left over, so no empty line is added and the count stays right.
    if (anfang < puffer.size())
        liefern(QByteArrayView(puffer).sliced(anfang));
}
