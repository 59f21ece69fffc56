/*
 * Converts, checks and formats texts, files, dataset rows, version numbers and XML. The MD5
 * functions share one path: files and streams run through md5OfStream in pieces, while fields and
 * texts go to an Md5 object in one go. defInteger, defBool and defDateTime hand back the default
 * for an empty text only and raise AppError for a text they cannot read. getVersionNR writes the
 * form that VersionsnummerZerlegen cuts apart by position and isNewerVersion compares, so these
 * three must change together. The program's path comes from seams(), and calls that depend on the
 * operating system pass on to MyToolsPlatform.
 */
#include "data/MyTools.h"

#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/crypto/LibCrypto.h"
#include "platform/text/Formats.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUuid>
#include <QXmlStreamReader>
#include <algorithm>

namespace mytools_detail {

// MD5 over data handed in pieces.
class Md5 {
public:
    Md5() : m_ctx(m_lib.EVP_MD_CTX_new())
    {
        if (!m_ctx || m_lib.EVP_DigestInit_ex(m_ctx, m_lib.EVP_md5(), nullptr) != 1)
            throw AppError(QStringLiteral("Die Prüfsumme (MD5) kann nicht berechnet werden."));
    }
    // The context belongs to this object alone, which is why copying is deleted: two owners would
    // free it twice.
    ~Md5() { m_lib.EVP_MD_CTX_free(m_ctx); }
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    // Empty pieces are skipped, so they leave the sum unchanged and no call is made with a
    // possibly null pointer.
    void add(QByteArrayView bytes)
    {
        if (!bytes.isEmpty() && m_lib.EVP_DigestUpdate(m_ctx, bytes.data(), static_cast<size_t>(bytes.size())) != 1)
            throw AppError(QStringLiteral("Die Prüfsumme (MD5) kann nicht berechnet werden."));
    }
    // Finishes the calculation, so call it once per object and add nothing afterwards. The 16
    // bytes of an MD5 become 32 hexadecimal digits.
    QString hex()
    {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        if (m_lib.EVP_DigestFinal_ex(m_ctx, out, &len) != 1)
            throw AppError(QStringLiteral("Die Prüfsumme (MD5) kann nicht berechnet werden."));
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), static_cast<int>(len)).toHex());
    }

private:
    // Must stay declared before m_ctx: members are initialised in this order, and the constructor
    // already calls m_lib to create the context.
    const crypto::LibCrypto& m_lib = crypto::libcrypto();
    EVP_MD_CTX* m_ctx;
};

// Reads from the stream's current position in pieces of 65536 bytes, so a large file never has to
// fit into memory as a whole. A stream without data gives the MD5 of empty input.
QString md5OfStream(QIODevice& stream)
{
    Md5 md5;
    while (!stream.atEnd()) {
        const QByteArray stueck = stream.read(1 << 16);
        // A device may deliver nothing without reporting its end; leaving here keeps the loop from
        // running forever.
        if (stueck.isEmpty())
            break;
        md5.add(stueck);
    }
    return md5.hex();
}

// Returns the file it was given, so that opening can stand inside the call that reads it. The
// caller keeps ownership and must keep the file alive.
QFile& geoeffnet(QFile& f)
{
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(f.fileName(), f.errorString()));
    return f;
}

// The database's time stamp form "yyyy-mm-dd hh:nn:ss".
bool istZeitstempel(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return true;
    if (v.typeId() != QMetaType::QString)
        return false;
    const QString t = v.toString();
    // The length and the blank at position 10 demand a date followed by a time: "2024-03-05 14:30"
    // has 16 characters and passes, while a plain date or a form with "T" in the middle does not.
    return t.size() >= 16 && t.at(10) == u' ' && parseIsoDateTime(t).has_value();
}

// Goes by the stored type, not the content: the text "12" is no number here and is sorted as text
// by getGroupItems.
bool istZahl(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void keineZahl(const QString& text)
{
    throw AppError(QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(text));
}

} // namespace mytools_detail

// ---- colours, datasets, dates, folders, executable ---------------------------

quint32 TMytoolsColor::RGBtoAlphaColor(const QString& ARGB)
{
    const QStringList teile = ARGB.split(u':');
    if (teile.size() != 3)
        throw AppError(QStringLiteral("\"%1\" ist keine Farbe der Form Rot:Grün:Blau.").arg(ARGB));
    // Starts with full opacity in the top byte, then sets red at bit 16, green at bit 8 and blue
    // at bit 0. "255:128:0" becomes 0xFFFF8000. The range check on each part keeps a value from
    // spilling into its neighbour's bits.
    quint32 farbe = 0xFF000000u;
    int verschiebung = 16;
    for (const QString& t : teile) {
        bool ok = false;
        const int wert = t.trimmed().toInt(&ok);
        if (!ok || wert < 0 || wert > 255)
            throw AppError(QStringLiteral("\"%1\" ist keine Farbe der Form Rot:Grün:Blau.").arg(ARGB));
        farbe |= static_cast<quint32>(wert) << verschiebung;
        verschiebung -= 8;
    }
    return farbe;
}

bool TMyToolsDataSet::First(Dataset& ADataSet)
{
    if (ADataSet.isEmpty())
        return false;
    ADataSet.first();
    return true;
}

// The condition is set before the dataset is read again, so that the rows First looks at already
// follow the new filter. A closed dataset stays closed and only remembers the setting.
bool TMyToolsDataSet::Filter(Dataset& ADataSet, const QString& AFilter)
{
    ADataSet.setFilter(AFilter);
    ADataSet.setFiltered(!AFilter.isEmpty());
    if (ADataSet.isOpen())
        ADataSet.open();
    return First(ADataSet);
}

// Tells a scroll handler whether there is a row to work on; while controls are disabled, as during
// a loop over the rows, it answers no.
bool TMyToolsDataSet::AfterScrollReady(const Dataset& ADataSet)
{
    if (ADataSet.controlsDisabled())
        return false;
    return !ADataSet.isEmpty();
}

QString TMyToolsDataSet::getSelectElemets(const Dataset& ADataSet, const QString& APrefix)
{
    QStringList namen = ADataSet.fieldNames();
    // Without field names the field definitions supply them. With the prefix "a" and the fields id
    // and name the result is "a.id,a.name".
    if (namen.isEmpty())
        for (const FieldDef& d : ADataSet.fieldDefs())
            namen << d.name;
    QStringList liste;
    for (const QString& n : namen)
        liste << APrefix + u'.' + n;
    return liste.join(u',');
}

QStringList TMyToolsDataSet::getGroupItems(Dataset& ADataSet, const QString& AFieldName)
{
    namespace d = mytools_detail;
    QList<QVariant> werte;
    if (!ADataSet.isEmpty()) {
        // The loop moves the dataset's own cursor, so the row number is kept here and the caller's
        // row restored afterwards. Null values are left out of the list.
        const int merken = ADataSet.recNo();
        for (ADataSet.first(); !ADataSet.eof(); ADataSet.next()) {
            const Field f = ADataSet.fieldByName(AFieldName);
            if (!f.isNull())
                werte << f.value();
        }
        ADataSet.moveTo(merken);
    }
    QCollator vergleich(QLocale(QLocale::German, QLocale::Germany));
    vergleich.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorting works on the raw values, before dates are turned into display text: 2023-12-31 must
    // come before 2024-01-02, but as "31.12.2023" and "02.01.2024" they would swap. Two numbers
    // compare by value, so 9 comes before 10; other pairs compare as German text without regard to
    // case.
    std::stable_sort(werte.begin(), werte.end(), [&](const QVariant& a, const QVariant& b) {
        if (d::istZahl(a) && d::istZahl(b))
            return a.toDouble() < b.toDouble();
        return vergleich.compare(a.toString(), b.toString()) < 0;
    });
    QStringList ergebnis;
    for (const QVariant& v : werte) {
        const QString text = d::istZeitstempel(v)
            ? (v.typeId() == QMetaType::QDateTime ? v.toDateTime() : *parseIsoDateTime(v.toString()))
                  .toString(QStringLiteral("dd.MM.yyyy"))
            : v.toString();
        // Duplicates are judged by the text shown, so two time stamps of the same day give one
        // entry.
        if (!ergebnis.contains(text))
            ergebnis << text;
    }
    return ergebnis;
}

QString TMyToolsDate::CurrentYear()
{
    return QStringLiteral("%1").arg(currentDate().year(), 4, 10, QChar(u'0'));
}

QString TMyToolsDirectory::GetExeFolder()
{
    return QFileInfo(seams().executablePath()).absolutePath();
}

QString TMyToolsDirectory::GetExePath()
{
    return seams().executablePath();
}

QString TMyToolsEXE::getVersionNR()
{
    const TMyVersion v = MyToolsPlatform::getVersionNR();
    // Pads to two digits, which gives the later parts fixed positions: 30, 1, 0, 0 becomes
    // "30_010000".
    const auto zwei = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
    return QString::number(v.Major) + u'_' + zwei(v.Minor) + zwei(v.Release) + zwei(v.Build);
}

QString TMyToolsEXE::getNameNoEX()
{
    // Only the last suffix is cut off: "tool.v2.exe" gives "tool.v2".
    return QFileInfo(seams().executablePath()).completeBaseName();
}

QString TMyToolsEXE::getNameWithEx()
{
    return QFileInfo(seams().executablePath()).fileName();
}

bool TMyToolsEXE::isRunnig(const QString&)
{
    return false;
}

bool TMyToolsEXE::TaskKill(const QString& AExeName)
{
    return MyToolsPlatform::TaskKill(AExeName);
}

bool TMyToolsEXE::ExeKill(const QString& AExeName)
{
    return MyToolsPlatform::ExeKill(AExeName);
}

void TMyToolsEXE::Start(const QString&) {}

// ---- files, hashes, memory tables, paths, streams ------------------------------

QString TMytoolsFile::getChecksum(const QString& AFileName)
{
    return TMyToolsHash::GetMD5(AFileName);
}

// Tries a real open for reading, so missing rights count too; directories are ruled out first. The
// file closes again when the function returns.
bool TMytoolsFile::canOpen(const QString& AFileName)
{
    QFile f(AFileName);
    return QFileInfo(AFileName).isFile() && f.open(QIODevice::ReadOnly);
}

qint64 TMytoolsFile::getSize(const QString& AFileName)
{
    const QFileInfo info(AFileName);
    if (!info.isFile())
        throw AppError(QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(AFileName));
    return info.size();
}

QString TMytoolsFile::getFormatSize(qint64 ASize)
{
    // Below 1 Kb the whole number is shown without the decimal mask.
    if (ASize < 1024)
        return QString::number(ASize) + QStringLiteral(" Bytes");
    struct Stufe { qint64 ab; const char* einheit; };
    // Ordered from large to small because the first step reached wins; with Kb first, 1048576
    // bytes would show as 1024 Kb instead of 1 Mb.
    const Stufe stufen[] = {{1073741824LL, " Gb"}, {1048576LL, " Mb"}, {1024, " Kb"}};
    for (const Stufe& s : stufen) {
        // Rounded once to the two decimals shown: 1111 bytes are 1.08496 Kb,
        // which at four decimals first would become 1.0850 and show 1,09.
        if (ASize >= s.ab)
            return formatFloat(QStringLiteral("####0.##"),
                               Money::mulDiv(Money::fromUnits(ASize), Money::fromUnits(1), Money::fromUnits(s.ab), 2,
                                             Rounding::HalfAwayFromZero))
                + QString::fromLatin1(s.einheit);
    }
    return QString();
}

bool TMytoolsFile::Open(const QString& AFileName)
{
    return MyToolsPlatform::FileOpen(AFileName);
}

bool TMytoolsFile::isNewerVersion(const QString& AOldVersion, const QString& ANewVersion)
{
    const TMyVersion alt = VersionsnummerZerlegen(AOldVersion);
    const TMyVersion neu = VersionsnummerZerlegen(ANewVersion);
    const int a[] = {alt.Major, alt.Minor, alt.Release, alt.Build};
    const int n[] = {neu.Major, neu.Minor, neu.Release, neu.Build};
    // The first differing part decides, so "30_020000" is newer than "30_010500" although its
    // release is lower. Equal versions give false.
    return std::lexicographical_compare(std::begin(a), std::end(a), std::begin(n), std::end(n));
}

QString TMyToolsHash::GetMD5(QIODevice& AStream)
{
    return mytools_detail::md5OfStream(AStream);
}

QString TMyToolsHash::GetMD5(const QString& AFileName)
{
    QFile f(AFileName);
    return mytools_detail::md5OfStream(mytools_detail::geoeffnet(f));
}

// An empty value does not fail; it gives the MD5 of empty input.
QString TMyToolsHash::GetMD5(const Field& ABlobField)
{
    mytools_detail::Md5 md5;
    md5.add(ABlobField.value().toByteArray());
    return md5.hex();
}

QString TMyToolsHash::GetMD5FromString(const QString& AText)
{
    mytools_detail::Md5 md5;
    // The sum is taken over the UTF-8 bytes, so it matches that of a file holding the same text in
    // UTF-8 without a byte order mark.
    md5.add(AText.toUtf8());
    return md5.hex();
}

// Table is tied to Connection before the connection is open; the body opens it. With SQLite each
// such connection has a memory database of its own, whose content is gone once the connection
// closes.
TMyMemTable::TMyMemTable() : Table(Connection, QStringLiteral("MemTable"))
{
    Connection.open(QStringLiteral(":memory:"), Database::OpenMode::CreateIfMissing);
}

// The caller owns the result; connection and table live and end together with it.
std::unique_ptr<TMyMemTable> TMytoolsMemTable::CreateMem()
{
    return std::make_unique<TMyMemTable>();
}

bool TMyToolsPath::DirectoryExists(const QString& APath)
{
    // An empty path and a lone backslash are answered with false before the file system is asked.
    return !APath.isEmpty() && APath != QLatin1String("\\") && QFileInfo(APath).isDir();
}

QString TMyToolsStream::getChecksum(const Field& ABlobField)
{
    return TMyToolsHash::GetMD5(ABlobField);
}

QString TMyToolsStream::ToString(QIODevice& AStream)
{
    return QString::fromUtf8(AStream.readAll());
}

// ---- texts ------------------------------------------------------------------------

QString TMyToolsStrings::GetGui(bool AWithTime)
{
    QString gui = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    if (AWithTime)
        gui += formatDateTime(currentDateTime(), processFormat());
    return gui;
}

void TMyToolsStrings::Add(QString& AString, const QString& AText)
{
    AString += AText;
}

// The separator goes in only when something is already there, so a list built by repeated calls
// has none in front: "" with "a" and then "b" gives "a,b". An empty AText still adds its
// separator.
void TMyToolsStrings::SeperatedString(QString& AString, const QString& AText, const QString& ASeperator)
{
    if (!AString.isEmpty())
        AString += ASeperator;
    AString += AText;
}

// Stops before the last character and before a zero that precedes a comma, so a number always
// keeps a digit in front: "007" gives "7", "000" gives "0" and "00,5" gives "0,5".
QString TMyToolsStrings::deleteZeroFromFront(const QString& AText)
{
    qsizetype i = 0;
    while (i + 1 < AText.size() && AText.at(i) == u'0' && AText.at(i + 1) != u',')
        ++i;
    return AText.mid(i);
}

QString TMyToolsStrings::URLexists(const QString& AText)
{
    qsizetype anfang = -1;
    for (const QLatin1String start : {QLatin1String("http://"), QLatin1String("https://"), QLatin1String("www.")}) {
        const qsizetype p = AText.indexOf(start);
        if (p >= 0 && (anfang < 0 || p < anfang))
            anfang = p;
    }
    if (anfang < 0)
        return QString();
    const qsizetype ende = AText.indexOf(u' ', anfang);
    return ende < 0 ? QString() : AText.mid(anfang, ende - anfang);
}

void TMyToolsStrings::NumberToLetter(int ANumber, QString& AResult)
{
    if (ANumber >= 1 && ANumber <= 26)
        AResult = QChar(u'A' + (ANumber - 1));
}

QString TMyToolsStrings::defString(const QString& AText, const QString& ADefault)
{
    return AText.isEmpty() ? ADefault : AText;
}

// Blanks around the number are ignored, but a text of blanks alone is not empty and raises instead
// of giving the default.
qint64 TMyToolsStrings::defInteger(const QString& AText, qint64 ADefault)
{
    if (AText.isEmpty())
        return ADefault;
    bool ok = false;
    const qint64 n = AText.trimmed().toLongLong(&ok);
    if (!ok)
        mytools_detail::keineZahl(AText);
    return n;
}

// Accepts TRUE and FALSE in any case as well as "-1" and "0"; another number, even "1", raises.
bool TMyToolsStrings::defBool(const QString& AText, bool ADefault)
{
    if (AText.isEmpty())
        return ADefault;
    const QString t = AText.trimmed();
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1"))
        return true;
    if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
        return false;
    throw AppError(QStringLiteral("\"%1\" ist kein gültiger Wahrheitswert.").arg(AText));
}

QDateTime TMyToolsStrings::defDateTime(const QString& AText, const QDateTime& ADefault)
{
    if (AText.isEmpty())
        return ADefault;
    const QString t = AText.trimmed();
    // The ISO form is tried first. Otherwise the text is cut at its first blank into a date and a
    // time.
    if (const auto iso = parseIsoDateTime(t))
        return *iso;
    const qsizetype blank = t.indexOf(u' ');
    const auto datum = parseDate(blank < 0 ? t : t.left(blank));
    // A date without a time means midnight. With a time, seconds are optional: "7:30" fails the
    // first pattern and is read by the second.
    QTime zeit(0, 0);
    if (blank >= 0) {
        const QString z = t.mid(blank + 1).trimmed();
        zeit = QTime::fromString(z, QStringLiteral("H:m:s"));
        if (!zeit.isValid())
            zeit = QTime::fromString(z, QStringLiteral("H:m"));
    }
    if (!datum || !zeit.isValid())
        throw AppError(QStringLiteral("\"%1\" ist kein gültiges Datum.").arg(AText));
    return QDateTime(*datum, zeit);
}

QStringList TMyToolsStrings::getStringList(const QString& AText, QChar ADelimiter)
{
    if (AText.isEmpty())
        return {};
    // Neighbouring delimiters yield empty items: "a;;b" split at ";" gives three.
    return AText.split(ADelimiter);
}

// Builds a new text instead of replacing in place, so special characters inside AReplacement are
// not replaced again. With "_" the text "a/b.c" becomes "a_b.c", or "a_b_c" with AWithDot. An
// empty replacement removes the characters.
void TMyToolsStrings::ReplaceSpecialCaracter(QString& AString, const QString& AReplacement, bool AWithDot)
{
    QString ergebnis;
    ergebnis.reserve(AString.size());
    for (const QChar c : AString) {
        if (QStringView(u"\\:/$!?*\"").contains(c) || (AWithDot && c == u'.'))
            ergebnis += AReplacement;
        else
            ergebnis += c;
    }
    AString = ergebnis;
}

bool TMyToolsStringList::ValueInList(const QStringList& AList, const QString& AValue, bool AIgnoreCase)
{
    return AList.contains(AValue, AIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QJsonObject TMyToolsJSON::CreateJSONObject(const QString& AText)
{
    QJsonParseError fehler{};
    const QJsonDocument doc = QJsonDocument::fromJson(AText.toUtf8(), &fehler);
    return doc.isObject() ? doc.object() : QJsonObject();
}

QString TMyToolsSystem::getComputername()
{
    return MyToolsPlatform::getComputername();
}

QString TMyToolsSystem::getUsername()
{
    return MyToolsPlatform::getUsername();
}

int TMyToolsXML::FoundValueInTag(const QString& AXml, int AExceptIndex, const QString& ATagName,
                                 const QString& AValue)
{
    QXmlStreamReader r(AXml);
    // Depth 1 is the outer element, 2 its children and 3 their children, the only level where tags
    // are compared. The index rises for each child, the excepted one included, so it stays the
    // true position: if two children hold "x" and "y" in the tag, searching "y" with AExceptIndex
    // 0 returns 1, and searching "x" returns -1.
    int tiefe = 0;
    int index = -1;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++tiefe;
            if (tiefe == 2) {
                ++index;
            } else if (tiefe == 3 && index != AExceptIndex && r.name() == ATagName) {
                const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements);
                --tiefe; // the element's end was read with its text
                if (!r.hasError() && text == AValue)
                    return index;
            }
        } else if (r.isEndElement()) {
            --tiefe;
        }
    }
    return -1;
}

TMyVersion VersionsnummerZerlegen(const QString& AVersion)
{
    // Positions count from 1. A text that ends early gives an empty piece and so 0: "30" is read
    // as 30, 0, 0, 0. The major number must fill two characters, or the later parts shift.
    const auto teil = [&](int position) {
        bool ok = false;
        const int n = AVersion.mid(position - 1, 2).toInt(&ok);
        return ok ? n : 0;
    };
    return TMyVersion{teil(1), teil(4), teil(6), teil(8)};
}
