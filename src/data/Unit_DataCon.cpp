/*
 * Sets the data module up at program start: it derives the edition from the executable's name,
 * readies the data folder, opens the database and leads into the schema upgrade. FormCreate drives
 * the sequence, and its steps build on each other: copying templates needs Programmversion, and
 * opening the database needs Datenpfad. The table of editions supplies folder and file names to
 * the path lookups, including the static ones that the helper thread uses before FormCreate has
 * set anything. The constructor only prepares the queries with their SQL and field lists.
 */
#include "data/Unit_DataCon.h"

#include "data/Startvorrat.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TForm_DataCon* Form_DataCon = nullptr;

namespace datacon_start_detail {

FieldDef f(const char* name, FieldType type, bool required = false)
{
    return FieldDef{QString::fromLatin1(name), type, required};
}

// Short names for the field lists below. Int64 and Int32 stay apart because abFelder uses the
// narrower type.
constexpr FieldType I = FieldType::Int64;
constexpr FieldType I32 = FieldType::Int32;
constexpr FieldType F = FieldType::Float;
constexpr FieldType T = FieldType::Text;

QList<FieldDef> ktoplanFelder()
{
    return {f("vereinsstamm_id", I, true), f("ktonummer", I, true), f("id", I, true),
            f("ktobezeichnung", T, true), f("kontenklassen_id", I), f("eigener_plan", I, true),
            f("gesperrt", I, true), f("status_finkto", T), f("aenderbar", I, true),
            f("manuel_bebuchbar", I, true), f("prozent_v", F), f("prozent_z", F), f("prozent_w", F),
            f("iban_bankverknuepfung", T), f("bank_anmeld_1", T), f("bank_anmeld_2", T),
            f("bank_anmeld_3", T), f("datev_kennz", T), f("meldung", T), f("sonderfunktion", T),
            f("ust_mwstschluessel_id", I), f("vst_mwstschluessel_id", I), f("einn_euerschluessel_id", I),
            f("ausg_euerschluessel_id", I), f("erstell_zeit", T, true), f("erstell_user", T, true),
            f("afa_aktiv", I), f("tmp_klassen_bez2", T), f("tmp_klassen_bez1", T), f("tmp_finanzkto", I),
            f("prozent_i", F)};
}

QList<FieldDef> buchungenFelder()
{
    return {f("vereinsstamm_id", I, true), f("zaehler_verein_per", I, true), f("id", I, true),
            f("belegnummer", I), f("datum", T, true), f("betrag_eingabe", F, true),
            f("finkto_ktoplan_id", I, true), f("gegenkto_ktoplan_id", I, true), f("bemerkung", T),
            f("prozent_i", F), f("prozent_v", F), f("prozent_z", F), f("prozent_w", F),
            f("mwst_beruecks_i", I), f("mwst_beruecks_v", I), f("mwst_beruecks_z", I), f("mwst_beruecks_w", I),
            f("mwst_prozent", F), f("mwst_betrag", F), f("mwstschluessel_id", I),
            f("ust_bemess_mwstkennzahlen_id", I), f("ust_bemess_wert", F), f("ust_steuer_mwstkennzahlen_id", I),
            f("ust_steuer_wert", F), f("vst_steuer_mwstlennzahlen_id", I), f("vst_steuer_wert", F),
            f("bank_man_uebern", I, true), f("splitt_referenz", I), f("splitt_reihenfolge", I),
            f("finkto_referenz", I), f("betrag_gesamt_linie", F), f("kst1proz", F), f("kst1_id", I),
            f("kst2proz", F), f("kst2_id", I), f("kst3proz", F), f("kst3_id", I), f("kst4proz", F),
            f("kst4_id", I), f("kst5proz", F), f("kst5_id", I), f("kst_zuordnung_prozent", F),
            f("erstell_zeit", T, true), f("erstell_user", T, true), f("aender_zeit", T), f("aender_user", T),
            f("festschr_zeit", T), f("festschr_user", I), f("geloescht", I, true), f("loesch_zeit", T),
            f("loesch_user", T), f("brutto_netto", I), f("multiplikator_ust", I), f("ust_0_bereich_100", I),
            f("mwst_einnahme_ausgabe", I), f("haupt_sort_kennz", I), f("art", T, true)};
}

// Unlike the two lists above, the integers here are Int32 and no field is marked required.
QList<FieldDef> abFelder()
{
    return {f("vereinsnummer_v1", I32), f("per_id_v1", I32), f("anl_buch_id", I32), f("anl_festschr_id", I32),
            f("anl_buchungs_dat", T), f("anl_num_as1", I32), f("buchungsart", T), f("wert_wj_begin", F),
            f("wert_anschaffung", F), f("wert_zugang", F), f("wert_afa_normal", F), f("wert_afa_sonder", F),
            f("wert_abgang", F), f("wert_wj_ende", F), f("storno_id", I32), f("erstell_zeit", T),
            f("erstell_user", T), f("aender_zeit", T), f("aender_user", T), f("festschr_zeit", T),
            f("festschr_user", T), f("storno_zeit", T), f("storno_user", T)};
}

QString homeFolder()
{
    return seams().homeFolder();
}

// Each edition's data folder below the home folder, its database, the
// installation's template of it (taken over at the first start), and
// whether the edition reloads the reference data at every start (else only
// after taking over the template).
struct Ausgabedateien {
    QLatin1StringView programm;
    // Begins and ends with "/", so the home folder goes in front and a file name behind without a
    // separator: "/home/u" gives "/home/u/KVR_KS_Data/KVR_KS.DB".
    QLatin1StringView ordner;
    QLatin1StringView vorlage;
    QLatin1StringView datenbank;
    bool referenzdatenBeiJedemStart;
};
constexpr Ausgabedateien kAusgaben[] = {
    {QLatin1StringView("KVRKasimo"), QLatin1StringView("/KVR_KS_Data/"), QLatin1StringView("KVR_KS_INST.DB"),
     QLatin1StringView("KVR_KS.DB"), true},
    {QLatin1StringView("KVRLumeno"), QLatin1StringView("/KVR_LM_Data/"), QLatin1StringView("KVR_LM_INST.DB"),
     QLatin1StringView("KVR_LM.DB"), false},
};

// The name must match an entry whole and in the same case. The result points into kAusgaben, which
// lasts for the whole run, so it may be kept; any other name gives nullptr, which callers have to
// check.
const Ausgabedateien* ausgabe(const QString& programm)
{
    for (const Ausgabedateien& a : kAusgaben)
        if (programm == a.programm)
            return &a;
    return nullptr;
}

// The start-up data folder that the installation lays out next to the
// executables' folder: <prefix>/bin/<program> and <prefix>/share/kvr/StartUp/.
QString startUpFolder(const QString& editionFolder)
{
    const QString exeDir = QFileInfo(seams().executablePath()).absolutePath();
    // With the program at /opt/kvr/bin/KVRKasimo, cleanPath folds
    // "/opt/kvr/bin/../share/kvr/StartUp/KVR_KS_Data" to "/opt/kvr/share/kvr/StartUp/KVR_KS_Data".
    // It also drops a trailing slash, so the one that callers build on is added afterwards.
    return QDir::cleanPath(exeDir + QStringLiteral("/../share/kvr/StartUp/") + editionFolder) + u'/';
}

// Raises instead of creating the folder. A plain file at that path fails too, since isDir() is
// false for it.
void datenordnerPruefen(const QString& ordner)
{
    if (!QFileInfo(ordner).isDir())
        throw AppError(QStringLiteral("Der Datenordner \"%1\" wurde nicht gefunden. Bitte installieren Sie "
                                      "das Programm erneut, damit der Datenordner angelegt wird.")
                           .arg(ordner));
}

} // namespace datacon_start_detail

// FDConnection is declared before the queries in the class, so it exists when they are built on it
// and outlives them at destruction. The connection is not opened here; FormCreate does that.
TForm_DataCon::TForm_DataCon()
    : Qu_Help(FDConnection, QStringLiteral("Qu_Help")),
      Qu_Help2(FDConnection, QStringLiteral("Qu_Help2")),
      Qu_Help_kurzoeffnen(FDConnection, QStringLiteral("Qu_Help_kurzoeffnen")),
      Qu_Help_Top(FDConnection, QStringLiteral("Qu_Help_Top")),
      Qu_ktoplan(FDConnection, QStringLiteral("Qu_ktoplan")),
      Qu_buchungen(FDConnection, QStringLiteral("Qu_buchungen")),
      Qu_ab(FDConnection, QStringLiteral("Qu_ab"))
{
    Qu_Help.setSql(QStringLiteral("select id from kvrtv_mitglieder"));
    Qu_ktoplan.setSql(QStringLiteral("select * from ktoplan"));
    Qu_ktoplan.setFieldDefs(datacon_start_detail::ktoplanFelder());
    Qu_ktoplan.setUpdateTable(QStringLiteral("ktoplan"));
    Qu_buchungen.setSql(QStringLiteral("select * from buchungen"));
    Qu_buchungen.setFieldDefs(datacon_start_detail::buchungenFelder());
    Qu_buchungen.setUpdateTable(QStringLiteral("buchungen"));
    Qu_ab.setSql(QStringLiteral("select * from ab_anl_buchungen"));
    Qu_ab.setFieldDefs(datacon_start_detail::abFelder());
    Qu_ab.setUpdateTable(QStringLiteral("ab_anl_buchungen"));
}

TForm_DataCon::~TForm_DataCon()
{
    // Queries first: they hold statements of the connection. A row still
    // pending in a query at the end of the run cannot be reported any more.
    for (Dataset* q : {&Qu_Help, &Qu_Help2, &Qu_Help_kurzoeffnen, &Qu_Help_Top, &Qu_ktoplan, &Qu_buchungen, &Qu_ab}) {
        // An exception leaving a destructor would end the program. Each query has its own try, so
        // a failed close does not keep the remaining ones from being closed.
        try {
            q->close();
        } catch (const std::exception&) {
        }
    }
}

void TForm_DataCon::FormCreate()
{
    // Leaves before templates are copied, the installation template is renamed or the database is
    // opened.
    if (ProgrammLaeuftBereits())
        return;
    FDConnection.close();
    // Has to be set before MacDateienKopieren, which builds the name of its marker file from it.
    Programmversion = 30100;
    SKR42Angeboten = true;
    MacDateienKopieren();
    FormatEinstellungenSetzen();
    Pfade_lesen_DB_Einrichten();
    // Pfade_lesen_DB_Einrichten clears Datenpfad first and fills it only for a known edition.
    // MacDateienKopieren returns silently for an unknown name, so this is where such a start is
    // reported.
    if (Datenpfad.isEmpty())
        throw AppError(QStringLiteral("Das Programm muss unter dem Namen KVRKasimo oder KVRLumeno gestartet "
                                      "werden; unter \"%1\" ist keine Ausgabe eingerichtet.")
                           .arg(executableName()));
    datacon_start_detail::datenordnerPruefen(Datenpfad);
    Settings::load(Datenpfad);

    const QString protokoll = Datenpfad + QStringLiteral("Protokoll.txt");
    // The presence of Protokoll.txt decides Protokoll_an; the file is not created here. An
    // existing one is emptied, which drops what an earlier run left, and one that cannot be opened
    // for writing stops the start.
    if (QFileInfo::exists(protokoll)) {
        QFile f(protokoll);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw AppError(QStringLiteral("Die Protokolldatei \"%1\" kann nicht geschrieben werden: %2")
                               .arg(protokoll, f.errorString()));
        f.close();
        Protokoll_an = true;
    } else {
        Protokoll_an = false;
    }
    ProtokollSchreiben(QStringLiteral("DataCon OnCreate: DB Pfade gelesen"));

    const QString name = executableName();
    QString datenbank;
    // Datenpfad is set by now, so the name is one of the two in kAusgaben and one of these
    // branches applies: the first seven characters of "KVRKasimo" are "KVRKasi".
    if (name.left(7) == QLatin1String("KVRKasi"))
        datenbank = Datenpfad + QStringLiteral("KVR_KS.DB");
    else if (name.left(7) == QLatin1String("KVRLume"))
        datenbank = Datenpfad + QStringLiteral("KVR_LM.DB");
    // The start may have opened it already, on its helper thread.
    if (!StartverbindungUebernehmen(FDConnection, datenbank))
        FDConnection.open(datenbank, Database::OpenMode::ExistingFile);
    DatenbankKonvertieren();
}

// Works the folder out from the executable's name at each call instead of reading Datenpfad, so it
// answers before FormCreate has run.
QString TForm_DataCon::Datenordner()
{
    const datacon_start_detail::Ausgabedateien* a = datacon_start_detail::ausgabe(executableName());
    return a ? datacon_start_detail::homeFolder() + a->ordner : QString();
}

QString TForm_DataCon::StartDatenbank()
{
    const datacon_start_detail::Ausgabedateien* a = datacon_start_detail::ausgabe(executableName());
    if (!a)
        return {};
    const QString ordner = Datenordner();
    // A waiting template gives an empty result even when the database exists too, because
    // Pfade_lesen_DB_Einrichten has yet to deal with it and will set VorlageUebernommen on finding
    // it.
    if (QFileInfo::exists(ordner + a->vorlage) || !QFileInfo(ordner + a->datenbank).isFile())
        return {};
    return ordner + a->datenbank;
}

bool TForm_DataCon::StartLaedtReferenzdaten()
{
    // True for KVRKasimo, false for KVRLumeno and for a name of no edition.
    const datacon_start_detail::Ausgabedateien* a = datacon_start_detail::ausgabe(executableName());
    return a && a->referenzdatenBeiJedemStart;
}

// Sets the path variables and puts a waiting template in place. The result is true on every path;
// an unknown edition shows only in the empty Datenpfad.
bool TForm_DataCon::Pfade_lesen_DB_Einrichten()
{
    ProgrammPfad = QFileInfo(seams().executablePath()).absolutePath() + u'/';
    Datenpfad.clear();
    VorlageUebernommen = false;
    MacVersion = true;
    PfadTrenner = QStringLiteral("/");

    const QString name = executableName();
    const QString home = datacon_start_detail::homeFolder();
    if (const datacon_start_detail::Ausgabedateien* a = datacon_start_detail::ausgabe(name)) {
        Datenpfad = home + a->ordner;
        const QString vorlage = Datenpfad + a->vorlage;
        const bool uebernommen = QFileInfo::exists(vorlage);
        if (uebernommen) {
            // An existing database takes precedence and the template is removed. Without one, the
            // template is renamed into its place, for instance KVR_KS_INST.DB to KVR_KS.DB.
            if (QFileInfo::exists(Datenpfad + a->datenbank))
                QFile::remove(vorlage);
            else
                QFile::rename(vorlage, Datenpfad + a->datenbank);
        }
        // For KVRKasimo this is true even without a template, since its entry asks for the reload
        // at every start; for KVRLumeno it depends on the template alone. The flag by itself
        // therefore does not prove that a template was found.
        VorlageUebernommen = uebernommen || a->referenzdatenBeiJedemStart;
    }
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return true;
}

// Copies the report templates once per program version. It runs before Datenpfad is set and so
// puts the target folder together itself.
void TForm_DataCon::MacDateienKopieren()
{
    const QString name = executableName();
    QString quelle;
    QString ziel;
    const QString home = datacon_start_detail::homeFolder();
    if (name == QLatin1String("KVRKasimo")) {
        quelle = datacon_start_detail::startUpFolder(QStringLiteral("KVR_KS_Data"));
        ziel = home + QStringLiteral("/KVR_KS_Data/");
    } else if (name == QLatin1String("KVRLumeno")) {
        quelle = datacon_start_detail::startUpFolder(QStringLiteral("KVR_LM_Data"));
        ziel = home + QStringLiteral("/KVR_LM_Data/");
    } else {
        return;
    }
    datacon_start_detail::datenordnerPruefen(ziel);
    const QString marker = ziel + QString::number(Programmversion) + QStringLiteral(".AktVersion");
    // With version 30100 the marker is "30100.AktVersion" in the data folder. A new version number
    // finds no marker and goes through the templates again.
    if (QFileInfo::exists(marker))
        return;
    // Only KVRKasimo gets the Reports_Anp folder; Reports goes to both editions.
    if (name == QLatin1String("KVRKasimo"))
        VorlagenordnerKopieren(quelle, ziel, QStringLiteral("Reports_Anp"), QStringLiteral("*.fr3"));
    VorlagenordnerKopieren(quelle, ziel, QStringLiteral("Reports"), QStringLiteral("*.fr3"));

    // Written last: if a copy raises, no marker is left and the next start tries again, skipping
    // files whose times already match.
    QFile f(marker);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)
        || f.write("Aktuelle Version merken\n") < 0)
        throw AppError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                           .arg(marker, f.errorString()));
}

// Files in the target that have no counterpart in the source stay untouched, and a missing source
// folder yields an empty list and no error. The target subfolder is not created here, so it must
// exist or the first copy raises.
void VorlagenordnerKopieren(const QString& quelle, const QString& ziel, const QString& ordner,
                            const QString& maske)
{
    const QDir von(quelle + ordner);
    const QFileInfoList dateien = von.entryInfoList({maske}, QDir::Files, QDir::Name);
    for (const QFileInfo& datei : dateien) {
        const QString kopie = ziel + ordner + u'/' + datei.fileName();
        const QFileInfo k(kopie);
        // Any difference in time counts, older or newer, so a template edited in the data folder
        // is replaced as well.
        if (k.exists() && k.lastModified() == datei.lastModified())
            continue;
        // QFile::copy does not overwrite an existing file, so the old copy has to go first.
        if (k.exists() && !QFile::remove(kopie))
            throw AppError(QStringLiteral("Die Berichtsvorlage \"%1\" kann nicht ersetzt werden.").arg(kopie));
        if (!QFile::copy(datei.absoluteFilePath(), kopie))
            throw AppError(QStringLiteral("Die Berichtsvorlage \"%1\" kann nicht nach \"%2\" kopiert werden.")
                               .arg(datei.absoluteFilePath(), kopie));
        // The copy takes the source's time, so that an unchanged template is
        // recognised at the next version's start.
        QFile c(kopie);
        // setFileTime needs an open file, and ReadWrite opens it without truncating. If opening
        // fails, the copy stays with its own time and is simply copied again the next time the
        // folder is gone through.
        if (c.open(QIODevice::ReadWrite)) {
            c.setFileTime(datei.lastModified(), QFileDevice::FileModificationTime);
            c.close();
        }
    }
}
