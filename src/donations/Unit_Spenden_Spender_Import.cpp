// The import of member addresses from the member product's export file into
// the donor register. Imported donors carry the club number in
// tv_vereinsref; the next import of the club replaces them.

#include "donations/Unit_Spenden_Spender.h"

#include "data/Beschaeftigt.h"
#include "data/FileFolders.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

#include <QFile>
#include <QRegularExpression>

namespace spender_import_detail {

// The first ten columns of the export, separated by tabs. Counted from 0 they give the places
// mitgliederSchreiben reads, such as 1 for Organisation, 4 for Vorname and 9 for E-Mail, so the
// two must change together.
const QString& kopf()
{
    static const QString k = QStringLiteral("Mitgliedsnummer\tOrganisation\tAnrede\tTitel\tVorname\tNachname\tStrasse"
                                            "\tPLZ\tOrt\tE-Mail");
    return k;
}

// One more than the highest index that mitgliederSchreiben reads, f[12]. The header names just ten
// columns, so this check is what keeps f[10] and f[12] inside the list. The sentences in
// kurzeZeilenText spell out the 13 and have to change with it.
constexpr int mindestFelder = 13;

QString mitgliederText(std::size_t anzahl)
{
    return anzahl == 1 ? QStringLiteral("1 Mitglied") : QStringLiteral("%1 Mitglieder").arg(anzahl);
}

// The sentence that names the skipped lines, with its leading blank.
QString kurzeZeilenText(int anzahl)
{
    if (anzahl == 0)
        return QString();
    if (anzahl == 1)
        return QStringLiteral(" Eine Zeile der Datei enthält weniger als 13 Felder und wurde nicht eingelesen.");
    return QStringLiteral(" %1 Zeilen der Datei enthalten weniger als 13 Felder und wurden nicht eingelesen.")
        .arg(anzahl);
}

} // namespace spender_import_detail

// Works on the bytes alone, without dialog or database. A foreign header returns at once with
// kopfGueltig false, so the caller can tell it from an export that merely has no members.
Mitgliederdatei mitgliederdateiLesen(const QByteArray& inhalt)
{
    namespace d = spender_import_detail;
    Mitgliederdatei datei;
    QByteArray bytes = inhalt;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // The pair \r\n stands first so that it counts as one break and not as two.
    static const QRegularExpression umbruch(QStringLiteral("\r\n|\r|\n"));
    const QStringList zeilen = QString::fromUtf8(bytes).split(umbruch);
    // A prefix is compared, so further columns may follow the ten. Empty input splits into one
    // empty line and ends here too.
    if (zeilen.isEmpty() || !zeilen.first().startsWith(d::kopf()))
        return datei;
    datei.kopfGueltig = true;
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        // trimmed also removes tabs, so a line of nothing but tabs counts as empty: it becomes no
        // blank donor and is not added to kurzeZeilen.
        if (zeilen[i].trimmed().isEmpty())
            continue;
        // split keeps empty fields: twelve tabs give 13 fields even if the last ones are blank,
        // while eleven tabs give 12 and the line is too short.
        const QStringList felder = zeilen[i].split(u'\t');
        if (felder.size() < d::mindestFelder) {
            ++datei.kurzeZeilen;
            continue;
        }
        datei.mitglieder.push_back(felder);
    }
    return datei;
}

qint64 importierteSpender(Database& db, qint64 vereinsnummer)
{
    // Uses the same condition as the delete in mitgliederSchreiben, so the number named in the
    // question matches the rows that will go.
    return db
        .scalar(QStringLiteral("select count(*) from spender where vereinsnummer = ? and tv_vereinsref = ?"),
                {vereinsnummer, vereinsnummer})
        .toLongLong();
}

void mitgliederSchreiben(Database& db, qint64 vereinsnummer, const std::vector<QStringList>& mitglieder)
{
    Transaction t(db);
    // Must run before the inserts: the new rows carry the same mark and would be deleted with the
    // old ones.
    db.exec(QStringLiteral("delete from spender where vereinsnummer = ? and tv_vereinsref = ?"),
            {vereinsnummer, vereinsnummer});
    // Each member takes the next running number, in the order of the file.
    qint64 zaehler = Form_DataCon->GetZaehlerSpender();
    // The number is fetched once and raised here: from a start at 41, three members get 41, 42 and
    // 43. Each line needs at least 13 fields, which mitgliederdateiLesen ensures and this loop
    // does not check. f[11] is left out, and the club number bound last marks the row for the next
    // import.
    for (const QStringList& f : mitglieder) {
        db.exec(QStringLiteral("insert into spender (zaehler_verein, id, vereinsnummer, organisation, vorname, nachname, "
                               "strasse, plz, ort, email, telefon, mobil, tv_vereinsref) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {zaehler, Form_DataCon->GetSpenderID(zaehler), vereinsnummer, f[1], f[4], f[5], f[6], f[7], f[8], f[9],
                 f[10], f[12], vereinsnummer});
        ++zaehler;
    }
    t.commit();
}

void TFrame_Spenden_Spender::BT_Spender_TV_LadenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    TMytoolsDialog::ShowMessage(
        QStringLiteral("In der Linux-Version des KVR Kasimo können Sie aus technischen Gründen nicht direkt auf den "
                       "KVR Tarvik zugreifen.\r\rSie können die Mitgliedsdaten aber aus einer Datei einlesen, die Sie "
                       "im KVR Tarvik erstellen: Rufen Sie dazu zuerst den KVR Tarvik auf und führen Sie in der "
                       "Mitgliederverwaltung im Menü \"KOMMUNIKATION\" die Funktion \"Brief/Serienbrief externes "
                       "Programm\" aus.\r\rDie so erstellte Datei wählen Sie im folgenden Fenster aus; die Mitglieder "
                       "werden dann als Spender in den KVR Kasimo übernommen."),
        TMsgDlgType::mtInformation);
    const Beschaeftigt beschaeftigt;
    if (!MitgliederdateiEinlesen())
        Bildschirmbereiten();
}

// Every return of false comes before the first write, so a cancelled choice, an unreadable or
// foreign file, an empty list or a No leaves the stored donors as they were.
bool TFrame_Spenden_Spender::MitgliederdateiEinlesen()
{
    namespace d = spender_import_detail;
    const std::optional<QString> pfad =
        chooseOpenFile(FileKind::Import, QStringLiteral("Mitgliederdatei aus dem KVR Tarvik öffnen"), QString());
    if (!pfad)
        return false;
    QFile f(*pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        showMessage(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(*pfad, f.errorString()));
        return false;
    }
    const Mitgliederdatei datei = mitgliederdateiLesen(f.readAll());
    if (!datei.kopfGueltig) {
        showMessage(QStringLiteral("Bei der Datei handelt es sich um keine Exportdatei aus dem KVR Tarvik"));
        return false;
    }
    // A file without members would only empty the register of its imported
    // donors; it changes nothing.
    if (datei.mitglieder.empty()) {
        showMessage(QStringLiteral("Die Datei enthält keine Mitglieder. Das Spenderregister bleibt unverändert.")
                    + d::kurzeZeilenText(datei.kurzeZeilen));
        return false;
    }
    const qint64 verein = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
    const qint64 bisher = importierteSpender(Form_DataCon->FDConnection, verein);
    // With bisher at 0 nothing would be replaced, so a first import goes on without a question.
    if (bisher > 0
        && messages().ask(QStringLiteral("Im Spenderregister stehen %1 Spender aus einer früheren Übernahme aus dem "
                                         "KVR Tarvik. Sie werden entfernt und durch %2 aus der gewählten Datei "
                                         "ersetzt; von Hand angelegte Spender bleiben erhalten.\r\rMöchten Sie die "
                                         "Mitglieder übernehmen?")
                              .arg(bisher)
                              .arg(d::mitgliederText(datei.mitglieder.size())),
                          MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
               != QMessageBox::Yes)
        return false;
    const Beschaeftigt beschaeftigt;
    Q_Spender.close();
    {
        // The donors count only together with the register that shows them:
        // a refusal in between would leave them taken over behind a screen
        // that says nothing happened.
        Transaction t(Form_DataCon->FDConnection);
        mitgliederSchreiben(Form_DataCon->FDConnection, verein, datei.mitglieder);
        Bildschirmbereiten();
        t.commit();
    }
    // Comes after the commit, so the number reported is that of donors already stored.
    showMessage(QStringLiteral("Es wurden %1 aus dem KVR Tarvik als Spender übernommen.")
                    .arg(d::mitgliederText(datei.mitglieder.size()))
                + d::kurzeZeilenText(datei.kurzeZeilen)
                + QStringLiteral("\r\rUm unterschiedliche Datenstände zwischen der Mitgliederverwaltung und der "
                                 "Buchhaltung zu vermeiden, bleiben die übernommenen Spender nur so lange im "
                                 "Spenderregister, bis Sie das Programm schließen oder eine Datensicherung "
                                 "anfertigen."));
    return true;
}
