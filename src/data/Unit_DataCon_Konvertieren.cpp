#include "data/Unit_DataCon.h"

#include "data/Datenstand.h"
#include "data/Schema.h"

#include "platform/AppError.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cmath>

namespace datacon_konvertieren_detail {

// Table and column names below are program constants; the table name of the
// column test still travels as a bound value. Names are compared exactly.
bool spalteVorhanden(Dataset& q, const QString& tabelle, const QString& spalte)
{
    q.close();
    q.clearSql();
    q.setSql(QStringLiteral("select name from pragma_table_info(?)"));
    q.setParams({tabelle});
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        if (q.fieldByName(QStringLiteral("name")).toString() == spalte)
            return true;
    }
    return false;
}

// The type of a column as written in the table's CREATE text. The
// table-info pragma cannot tell "integer" from "INTEGER": it reports the
// standard type names in upper case.
QString deklarierterTyp(const QString& createSql, const QString& spalte)
{
    const qsizetype auf = createSql.indexOf(u'(');
    if (auf < 0)
        return {};
    QStringList definitionen;
    QString aktuell;
    int tiefe = 0;
    QChar ende; // closing quote while inside a quoted name or text
    for (qsizetype i = auf + 1; i < createSql.size(); ++i) {
        const QChar c = createSql[i];
        const QChar folgt = i + 1 < createSql.size() ? createSql[i + 1] : QChar();
        if (!ende.isNull()) {
            aktuell += c;
            if (c == ende)
                ende = QChar();
            continue;
        }
        if (c == u'-' && folgt == u'-') {
            const qsizetype zeilenende = createSql.indexOf(u'\n', i);
            i = zeilenende < 0 ? createSql.size() : zeilenende;
            aktuell += u' ';
            continue;
        }
        if (c == u'/' && folgt == u'*') {
            const qsizetype kommentarende = createSql.indexOf(QStringLiteral("*/"), i + 2);
            i = kommentarende < 0 ? createSql.size() : kommentarende + 1;
            aktuell += u' ';
            continue;
        }
        if (c == u'"' || c == u'\'' || c == u'`')
            ende = c;
        else if (c == u'[')
            ende = u']';
        else if (c == u'(')
            ++tiefe;
        else if (c == u')' && tiefe == 0) {
            definitionen << aktuell;
            break;
        } else if (c == u')')
            --tiefe;
        else if (c == u',' && tiefe == 0) {
            definitionen << aktuell;
            aktuell.clear();
            continue;
        }
        aktuell += c;
    }

    static const QRegularExpression nameUndRest(
        QStringLiteral("^\\s*(?:\"([^\"]*)\"|\\[([^\\]]*)\\]|`([^`]*)`|'([^']*)'|(\\S+))(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression einschraenkung(
        QStringLiteral("\\b(CONSTRAINT|PRIMARY|NOT|NULL|UNIQUE|CHECK|DEFAULT|COLLATE|REFERENCES|GENERATED|AS)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& definition : std::as_const(definitionen)) {
        const QRegularExpressionMatch m = nameUndRest.match(definition);
        if (!m.hasMatch())
            continue;
        QString name;
        for (int g = 1; g <= 5 && name.isEmpty(); ++g)
            name = m.captured(g);
        if (name.compare(spalte, Qt::CaseInsensitive) != 0)
            continue;
        const QString rest = m.captured(6);
        const QRegularExpressionMatch e = einschraenkung.match(rest);
        return (e.hasMatch() ? rest.left(e.capturedStart()) : rest).simplified();
    }
    return {};
}

void ausfuehren(Dataset& q, const QString& sql)
{
    q.close();
    q.clearSql();
    q.setSql(sql);
    q.exec();
}

void spaltenErgaenzen(Dataset& q, const QString& tabelle, std::initializer_list<const char*> spalten,
                      const QString& typ)
{
    for (const char* s : spalten) {
        const QString spalte = QString::fromLatin1(s);
        if (!spalteVorhanden(q, tabelle, spalte))
            ausfuehren(q, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(tabelle, spalte, typ));
    }
}

bool istZahl(const QVariant& v)
{
    const int t = v.metaType().id();
    return t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Int;
}

bool ganzzahlGleich(double d, qint64 i)
{
    // 2^63 itself is out of range of qint64; compare only exact whole numbers.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return false;
    return static_cast<qint64>(d) == i;
}

// A copy that changed a column's declared type holds the same values in
// another storage class (INTEGER 50 becomes REAL 50.0): numbers are equal by
// value, everything else only in the same kind with the same content.
bool gleicherWert(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (istZahl(a) && istZahl(b)) {
        const bool da = a.metaType().id() == QMetaType::Double;
        const bool db = b.metaType().id() == QMetaType::Double;
        if (!da && !db)
            return a.toLongLong() == b.toLongLong();
        if (da && db)
            return a.toDouble() == b.toDouble();
        return da ? ganzzahlGleich(a.toDouble(), b.toLongLong()) : ganzzahlGleich(b.toDouble(), a.toLongLong());
    }
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType().id() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a.toString() == b.toString();
}

const QString kFehlerKopieText = QStringLiteral("Bei der Konvertierung des Kontenplans ist eine Fahler aufgetreten. \r");

QString meldungAnzahl()
{
    return kFehlerKopieText
        + QStringLiteral("Fehler 98547 / Anzahl der Datensätze in Tabelle ist unterschiedlich. \r\r"
                         "Bitte beenden Sie das Programm und starten Sie es neu. \r\r"
                         "Falls das Problem weiter auftritt, arbeiten Sie bitte nicht weiter und kontaktieren Sie "
                         " die Hotline der KVR Software.");
}

QString meldungZeile(int zeile)
{
    return kFehlerKopieText + QStringLiteral("Fehler 88447 / Erster Fehler bei Zeile: ") + QString::number(zeile)
        + QStringLiteral(".\rBitte beenden Sie das Programm und starten Sie es neu. \r\r"
                         "Falls das Problem weiter auftritt, arbeiten Sie bitte nicht weiter und kontaktieren Sie "
                         "die Hotline der KVR Software.");
}

const QString kKonsistenzUmbau = QStringLiteral(
    "Es ist ein Fehler aufgetreten. Die Datenbank ist nicht mehr konsistent. \r\r"
    "Bitte kontaktieren Sie unsere Hotline und teilen Sie folgende Fehlermeldung mit: \r\rTabelle: ");

const QString kKonsistenzNeuladen = QStringLiteral(
    "Es ist ein Fehler aufgetreten. Die Datenbank ist nicht mehr konsistent. Hierdurch kann es zu einer "
    "falschen Ergebnisermittlung im Programm kommen.\r\r"
    "Bitte kontaktieren Sie unsere Hotline und teilen Sie folgende Fehlermeldung mit: \r\rTabelle: ");

// Runs the foreign-key check on the query and reports its last row.
bool fremdschluesselPruefen(Dataset& q, const QString& meldungsbeginn)
{
    q.close();
    q.clearSql();
    q.setSql(QStringLiteral("pragma foreign_key_check"));
    q.open();
    q.last();
    if (q.isEmpty())
        return true;
    // Checked inside a write (a new period with its reference data), it
    // tells once that write is committed.
    showMessageAfterCommit(Form_DataCon->FDConnection,
                           meldungsbeginn + q.fieldByName(QStringLiteral("table")).toString() + u'\r'
                               + QStringLiteral("Rowid: ") + q.fieldByName(QStringLiteral("rowid")).toString() + u'\r'
                               + QStringLiteral("parent: ") + q.fieldByName(QStringLiteral("parent")).toString());
    return false;
}

QString schemaSkript(const QString& name)
{
    QFile f(QStringLiteral(":/sql/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Die Tabellenbeschreibung \"%1\" fehlt im Programm.").arg(name));
    return QString::fromUtf8(f.readAll());
}

// The copy, its check, the drop and the rename are one transaction, so that
// a failure or crash between them never leaves the club without its chart.
// Foreign keys are off around it: the bookings refer to the accounts.
bool ktoplanUmbauen(TForm_DataCon& dc)
{
    Dataset& q = dc.Qu_Help;
    bool uebernommen = false;
    {
        ForeignKeysOff fremdschluesselAus(dc.FDConnection);
        Transaction t(dc.FDConnection);
        ausfuehren(q, QStringLiteral("DROP TABLE IF EXISTS tmp_ktoplan"));
        q.close();
        q.clearSql();
        dc.TmpKtoplanAnlegen();
        q.exec();
        ausfuehren(q, QStringLiteral("insert into tmp_ktoplan select * from ktoplan"));
        uebernommen = dc.TabellenkopieVergleichen(QStringLiteral("ktoplan"));
        if (uebernommen) {
            // The old table's indexes go with it; they are made again on the new one.
            QStringList indizes;
            dc.TabOeffnen(q, QStringLiteral("select sql from sqlite_master where type = 'index' "
                                            "and lower(tbl_name) = 'ktoplan' and sql is not null order by name"));
            for (; !q.eof(); q.next())
                indizes << q.fieldByName(QStringLiteral("sql")).toString();
            ausfuehren(q, QStringLiteral("DROP TABLE ktoplan"));
            ausfuehren(q, QStringLiteral("ALTER TABLE tmp_ktoplan RENAME TO ktoplan"));
            for (const QString& index : std::as_const(indizes))
                ausfuehren(q, index);
        }
        // On a failed comparison the copy stays beside the untouched chart;
        // the next start drops it and tries again.
        t.commit();
    }
    fremdschluesselPruefen(dc.Qu_Help_kurzoeffnen, kKonsistenzUmbau);
    dc.Qu_Help_kurzoeffnen.close();
    return uebernommen;
}

// Raise when the upgrade below changes what it does to a database whose
// schema came from the current schema scripts.
const QString kUmbauStand = QStringLiteral("Datenbankumbau 1");

const QString kSchemaStand = QStringLiteral("schema");

QByteArray schemaQuelle()
{
    const QDir dir(QStringLiteral(":/sql/schema"));
    QStringList skripte;
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        skripte << dir.filePath(name);
    return Datenstand::quelle(skripte, kUmbauStand);
}

} // namespace datacon_konvertieren_detail

namespace datacon_konvertieren_detail {

// One pass of the upgrade; false when it failed or a chart copy was refused
// (the next start tries again).
bool umbauen(TForm_DataCon& dc)
{
    Dataset& hilfe = dc.Qu_Help;
    Database& db = dc.FDConnection;
    bool ktoplanOffen = false;
    spaltenErgaenzen(hilfe, QStringLiteral("vereinsstamm"), {"version_datum"}, QStringLiteral("TEXT"));
    spaltenErgaenzen(hilfe, QStringLiteral("euerschluessel"),
                     {"summe5", "summe6", "anlage_l1", "anlage_l2", "anlage_l3", "anlage_l4", "sum"},
                     QStringLiteral("TEXT"));
    spaltenErgaenzen(hilfe, QStringLiteral("euerschluessel_av"),
                     {"reihenfolge", "anlage_l1", "anlage_l2", "anlage_l3", "sum"}, QStringLiteral("TEXT"));

    if (spalteVorhanden(hilfe, QStringLiteral("ktoplan"), QStringLiteral("prozent_i"))) {
        dc.TabOeffnen(hilfe, QStringLiteral("select sql from sqlite_master where type = 'table' and name = ?"),
                      {QStringLiteral("ktoplan")});
        const QString ktoplan = hilfe.eof() ? QString() : hilfe.fieldByName(QStringLiteral("sql")).toString();
        hilfe.close();
        if (deklarierterTyp(ktoplan, QStringLiteral("prozent_i")) == QLatin1String("integer"))
            ktoplanOffen = !ktoplanUmbauen(dc);
    }

    spaltenErgaenzen(hilfe, QStringLiteral("buchungen_statistik"),
                     {"buch_betr_s", "buch_betr_ein_s", "buch_betr_aus_s", "ust_bemess_wert_s",
                      "ust_bemess_wert_ber_s", "ust_bemess_wert_nber_s", "ust_steuer_wert_s", "ust_steuer_wert_ber_s",
                      "ust_steuer_wert_nber_s", "vst_steuer_wert_s", "vst_steuer_wert_ber_s", "vst_steuer_wert_nber_s",
                      "netto_s", "netto_ein_s", "netto_aus_s"},
                     QStringLiteral("real"));

    dc.KonvertierungFehlgeschlagen = !dc.DokumenteTabelleKonvertieren();
    if (dc.KonvertierungFehlgeschlagen)
        return false;

    // A database made by an earlier installation of this program gets the
    // tables and columns that later versions of the schema scripts added.
    Schema::addMissing(db);

    // Bookings entered on the booking screen sort after the openings (5)
    // by the column's default.
    if (Schema::columnDefault(db, QStringLiteral("buchungen"), QStringLiteral("haupt_sort_kennz"))
        != QLatin1String("10")) {
        hilfe.close();
        dc.Qu_Help_kurzoeffnen.close();
        ForeignKeysOff fremdschluesselAus(db);
        Schema::rebuildToScript(db, QStringLiteral("buchungen"));
    }

    // The booking statistics are keyed by their booking.
    if (db.scalar(QStringLiteral("select pk from pragma_table_info(?) where lower(name) = ?"),
                  {QStringLiteral("buchungen_statistik"), QStringLiteral("buchungen_id")})
            .toInt()
        != 1) {
        hilfe.close();
        dc.Qu_Help_kurzoeffnen.close();
        ForeignKeysOff fremdschluesselAus(db);
        Schema::rebuildToScript(db, QStringLiteral("buchungen_statistik"));
    }

    Schema::refreshIndexes(db);
    return !ktoplanOffen;
}

} // namespace datacon_konvertieren_detail

void TForm_DataCon::SchemastandVorausberechnen(Database& db)
{
    datacon_konvertieren_detail::schemaQuelle();
    Datenstand::schema(db);
}

void TForm_DataCon::DatenbankKonvertieren()
{
    namespace d = datacon_konvertieren_detail;
    // A schema that this upgrade left as it was at an earlier start needs
    // nothing now.
    const QByteArray quelle = d::schemaQuelle();
    QByteArray stand = Datenstand::schema(FDConnection);
    KonvertierungFehlgeschlagen = false;
    if (!Datenstand::gilt(FDConnection, d::kSchemaStand, quelle, stand)) {
        // Only a schema that a whole pass leaves as it is gets recorded: after
        // a pass that changed it, a second one shows that.
        bool fertig = d::umbauen(*this);
        if (fertig) {
            const QByteArray danach = Datenstand::schema(FDConnection);
            if (danach != stand) {
                stand = danach;
                fertig = d::umbauen(*this) && Datenstand::schema(FDConnection) == stand;
            }
        }
        if (fertig)
            Datenstand::merken(FDConnection, d::kSchemaStand, quelle, stand);
    }

    Qu_Help.close();
    Qu_Help.clearSql();
    Qu_Help_kurzoeffnen.close();
    Qu_Help_kurzoeffnen.clearSql();
}

void TForm_DataCon::TmpKtoplanAnlegen()
{
    // The layout of the current chart table, in the column order of the old
    // one (the copy maps columns by position).
    static const char* const zeilen[] = {
        "CREATE TABLE tmp_ktoplan (",
        "  vereinsstamm_id integer NOT NULL,",
        "  ktonummer integer NOT NULL,",
        "  id integer NOT NULL,",
        "  ktobezeichnung text NOT NULL,",
        "  kontenklassen_id integer,",
        "  eigener_plan integer NOT NULL,",
        "  gesperrt integer NOT NULL,",
        "  status_finkto TEXT,",
        "  aenderbar integer NOT NULL,",
        "  manuel_bebuchbar integer NOT NULL,",
        "  prozent_i real,",
        "  prozent_v real,",
        "  prozent_z real,",
        "  prozent_w real,",
        "  iban_bankverknuepfung text,",
        "  bank_anmeld_1 TEXT,",
        "  bank_anmeld_2 TEXT,",
        "  bank_anmeld_3 TEXT,",
        "  datev_kennz text,",
        "  afa_aktiv INTEGER,",
        "  meldung text,",
        "  sonderfunktion text,",
        "  ust_mwstschluessel_id integer,",
        "  vst_mwstschluessel_id integer,",
        "  einn_euerschluessel_id integer,",
        "  ausg_euerschluessel_id INTEGER,",
        "  tmp_klassen_bez2 TEXT,",
        "  tmp_klassen_bez1 TEXT,",
        "  tmp_finanzkto INTEGER,",
        "  erstell_zeit text NOT NULL,",
        "  erstell_user text NOT NULL,",
        "  CONSTRAINT pk_ktoplan PRIMARY KEY (id),",
        "  CONSTRAINT fk_ktoplan_ausg_euer FOREIGN KEY (ausg_euerschluessel_id) REFERENCES euerschluessel (id) "
        "ON DELETE NO ACTION ON UPDATE NO ACTION,",
        "  CONSTRAINT fk_ktoplan_verein FOREIGN KEY (vereinsstamm_id) REFERENCES vereinsstamm (id) "
        "ON DELETE NO ACTION ON UPDATE NO ACTION,",
        "  CONSTRAINT fk_ktoplan_vst FOREIGN KEY (vst_mwstschluessel_id) REFERENCES mwstschluessel (id) "
        "ON DELETE NO ACTION ON UPDATE NO ACTION,",
        "  CONSTRAINT fk_ktoplan_klasse FOREIGN KEY (kontenklassen_id) REFERENCES kontenklassen (id) "
        "ON DELETE NO ACTION ON UPDATE NO ACTION,",
        "  CONSTRAINT fk_ktoplan_einn_euer FOREIGN KEY (einn_euerschluessel_id) REFERENCES euerschluessel (id) "
        "ON DELETE NO ACTION ON UPDATE NO ACTION,",
        "  CONSTRAINT fk_ktoplan_ust FOREIGN KEY (ust_mwstschluessel_id) REFERENCES mwstschluessel (id) "
        "ON DELETE NO ACTION ON UPDATE NO ACTION)",
    };
    for (const char* z : zeilen)
        Qu_Help.addSql(QString::fromLatin1(z));
}

bool TForm_DataCon::TabellenkopieVergleichen(const QString& tabelle)
{
    TabOeffnen(Qu_Help, QStringLiteral("SELECT * FROM %1 ORDER by rowid").arg(Database::quoted(tabelle)));
    TabOeffnen(Qu_Help_kurzoeffnen,
               QStringLiteral("SELECT * FROM %1 ORDER by rowid").arg(Database::quoted(QStringLiteral("tmp_") + tabelle)));

    bool gleich = Qu_Help.recordCount() == Qu_Help_kurzoeffnen.recordCount();
    int zeile = 0;
    if (gleich) {
        const int felder = std::max(Qu_Help.fieldCount(), Qu_Help_kurzoeffnen.fieldCount());
        for (; gleich && !Qu_Help.eof(); Qu_Help.next(), Qu_Help_kurzoeffnen.next()) {
            ++zeile;
            for (int i = 0; i < felder && gleich; ++i) {
                const QVariant a = i < Qu_Help.fieldCount() ? Qu_Help.field(i).value() : QVariant();
                const QVariant b =
                    i < Qu_Help_kurzoeffnen.fieldCount() ? Qu_Help_kurzoeffnen.field(i).value() : QVariant();
                gleich = datacon_konvertieren_detail::gleicherWert(a, b);
            }
        }
    }

    Qu_Help.close();
    Qu_Help.clearSql();
    Qu_Help_kurzoeffnen.close();
    Qu_Help_kurzoeffnen.clearSql();

    // The copy stays for the next start to try again: the message follows
    // once it is committed.
    if (!gleich) {
        showMessageAfterCommit(FDConnection, zeile == 0 ? datacon_konvertieren_detail::meldungAnzahl()
                                                        : datacon_konvertieren_detail::meldungZeile(zeile));
    }
    return gleich;
}

bool TForm_DataCon::DokumenteTabelleKonvertieren()
{
    namespace d = datacon_konvertieren_detail;
    if (d::spalteVorhanden(Qu_Help, QStringLiteral("dokumente"), QStringLiteral("ftp_dateigroesse")))
        return true;

    TabOeffnen(Qu_Help, QStringLiteral("select * from dokumente limit 1"));
    const bool leer = Qu_Help.isEmpty();
    Qu_Help.close();
    if (!leer) {
        messages().showMessage(QStringLiteral("Bei der Konvertierung der Datenbank ist ein Fehler aufgetreten, bitte "
                                              "kontaktieren Sie die Hotline der KVR Software (Fehlercode: 549317)"));
        return false;
    }

    // Drop and create together: a database without its documents table
    // could not be opened again.
    Transaction t(FDConnection);
    d::ausfuehren(Qu_Help, QStringLiteral("drop table dokumente"));
    Qu_Help.close();
    Qu_Help.clearSql();
    FDConnection.execScript(d::schemaSkript(QStringLiteral("90_dokumente.sql")));
    t.commit();
    return true;
}

bool TForm_DataCon::SwitschOnForeignKeyAndCheck()
{
    Qu_Help_kurzoeffnen.close();
    Qu_Help_kurzoeffnen.clearSql();
    Qu_Help_kurzoeffnen.setSql(QStringLiteral("pragma foreign_keys = on"));
    Qu_Help_kurzoeffnen.exec();
    return datacon_konvertieren_detail::fremdschluesselPruefen(Qu_Help_kurzoeffnen,
                                                               datacon_konvertieren_detail::kKonsistenzNeuladen);
}
