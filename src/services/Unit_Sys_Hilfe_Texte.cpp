// The texts of the help page: one per topic page, and the change history.

#include "services/Unit_Sys_Hilfe.h"

#include <QStringList>

namespace sys_hilfe_texte_detail {

// Pairs a page name with its help text. Both point to string literals, which live as long as the
// program, so the table can be constexpr and nothing has to be freed.
struct Hilfeseite {
    // The key is compared exactly, including upper and lower case, so "TI_USt" and "TI_UST_S_VZ"
    // differ before the suffix is reached. Spellings such as "TI_Kostenrechnunung" or
    // "TI_Analgenverwaltung" have to stay equal to the name the caller passes; changing one side
    // alone makes the lookup return an empty text. The key is read as Latin-1, so plain ASCII is
    // the right choice for new names.
    const char* seite;
    // Read as UTF-8 when it is looked up, so the umlauts depend on the source being saved and
    // compiled as UTF-8. A single \r ends a line and \r\r leaves an empty line between paragraphs.
    const char* text;
};

// Common endings: where more help is to be found.
#define KVR_HILFE_HANDBUCH                                                                                             \
    "\r\rWelche Bereiche diese Programmversion noch nicht enthält, nennt das Anwenderhandbuch (rechts über "           \
    "\"Anwenderhandbuch\") im Kapitel \"Noch nicht enthalten\". Zu vielen Themen gibt es außerdem Lernvideos auf der "  \
    "Lernplattform (\"Gesamte Video- Lernplattform\")."

// The order of the entries does not matter as long as the names are unique; with a duplicate name
// the first entry would win. The common ending is joined on by the compiler because it follows the
// last literal without a comma; a comma there would make it a third initializer, which the struct
// does not accept. "TI_leer" goes without the ending since its own text already explains the
// manual and the videos. "TI_Versionen" has no entry, so its lookup gives an empty text; the
// history comes from Versionshistorie() instead.
constexpr Hilfeseite kSeiten[] = {
    {"TI_leer",
     "Hier finden Sie Hilfe zur Arbeit mit dem Programm.\r\r"
     "Anwenderhandbuch: Über die Schaltfläche \"Anwenderhandbuch\" rechts öffnen Sie das Handbuch als PDF-Dokument. "
     "Es führt Schritt für Schritt durch die Einrichtung und die tägliche Arbeit, in den Kapiteln \"Der "
     "Startbildschirm\", \"Einen Mandanten anlegen\", \"Nutzer und Passwörter\", \"Anmelden und Buchungsjahr "
     "wählen\", \"Das Seitenmenü\", \"Buchungsjahre verwalten\", \"Daten sichern und wiederherstellen\" sowie "
     "\"Berichte ansehen, drucken und exportieren\".\r\r"
     "Lernvideos: \"Gesamte Video- Lernplattform\" öffnet die Lernplattform mit den Schulungsvideos in Ihrem "
     "Internetbrowser.\r\r"
     "Hilfetexte in den Masken: Wo eine Maske eigene Hilfetexte hat, blendet die Schaltfläche \"Hilfe einblenden\" "
     "bzw. \"Hilfe ausblenden\" sie ein oder aus. In der Buchungserfassung öffnen die kleinen Schaltflächen \"?\" "
     "neben dem Umsatzsteuerschlüssel und dem Bereich diese Hilfeseite beim Thema Umsatzsteuer.\r\r"
     "Änderungshistorie: Unter \"Änderungshistorie Versionen\" sehen Sie, was sich in den Programmversionen geändert "
     "hat.\r\r"
     "Mit \"Hilfe schließen\" (oder der Taste Esc) kehren Sie dorthin zurück, von wo aus Sie die Hilfe aufgerufen "
     "haben."},
    {"TI_USt",
     "Ist für den Mandanten die Umsatzsteuer eingeschaltet, ordnet das Programm jeder Buchung einen "
     "Umsatzsteuerschlüssel zu. Der Schlüssel bestimmt den Steuersatz und die Kennzahl der "
     "Umsatzsteuer-Voranmeldung, in die der Betrag eingeht. Die Konten des Kontenplans schlagen ihren Schlüssel vor; "
     "bei der Buchungseingabe können Sie ihn ändern.\r\r"
     "Brutto oder netto: Erfassen Sie den Betrag so, wie er auf dem Beleg steht. Das Programm rechnet die Steuer "
     "heraus oder hinzu und verteilt Netto und Steuer auf die Vereinsbereiche.\r\r"
     "Die Umsatzsteuer-Voranmeldung und die Umsatzsteuererklärung werden aus diesen Buchungen erstellt und können "
     "gedruckt werden; die Angaben übertragen Sie anschließend über das ELSTER-Portal an das Finanzamt." KVR_HILFE_HANDBUCH},
    {"TI_UST_S_VZ",
     "Wer seine Umsatzsteuer-Voranmeldungen monatlich mit Dauerfristverlängerung abgibt, meldet dem Finanzamt "
     "einmal im Jahr eine Sondervorauszahlung in Höhe von einem Elftel der Vorauszahlungen des Vorjahres.\r\r"
     "Tragen Sie dazu die Summe der Umsatzsteuer-Vorauszahlungen des Vorjahres zuzüglich der angerechneten "
     "Sondervorauszahlung in vollen Euro ein; das Elftel berechnet das Programm. Ist die Sondervorauszahlung für "
     "das Jahr bereits gemeldet, hinterlegen Sie den gemeldeten Betrag: Er wird in die Umsatzsteuer-Voranmeldung für "
     "Dezember übernommen und dort verrechnet." KVR_HILFE_HANDBUCH},
    {"TI_Buchhaltung",
     "In der Finanzbuchhaltung erfassen Sie jeden Zahlungsvorgang eines Finanzkontos (Kasse, Bankkonto) mit Datum, "
     "Belegnummer, Betrag, Gegenkonto und Buchungstext. Das Gegenkonto bestimmt, in welche Position der Auswertungen "
     "der Betrag eingeht; bei den KVR Kontenplänen verteilt das Programm jede Buchung nach den Prozentsätzen des "
     "Kontos auf die Vereinsbereiche ideeller Bereich, Vermögensverwaltung, Zweckbetrieb und wirtschaftlicher "
     "Geschäftsbetrieb.\r\r"
     "Eröffnungsbuchungen: Zu Beginn eines Buchungsjahres trägt jedes Finanzkonto seinen Anfangsbestand als "
     "Eröffnungsbuchung. Beim Anlegen eines neuen Jahres übernimmt das Programm die Endbestände des Vorjahres.\r\r"
     "Kontoauszüge können aus den Dateien Ihrer Bank eingelesen und den Konten zugeordnet werden." KVR_HILFE_HANDBUCH},
    {"TI_Kostenrechnunung",
     "Mit der Kostenrechnung verteilen Sie Buchungen auf Kostenstellen, zum Beispiel auf Abteilungen oder "
     "Veranstaltungen des Vereins. Eine Buchung kann auf bis zu fünf Kostenstellen aufgeteilt werden, wahlweise "
     "in Prozent oder in Beträgen.\r\r"
     "Für jede Kostenstelle können Sie Planwerte (Budgets) hinterlegen und diese in den Auswertungen mit den "
     "tatsächlichen Einnahmen und Ausgaben vergleichen. Buchungen ohne Zahlungsvorgang erfassen Sie als manuelle "
     "Kostenbuchungen." KVR_HILFE_HANDBUCH},
    {"TI_Spendenmodul",
     "In der Spendenverwaltung führen Sie die Spender des Vereins und ihre Geld- und Sachzuwendungen. Eine Spende "
     "erfassen Sie von Hand oder übernehmen sie aus einer Buchung auf dem Spendenkonto.\r\r"
     "Aus den erfassten Spenden druckt das Programm Zuwendungsbestätigungen nach amtlichem Muster, einzeln oder als "
     "Sammelbestätigung für ein Jahr. Das Layout der Bestätigungen kann jeder Verein an sein Briefpapier anpassen; "
     "die angepasste Fassung wird im eigenen Ordner des Mandanten gespeichert." KVR_HILFE_HANDBUCH},
    {"TI_Analgenverwaltung",
     "Im Anlagenmodul führen Sie die Gegenstände des Anlagevermögens mit Anschaffungsdatum, Anschaffungskosten und "
     "Nutzungsdauer. Das Programm berechnet die Abschreibungen je Buchungsjahr und übernimmt die Restwerte in das "
     "nächste Jahr.\r\r"
     "Zugänge, Sonderabschreibungen und Abgänge erfassen Sie am Anlagegut; die Anlagenübersicht und das "
     "Anlagenverzeichnis lassen sich drucken und dienen als Anlage zur Einnahmen-Überschuss-Rechnung." KVR_HILFE_HANDBUCH},
    {"TabItem_Doku_Allgemein",
     "In der Dokumentenverwaltung legen Sie zu Buchungen Belege als Dateien ab, zum Beispiel eingescannte "
     "Rechnungen. Die Dateien werden in einem Ordner des Vereins auf einem Onlinespeicher (WebDAV oder SFTP) "
     "abgelegt; zu jeder Datei wird ein Prüfwert gespeichert, sodass sich später feststellen lässt, ob sie "
     "unverändert ist." KVR_HILFE_HANDBUCH},
    {"TabItem_Doku_Speicherort",
     "Als Speicherort geben Sie die Adresse des Onlinespeichers, den Ordner sowie Nutzernamen und Passwort des "
     "Speichers an. Die Verbindung wird verschlüsselt aufgebaut. Die Einstellungen gelten für das Buchungsjahr des "
     "Mandanten." KVR_HILFE_HANDBUCH},
    {"TabItem_Doku_auf_Server_pruefen",
     "Die Prüfung geht alle Dokumente des Buchungsjahres durch und stellt fest, ob jede Datei auf dem Onlinespeicher "
     "vorhanden ist und ihr Prüfwert mit dem gespeicherten übereinstimmt. Fehlende oder veränderte Dateien werden in "
     "einer Liste gezeigt." KVR_HILFE_HANDBUCH},
    {"TabItem_Doku_Serverumzug",
     "Beim Serverumzug werden alle Dokumente des Buchungsjahres vom bisherigen auf einen neuen Onlinespeicher "
     "kopiert und dort geprüft. Erst wenn alle Dateien angekommen sind, gilt der neue Speicher; die Dateien auf dem "
     "bisherigen Speicher können Sie danach selbst löschen. Der Vorgang kann einige Minuten dauern." KVR_HILFE_HANDBUCH},
    {"TabItem_Doku_Alle_Herunterladen",
     "Diese Funktion lädt alle Dokumente des Buchungsjahres in einen Ordner auf Ihrem Rechner herunter und legt "
     "dazu eine Übersicht als CSV-Datei an. So haben Sie eine eigene Sicherung der Belege." KVR_HILFE_HANDBUCH},
    {"TabItem_Doku_Passwort_Aendern",
     "Haben Sie das Passwort Ihres Onlinespeichers beim Anbieter geändert, tragen Sie hier das neue Passwort ein, "
     "damit das Programm weiter auf die Dokumente zugreifen kann." KVR_HILFE_HANDBUCH},
    {"TabItem_Doku_Loeschen",
     "Ein Dokument wird aus der Ablage der Buchung entfernt und auf dem Onlinespeicher gelöscht. Ist der "
     "Löschschutz eingeschaltet, lassen sich Dokumente nicht löschen; so bleiben die Belege für die "
     "Aufbewahrungsfrist erhalten." KVR_HILFE_HANDBUCH},
};

#undef KVR_HILFE_HANDBUCH

// One released version with its changes. Versionshistorie() prints the entries in table order
// without sorting, so a new version has to be inserted at the top.
struct Version {
    // The version without its point: 30100 stands for "30.100". The point is set after the second
    // digit, so the number needs exactly two digits before it; 9100 would be shown as "91.00".
    int nummer;
    // The list ends at the first nullptr, since no count is stored. Eight places therefore hold at
    // most seven changes, and the entry for 30100 uses all seven. One more change needs a larger
    // array, or the loop that prints them finds no end mark. With fewer changes the remaining
    // places are filled with nullptr by the language.
    const char* aenderungen[8];
};

// Newest first.
constexpr Version kVersionen[] = {
    {30100,
     {"Startmeldung des Herstellers beim Programmstart",
      "Hilfeseite mit Anwenderhandbuch, Lernvideos und Hilfetexten zu allen Bereichen",
      "Servicetool für die Anwenderhotline",
      "Mandanten und Buchungsjahre anlegen, wechseln und löschen; Übernahme des Vorjahres",
      "Nutzer mit Lese- und Schreibrechten, Anmeldung mit Passwort",
      "Datensicherung und Rücksicherung, Sicherung beim Beenden des Programms",
      "Berichte in der Vorschau, Druck und Export in acht Formate",
      nullptr}},
};

} // namespace sys_hilfe_texte_detail

// Walks the table from the top and returns the first entry whose name matches. The text is
// converted from UTF-8 on each call and nothing is cached, which is cheap enough for a table this
// short.
QString Hilfetext(const QString& Seite)
{
    for (const auto& s : sys_hilfe_texte_detail::kSeiten)
        if (Seite == QLatin1String(s.seite))
            return QString::fromUtf8(s.text);
    // Reached for a name that is not in the table, including an empty one. The caller can test the
    // result with isEmpty(); no error is reported.
    return QString();
}

// Builds the history as a list of lines and joins them at the end. For the one entry present the
// result starts with "Version 30.100", then come seven lines with "- " in front, and the text ends
// with a line break.
QString Versionshistorie()
{
    QStringList zeilen;
    for (const auto& v : sys_hilfe_texte_detail::kVersionen) {
        // Splits the digits as text: 30100 gives "30" from left(2) and "100" from mid(2). Working
        // on the text keeps zeros after the point, so 30005 would become "30.005".
        const QString n = QString::number(v.nummer);
        zeilen << QStringLiteral("Version ") + n.left(2) + u'.' + n.mid(2);
        // Steps through the pointers until the nullptr that closes the list. A version without
        // changes has nullptr in the first place, so just its heading is printed.
        for (const char* const* a = v.aenderungen; *a; ++a)
            zeilen << QStringLiteral("- ") + QString::fromUtf8(*a);
        // The empty element becomes a blank line between two versions. After the last version
        // nothing follows it, so there it leaves a single closing line break.
        zeilen << QString();
    }
    // The lines are separated by \n here, unlike the help texts above, which use \r. Code that
    // treats both kinds of text alike has to cope with either.
    return zeilen.join(u'\n');
}
