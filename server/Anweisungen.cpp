/*
 * Reads a select statement of a small fixed grammar into an Abfrage and writes a new statement
 * from that. zerlegen cuts the text into words, and abfrageErkennen walks through them once with a
 * Leser, giving up at the first word that does not fit. Names are replaced by catalogue entries on
 * the way, and literals are kept apart as values. sql and groessenSql share bedingungenSql, whose
 * placeholder order must match the list from werte.
 */
#include "Anweisungen.h"

namespace anweisungen_detail {

// zahl is set for Zahl only, whose text stays empty. An operator is kept in one spelling, so "!="
// arrives as "<>".
struct Wort {
    enum Art { Name, Zahl, Text, Zeichen } art;
    QString text;        // names in lower case; a text literal's value
    qint64 zahl = 0;
};

// ASCII letters only, unlike QChar::isLetter. An umlaut outside a text literal therefore makes
// zerlegen give up.
bool buchstabe(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool ziffer(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Splits the text into words; nullopt for any character the shapes do not use.
std::optional<QList<Wort>> zerlegen(const QString& s)
{
    // Empty text gives an empty list, not nullopt; abfrageErkennen then fails on the missing
    // "select".
    QList<Wort> woerter;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            ++i;
        } else if (buchstabe(c)) {
            const qsizetype start = i;
            while (i < s.size() && (buchstabe(s[i]) || ziffer(s[i])))
                ++i;
            // Lower case here makes both key words and names independent of how the client writes
            // them.
            woerter.append({Wort::Name, s.mid(start, i - start).toLower()});
        } else if (ziffer(c)) {
            const qsizetype start = i;
            while (i < s.size() && ziffer(s[i]))
                ++i;
            // Refuses "12ab" as a whole; otherwise it would be read as the number 12 followed by
            // the name ab.
            if (i < s.size() && buchstabe(s[i]))
                return std::nullopt;
            bool ok = false;
            // ok turns false beyond the range of qint64, for example at 9223372036854775808. There
            // is no sign either: a minus is not among the known characters.
            const qint64 z = s.mid(start, i - start).toLongLong(&ok);
            if (!ok)
                return std::nullopt;
            woerter.append({Wort::Zahl, QString(), z});
        } else if (c == u'\'') {
            QString wert;
            ++i;
            // Reads up to the closing apostrophe. Two in a row stand for one, so 'a''b' gives a'b;
            // text that ends before the closing one is refused.
            while (true) {
                if (i >= s.size())
                    return std::nullopt;
                if (s[i] == u'\'') {
                    if (i + 1 < s.size() && s[i + 1] == u'\'') {
                        wert += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (s[i].unicode() < 0x20 || s[i].unicode() == 0x7F)
                    return std::nullopt;
                wert += s[i++];
            }
            woerter.append({Wort::Text, wert});
        } else {
            // The two-character signs must come first, or "<=" would be cut into "<" and "=" and
            // the condition would no longer fit.
            static const char* const zeichen[] = {"<>", "!=", "<=", ">=", "=", "<", ">", "*", ","};
            bool erkannt = false;
            for (const char* z : zeichen) {
                const QLatin1StringView zv(z);
                if (QStringView(s).sliced(i).startsWith(zv)) {
                    woerter.append({Wort::Zeichen, zv == QLatin1String("!=") ? QStringLiteral("<>") : QString(zv)});
                    i += zv.size();
                    erkannt = true;
                    break;
                }
            }
            if (!erkannt)
                return std::nullopt;
        }
    }
    return woerter;
}

// Steps through the words with one word of look-ahead. Each attempt moves on only when it
// succeeds, so a failed one leaves the word for the next alternative.
class Leser {
public:
    explicit Leser(const QList<Wort>& w) : m_w(w) {}
    bool ende() const { return m_i >= m_w.size(); }
    // Null at the end of the list, so every attempt made there simply fails.
    const Wort* naechstes() const { return ende() ? nullptr : &m_w[m_i]; }
    bool schluesselwort(const char* wort)
    {
        const Wort* w = naechstes();
        if (w && w->art == Wort::Name && w->text == QLatin1String(wort)) {
            ++m_i;
            return true;
        }
        return false;
    }
    bool zeichen(const char* z)
    {
        const Wort* w = naechstes();
        if (w && w->art == Wort::Zeichen && w->text == QLatin1String(z)) {
            ++m_i;
            return true;
        }
        return false;
    }
    const Wort* nehmen(Wort::Art art)
    {
        const Wort* w = naechstes();
        if (w && w->art == art) {
            ++m_i;
            return w;
        }
        return nullptr;
    }

private:
    // A reference: the list must outlive the reader and the Wort pointers that nehmen hands out.
    const QList<Wort>& m_w;
    qsizetype m_i = 0;
};

// Needed because "*" and "," are also of the kind Zeichen but compare nothing.
bool vergleich(const QString& z)
{
    return z == QLatin1String("=") || z == QLatin1String("<>") || z == QLatin1String("<")
        || z == QLatin1String("<=") || z == QLatin1String(">") || z == QLatin1String(">=");
}

// Form for the select list: a computed column gets its catalogue name as alias, so the result
// carries the expected name.
QString ausdruck(const KatalogSpalte* s)
{
    return s->ausdruck ? QString::fromLatin1(s->ausdruck) + QStringLiteral(" as ") + QLatin1String(s->name)
                       : QString::fromLatin1(s->name);
}

} // namespace anweisungen_detail

std::optional<Abfrage> abfrageErkennen(const QString& text)
{
    using namespace anweisungen_detail;
    const auto woerter = zerlegen(text);
    if (!woerter)
        return std::nullopt;
    Leser l(*woerter);
    Abfrage a;

    if (!l.schluesselwort("select"))
        return std::nullopt;
    QStringList namen;
    // After "*" namen stays empty, and that marks it further down. The loop asks for at least one
    // name, so an empty list cannot arise otherwise.
    if (!l.zeichen("*")) {
        do {
            const Wort* w = l.nehmen(Wort::Name);
            if (!w)
                return std::nullopt;
            namen << w->text;
        } while (l.zeichen(","));
    }
    if (!l.schluesselwort("from"))
        return std::nullopt;
    const Wort* t = l.nehmen(Wort::Name);
    if (!t || !(a.tabelle = katalogTabelle(t->text)))
        return std::nullopt;
    if (namen.isEmpty()) {
        // The key is left out because ergebnisSpalten appends it.
        for (const KatalogSpalte& s : a.tabelle->spalten)
            if (QLatin1String(s.name) != QLatin1String("cachedupdateid"))
                a.spalten << &s;
    } else {
        for (const QString& n : namen) {
            const KatalogSpalte* s = a.tabelle->spalte(n);
            // Refuses unknown columns as well as a column named twice.
            if (!s || a.spalten.contains(s))
                return std::nullopt;
            a.spalten << s;
        }
    }

    // The club comes first, always.
    if (!l.schluesselwort("where") || !l.schluesselwort("vereinsnummer") || !l.zeichen("="))
        return std::nullopt;
    const Wort* nummer = l.nehmen(Wort::Zahl);
    // zerlegen yields no negative numbers, so this refuses the club number 0.
    if (!nummer || nummer->zahl <= 0)
        return std::nullopt;
    a.verein = nummer->zahl;

    while (l.schluesselwort("and")) {
        Abfrage::Bedingung b;
        const Wort* n = l.nehmen(Wort::Name);
        if (!n || !(b.spalte = a.tabelle->spalte(n->text)) || b.spalte->art == dataset_json::ColumnType::Blob)
            return std::nullopt;
        const Wort* op = l.nehmen(Wort::Zeichen);
        if (!op || !vergleich(op->text))
            return std::nullopt;
        // This text goes into the statement as it is, which is why vergleich must have accepted it
        // first.
        b.vergleich = op->text;
        // The column's type decides which literal fits: a number column refuses '5' in
        // apostrophes, a text column a bare 5.
        if (b.spalte->art == dataset_json::ColumnType::Integer) {
            const Wort* z = l.nehmen(Wort::Zahl);
            if (!z)
                return std::nullopt;
            b.wert = QVariant(z->zahl);
        } else {
            const Wort* z = l.nehmen(Wort::Text);
            if (!z)
                return std::nullopt;
            // Uses the same conversion as the writing side, so the value is compared in the form
            // in which it is stored.
            b.wert = b.spalte->alsGespeichert(QVariant(z->text));
        }
        a.bedingungen << b;
    }

    if (l.schluesselwort("order")) {
        if (!l.schluesselwort("by"))
            return std::nullopt;
        const Wort* n = l.nehmen(Wort::Name);
        if (!n || !(a.ordnung = a.tabelle->spalte(n->text)) || a.ordnung->art == dataset_json::ColumnType::Blob)
            return std::nullopt;
        // The direction may be missing. The result of trying "asc" is ignored, since ascending is
        // the default either way.
        if (l.schluesselwort("desc"))
            a.absteigend = true;
        else
            l.schluesselwort("asc");
    }
    // Words left over refuse the whole statement, for example a second column after "order by".
    if (!l.ende())
        return std::nullopt;
    return a;
}

QList<const KatalogSpalte*> Abfrage::ergebnisSpalten() const
{
    QList<const KatalogSpalte*> s = spalten;
    s << tabelle->spalte(QStringLiteral("cachedupdateid"));
    return s;
}

namespace anweisungen_detail {

// Form for conditions and sorting, without the alias: SQL does not know select aliases inside
// "where", so a computed column is repeated as its expression.
QString links(const KatalogSpalte* s)
{
    return s->ausdruck ? QString::fromLatin1(s->ausdruck) : QString::fromLatin1(s->name);
}

} // namespace anweisungen_detail

QString Abfrage::bedingungenSql() const
{
    using anweisungen_detail::links;
    QString sql = QStringLiteral(" from ") + QLatin1String(tabelle->quelle) + QStringLiteral(" where vereinsnummer = $1");
    // $1 is the club, so counting starts at 1 and is raised before use: two conditions become $2
    // and $3.
    int n = 1;
    for (const Bedingung& b : bedingungen)
        sql += QStringLiteral(" and ") + links(b.spalte) + u' ' + b.vergleich + QStringLiteral(" $") + QString::number(++n);
    return sql;
}

QString Abfrage::sql() const
{
    using anweisungen_detail::ausdruck;
    using anweisungen_detail::links;
    QStringList auswahl;
    for (const KatalogSpalte* s : ergebnisSpalten())
        auswahl << ausdruck(s);
    QString sql = QStringLiteral("select ") + auswahl.join(QStringLiteral(", ")) + bedingungenSql();
    sql += QStringLiteral(" order by ");
    if (ordnung)
        sql += links(ordnung) + (absteigend ? QStringLiteral(" desc, ") : QStringLiteral(", "));
    // The key as last sort column gives rows with equal values in ordnung a fixed order.
    sql += links(tabelle->spalte(QStringLiteral("cachedupdateid")));
    return sql;
}

bool Abfrage::mitBlob() const
{
    for (const KatalogSpalte* s : spalten)
        if (s->art == dataset_json::ColumnType::Blob)
            return true;
    return false;
}

QString Abfrage::groessenSql() const
{
    QStringList teile;
    // The inner coalesce keeps a row with one null blob in the sum: 10 bytes and null count as 10,
    // where a plain addition would give null and drop the row. The outer one turns a result
    // without rows into 0.
    for (const KatalogSpalte* s : spalten)
        if (s->art == dataset_json::ColumnType::Blob)
            teile << QStringLiteral("coalesce(octet_length(%1), 0)").arg(QLatin1String(s->name));
    if (teile.isEmpty())
        teile << QStringLiteral("0");
    return QStringLiteral("select coalesce(sum(") + teile.join(QStringLiteral(" + ")) + QStringLiteral("), 0)::int8")
        + bedingungenSql();
}

// The club first, then the conditions in their list order, just as bedingungenSql numbers them.
QVariantList Abfrage::werte() const
{
    QVariantList w{QVariant(verein)};
    for (const Bedingung& b : bedingungen)
        w << b.wert;
    return w;
}
