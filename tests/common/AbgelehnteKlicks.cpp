/*
 * Runs a click again and again while the data file is locked before one statement after another,
 * and checks after each refused round that nothing has moved. The rows and screen state are taken
 * once before the first round, so every round is compared with the same start and a change left by
 * an earlier round still shows. States are lists of text lines, which lets a failure print just
 * the lines that differ.
 */
#include "AbgelehnteKlicks.h"

#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

QStringList datenzeilen(Database& db, const QString& sql, const QVariantList& params)
{
    QStringList zeilen;
    Dataset q(db);
    q.setSql(sql);
    q.setParams(params);
    for (q.open(); !q.eof(); q.next()) {
        QStringList werte;
        for (int c = 0; c < q.fieldCount(); ++c)
            werte << q.field(c).toString();
        zeilen << werte.join(u'|');
    }
    return zeilen;
}

QStringList tabellenzeilen(Database& db, std::initializer_list<const char*> tabellen)
{
    QStringList zeilen;
    for (const char* t : tabellen) {
        const QString name = QLatin1String(t);
        // The table name goes into the SQL text because a bound parameter can stand only for a
        // value; the fixed order by rowid keeps two snapshots comparable.
        for (const QString& z : datenzeilen(db, QStringLiteral("select * from %1 order by rowid").arg(name)))
            zeilen << name + u'|' + z;
    }
    return zeilen;
}

QString abweichung(const QStringList& vorher, const QStringList& nachher)
{
    if (vorher == nachher)
        return QString();
    // Each match takes out one copy, so repeated rows count: a, a, b before and a, b, b after
    // gives "- a" and "+ b".
    QStringList weg = vorher;
    QStringList dazu;
    for (const QString& z : nachher)
        if (!weg.removeOne(z))
            dazu << z;
    QStringList l;
    for (const QString& z : weg.mid(0, 12))
        l << QStringLiteral("- ") + z;
    for (const QString& z : dazu.mid(0, 12))
        l << QStringLiteral("+ ") + z;
    // The lists differ but no line is left over, so only the order changed; an empty result here
    // would pass as equal.
    return l.isEmpty() ? QStringLiteral("dieselben Zeilen in anderer Folge") : l.join(u'\n');
}

namespace {

void rundePruefen(ProgramEnvironment& env, const Runden& runden, int n, const QStringList& datenVorher,
                  const QStringList& vorher, const std::shared_ptr<const void>& berichtVorher)
{
    const RecordingMessageService& m = env.messages();
    ASSERT_LT(n, runden.hoechstens);
    // Must hold before messagesShown[0] is read below; a failure leaves only this function, so the
    // caller still clears up.
    ASSERT_EQ(m.messagesShown.size(), 1) << m.messagesShown.join(u'|').toStdString();
    EXPECT_TRUE(m.messagesShown[0].contains(gesperrtMeldung())) << m.messagesShown[0].toStdString();
    if (runden.nurSperrmeldung) {
        EXPECT_TRUE(m.messagesShown[0].startsWith(gesperrtMeldung())) << m.messagesShown[0].toStdString();
    }
    if (runden.keineFrage) {
        EXPECT_EQ(m.texts, m.messagesShown) << m.texts.join(u'|').toStdString();
    }
    EXPECT_EQ(abweichung(datenVorher, runden.daten()), QString());
    EXPECT_EQ(abweichung(vorher, runden.zustand()), QString());
    if (runden.bericht) {
        EXPECT_EQ(runden.bericht(), berichtVorher);
    }
    EXPECT_FALSE(Form_Master->Rect_Bitte_Geduld->isVisible());
}

} // namespace

int beiJederAnweisungAbgelehnt(ProgramEnvironment& env, const std::function<void()>& klick, const Runden& runden)
{
    const QStringList datenVorher = runden.daten();
    const QStringList vorher = runden.zustand();
    const std::shared_ptr<const void> berichtVorher = runden.bericht ? runden.bericht() : nullptr;
    const int abgelehnt = beiJederAnweisungGesperrt(env.db(), env.databaseFile(), klick, [&](int n) {
        SCOPED_TRACE(testing::Message() << "gesperrt vor Anweisung " << n);
        rundePruefen(env, runden, n, datenVorher, vorher, berichtVorher);
        // Also after a failed check, so that the next round does not fail
        // for what this one left.
        env.messages().clear();
        env.dialogs().answers.clear();
    }, runden.ende);
    // Without a refused round none of the checks above would have run.
    EXPECT_GT(abgelehnt, 0);
    return abgelehnt;
}
