// Before the donors of a backup replace the club's: which donors the
// restore would change, add or take away, so that a donor changed on
// another workstation since the backup is not set back without a word.

#include "online/Unit_Sys_Datensicherung.h"

#include "data/Unit_DataCon.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/MessageService.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace datensicherung_spender_detail {

// The captions of the donor register's fields; other columns keep their name.
QString beschriftung(const QString& spalte)
{
    // Keys are lower case to match the lookup below, which ignores the case of the column name.
    static const QHash<QString, QString> namen = {
        {QStringLiteral("organisation"), QStringLiteral("Organisation")},
        {QStringLiteral("nachname"), QStringLiteral("Nachname")},
        {QStringLiteral("vorname"), QStringLiteral("Vorname")},
        {QStringLiteral("strasse"), QStringLiteral("Straße")},
        {QStringLiteral("plz"), QStringLiteral("PLZ")},
        {QStringLiteral("ort"), QStringLiteral("Ort")},
        {QStringLiteral("email"), QStringLiteral("E-Mail")},
        {QStringLiteral("telefon"), QStringLiteral("Telefon")},
        {QStringLiteral("mobil"), QStringLiteral("Mobil")},
    };
    return namen.value(spalte.toLower(), spalte);
}

QString anzeigewert(const QString& wert)
{
    // A text of blanks only would be invisible in the list, so it is shown like an empty one.
    if (wert.trimmed().isEmpty())
        return QStringLiteral("(leer)");
    constexpr int kLaenge = 30;
    // A text of 31 characters or more is cut to 29 plus the ellipsis, so at most 30 are shown.
    return wert.size() > kLaenge ? wert.left(kLaenge - 1) + QStringLiteral("…") : wert;
}

// As the register lists a donor: the organisation first where it has at
// least two characters, then last and first name.
QString name(const QVariantMap& z)
{
    const QString nachname = z.value(QStringLiteral("nachname")).toString().trimmed();
    const QString vorname = z.value(QStringLiteral("vorname")).toString().trimmed();
    const QString organisation = z.value(QStringLiteral("organisation")).toString().trimmed();
    QStringList teile;
    // A placeholder such as "-" is skipped this way: organisation "-", last name Muster and first
    // name Eva give "Muster, Eva".
    if (organisation.size() >= 2)
        teile << organisation;
    if (!nachname.isEmpty())
        teile << nachname;
    if (!vorname.isEmpty())
        teile << vorname;
    // The number keeps donors without any name apart in the list.
    if (teile.isEmpty())
        return QStringLiteral("Spender ohne Namen (Nr. %1)").arg(z.value(QStringLiteral("id")).toLongLong());
    return teile.join(QStringLiteral(", "));
}

qint64 schluessel(const QVariantMap& z)
{
    // A row without an id gives 0, so several of them would count as the same donor.
    return z.value(QStringLiteral("id")).toLongLong();
}

QString gruppenKopf(SpenderAbweichung::Art art, qsizetype anzahl)
{
    const QString n = QString::number(anzahl);
    // Entfernt leaves the switch and uses the return below, so the function has a result on every
    // path.
    switch (art) {
    case SpenderAbweichung::Art::Geaendert:
        return QStringLiteral("Geändert – %1 Spender (im Programm → in der Sicherung):").arg(n);
    case SpenderAbweichung::Art::Hinzugefuegt:
        return QStringLiteral("Hinzugefügt – %1 Spender (nur in der Sicherung):").arg(n);
    case SpenderAbweichung::Art::Entfernt:
        break;
    }
    return QStringLiteral("Entfernt – %1 Spender (nur im Programm, nicht in der Sicherung):").arg(n);
}

QList<QVariantMap> spenderImProgramm(qint64 verein)
{
    Dataset q(Form_DataCon->FDConnection);
    // The same condition as in the delete of the restore, so the comparison covers exactly the
    // rows that would be replaced.
    q.setSql(QStringLiteral("select * from spender where vereinsnummer = ?"));
    q.setParams({verein});
    q.open();
    const QStringList spalten = q.fieldNames();
    QList<QVariantMap> zeilen;
    for (q.first(); !q.eof(); q.next()) {
        QVariantMap z;
        for (int i = 0; i < spalten.size(); ++i)
            z.insert(spalten[i], q.field(i).value());
        zeilen << z;
    }
    q.close();
    return zeilen;
}

} // namespace datensicherung_spender_detail

QString Vergleichswert(const QVariant& v)
{
    // NULL and empty text compare as equal, so a donor is not listed for that difference alone.
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Whole doubles are written like integers, so 5.0 on one side equals 5 on the other. The
        // limit lies just below 2^53, up to which a double holds every whole number exactly.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        // Fifteen digits hide rounding in the last places: 0.1 + 0.2 and 0.3 both give "0.3".
        return QString::number(d, 'g', 15);
    }
    default:
        return SteuerzeichenAlsLeerzeichen(v.toString());
    }
}

QList<SpenderAbweichung> SpenderVergleichen(const QList<QVariantMap>& sicherung, const QList<QVariantMap>& aktuell,
                                            const QStringList& spalten)
{
    using namespace datensicherung_spender_detail;
    // Holds pointers into aktuell, which must stay unchanged while the comparison runs. If an id
    // occurs twice, the later row counts.
    QHash<qint64, const QVariantMap*> nachId;
    for (const QVariantMap& z : aktuell)
        nachId.insert(schluessel(z), &z);
    QList<SpenderAbweichung> geaendert;
    QList<SpenderAbweichung> hinzu;
    QList<SpenderAbweichung> entfernt;
    QSet<qint64> inSicherung;
    for (const QVariantMap& neu : sicherung) {
        const qint64 id = schluessel(neu);
        inSicherung.insert(id);
        // An id the program does not have gives a null pointer, which marks the donor as added.
        const QVariantMap* alt = nachId.value(id);
        if (!alt) {
            hinzu << SpenderAbweichung{SpenderAbweichung::Art::Hinzugefuegt, id, name(neu), {}};
            continue;
        }
        QStringList felder;
        for (const QString& s : spalten) {
            if (s.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
                continue;
            // A column missing from the backup reads as empty here, so a donor with a value in it
            // is listed as changed.
            const QString vorher = Vergleichswert(alt->value(s));
            const QString nachher = Vergleichswert(neu.value(s));
            if (vorher != nachher)
                felder << beschriftung(s) + u' ' + anzeigewert(vorher) + QStringLiteral(" → ")
                              + anzeigewert(nachher);
        }
        // Donors without a difference are left out entirely. A changed one appears under the name
        // it has in the program now.
        if (!felder.isEmpty())
            geaendert << SpenderAbweichung{SpenderAbweichung::Art::Geaendert, id, name(*alt), felder};
    }
    for (const QVariantMap& alt : aktuell)
        if (!inSicherung.contains(schluessel(alt)))
            entfernt << SpenderAbweichung{SpenderAbweichung::Art::Entfernt, schluessel(alt), name(alt), {}};
    // The id decides between equal names. Otherwise their order could vary, because std::sort does
    // not keep the order of equal elements.
    const auto nachName = [](const SpenderAbweichung& a, const SpenderAbweichung& b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.id < b.id;
    };
    for (QList<SpenderAbweichung>* gruppe : {&geaendert, &hinzu, &entfernt})
        std::sort(gruppe->begin(), gruppe->end(), nachName);
    return geaendert + hinzu + entfernt;
}

QString GruppenText(const QList<ListenGruppe>& gruppen, int maxZeilen)
{
    const qsizetype n = gruppen.size();
    if (n == 0)
        return QString();
    // Each group shows a few of its lines; lines left over go to the groups
    // in order.
    QList<qsizetype> gezeigt(n, 0);
    // Only groups with lines share them.
    const qsizetype belegt = std::max<qsizetype>(
        std::count_if(gruppen.cbegin(), gruppen.cend(), [](const ListenGruppe& g) { return !g.zeilen.isEmpty(); }), 1);
    // Every group with lines shows at least one, even beyond maxZeilen: with a limit of 2 and
    // three such groups, three lines are shown.
    qsizetype frei = std::max<qsizetype>(maxZeilen, belegt);
    // Example with a limit of 12 and groups of 20, 2 and 1 lines: the share is 4, so 4, 2 and 1
    // are shown and 5 remain. The second loop gives those to the first group, which then shows 9
    // and ends with "… und 11 weitere".
    const qsizetype jeGruppe = std::max<qsizetype>(maxZeilen / belegt, 1);
    for (qsizetype g = 0; g < n; ++g) {
        gezeigt[g] = std::min(gruppen[g].zeilen.size(), std::min(frei, jeGruppe));
        frei -= gezeigt[g];
    }
    for (qsizetype g = 0; g < n; ++g) {
        const qsizetype mehr = std::min(frei, gruppen[g].zeilen.size() - gezeigt[g]);
        gezeigt[g] += mehr;
        frei -= mehr;
    }
    QStringList absaetze;
    for (qsizetype g = 0; g < n; ++g) {
        const ListenGruppe& gruppe = gruppen[g];
        if (gruppe.zeilen.isEmpty())
            continue;
        // The heading and the line about further entries are not counted against the limit.
        QStringList zeilen{gruppe.kopf};
        zeilen << gruppe.zeilen.mid(0, gezeigt[g]);
        if (gruppe.zeilen.size() > gezeigt[g])
            zeilen << QStringLiteral("… und %1 weitere").arg(gruppe.zeilen.size() - gezeigt[g]);
        absaetze << zeilen.join(u'\r');
    }
    return absaetze.join(QStringLiteral("\r\r"));
}

QString SpenderAbweichungenText(const QList<SpenderAbweichung>& abweichungen, int maxZeilen)
{
    using namespace datensicherung_spender_detail;
    using Art = SpenderAbweichung::Art;
    const Art arten[] = {Art::Geaendert, Art::Hinzugefuegt, Art::Entfernt};
    QList<ListenGruppe> gruppen;
    for (const Art art : arten) {
        ListenGruppe gruppe;
        for (const SpenderAbweichung& a : abweichungen)
            if (a.art == art)
                gruppe.zeilen << QStringLiteral("- ") + a.name
                        + (a.felder.isEmpty() ? QString() : QStringLiteral(": ") + a.felder.join(QStringLiteral(", ")));
        // The heading gives the full number of donors, also when the list below it is shortened.
        // Groups without lines are dropped by GruppenText.
        gruppe.kopf = gruppenKopf(art, gruppe.zeilen.size());
        gruppen << gruppe;
    }
    return GruppenText(gruppen, maxZeilen);
}

// Returns the text to ask the user with, or nullopt when there is nothing to go on with; in that
// case the reason has already been shown.
std::optional<QString> TFrame_Sys_Datensicherung::spenderAbweichungen(const QString& vereinsnummer)
{
    using namespace datensicherung_spender_detail;
    QList<QVariantMap> sicherung;
    try {
        // This also checks that the club number is numeric, so the plain conversion further down
        // cannot fail.
        sicherung = SpenderDerSicherung(vereinsnummer);
    } catch (const SqlError&) {
        // SqlError is itself an AppError, so it needs this earlier handler to get past the one
        // below.
        throw; // the data file's own failure ends the action
    } catch (const AppError& e) {
        messages().showMessage(e.text());
        return std::nullopt;
    }
    const QList<SpenderAbweichung> abweichungen =
        SpenderVergleichen(sicherung, spenderImProgramm(vereinsnummer.toLongLong()),
                           Form_DataCon->FDConnection.columnNames(QStringLiteral("spender")));
    // Nothing differs, so a restore would only write the same donors again, and the action ends
    // here.
    if (abweichungen.isEmpty()) {
        messages().showMessage(QStringLiteral("Die Spender der Sicherung stimmen mit den Spendern im Programm "
                                              "überein. Es muss nichts zurückgeladen werden; die Spender im Programm "
                                              "bleiben unverändert."));
        return std::nullopt;
    }
    // Limits the donor lines over all three groups together, to keep the message box readable.
    constexpr int kZeilen = 12;
    return QStringLiteral("Das Zurückladen ersetzt die gesamte Spenderliste des Mandanten durch die Spender der "
                          "Sicherung. Folgende Spender weichen dabei von den Daten im Programm ab:\r\r")
        + SpenderAbweichungenText(abweichungen, kZeilen);
}
