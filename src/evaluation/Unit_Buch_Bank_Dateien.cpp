// The statement file buttons of the import start panel: a file is chosen,
// its reader turns it into grid rows and the import takes them; besides
// them the online-access notice and the help documents of the banks.

#include "evaluation/Unit_Buch_Bank.h"

#include "data/FileFolders.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "services/HelpDocuments.h"

#include <QFile>
#include <QScopeGuard>

namespace buch_bank_dateien_detail {

// The chosen file's bytes; none when the user cancelled. A file that cannot
// be read gets the reader's message.
std::optional<QByteArray> dateiWaehlen(const QString& formatFehler)
{
    const std::optional<QString> name = chooseOpenFile(FileKind::BankStatement, QString(), QString());
    if (!name)
        return std::nullopt;
    QFile datei(*name);
    if (!datei.open(QIODevice::ReadOnly)) {
        showMessage(formatFehler);
        return std::nullopt;
    }
    return datei.readAll();
}

BankDatumArt datumArt(QObject* sender, QObject* wertstellungsKnopf)
{
    return sender == wertstellungsKnopf ? BankDatumArt::Valuta : BankDatumArt::Buchungstag;
}

} // namespace buch_bank_dateien_detail

void TFrame_Buch_Bank::CB_XML_Datei_BClick(QObject* sender)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = buch_bank_dateien_detail;
    if (const auto bytes = d::dateiWaehlen(CamtFormatFehlerText()))
        DateiErgebnisUebernehmen(BankCamtLesen(*bytes, d::datumArt(sender, CB_XML_Datei_W)));
}

void TFrame_Buch_Bank::CB_CSV_Raiba_WClick(QObject* sender)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = buch_bank_dateien_detail;
    if (const auto bytes = d::dateiWaehlen(ImportFehlerText(1)))
        DateiErgebnisUebernehmen(BankRaibaCsvLesen(*bytes, d::datumArt(sender, CB_CSV_Raiba_W)));
}

void TFrame_Buch_Bank::CB_Sparkasse_WClick(QObject* sender)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = buch_bank_dateien_detail;
    // A cancelled choice imports nothing (not even rows left in the grid).
    if (const auto bytes = d::dateiWaehlen(ImportFehlerText(2)))
        DateiErgebnisUebernehmen(BankMt940Lesen(*bytes, d::datumArt(sender, CB_Sparkasse_W)));
}

void TFrame_Buch_Bank::CB_PayPal_CSVClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = buch_bank_dateien_detail;
    if (const auto bytes = d::dateiWaehlen(ImportFehlerText(3)))
        DateiErgebnisUebernehmen(BankPayPalLesen(*bytes));
}

void TFrame_Buch_Bank::DateiErgebnisUebernehmen(const BankDateiErgebnis& erg)
{
    // The reader's message for the checks and errors of its rows, for this
    // file only.
    m_dateiFormatFehler = erg.formatFehler;
    const auto vergessen = qScopeGuard([this] { m_dateiFormatFehler.clear(); });
    // The refusal of the file's lines is shown once the data file is free
    // again (as are the notices about lines left out); a refusal of the
    // check names the marked row.
    QString abgelehnt;
    QWidget* zeile = nullptr;
    {
        // The profile and the lines taken over count together, with the
        // screens that show them: another program that takes the data file
        // in between leaves neither. The profile stays when the file's
        // lines are refused.
        Transaction t(Form_DataCon->FDConnection);
        if (!erg.profil.isEmpty())
            SpaltenProfilUebernehmen(erg.profil);
        if (erg.zeilen.size() > kZeilen) {
            abgelehnt = QStringLiteral("Die Datei enthält %1 Bankbewegungen; auf einmal können höchstens %2 "
                                       "eingelesen werden.\r\rBitte laden Sie bei Ihrer Bank die Bewegungen eines "
                                       "kürzeren Zeitraums herunter. Es wurde nichts eingelesen.")
                            .arg(erg.zeilen.size())
                            .arg(kZeilen);
        } else {
            // Cells of an earlier file must not join the rows of this one.
            BankModell->leeren();
            int z = 0;
            for (const BankDateiZeile& r : erg.zeilen) {
                BankModell->setzen(C_Datum, z, r.datum);
                BankModell->setzen(C_Betrag, z, r.betrag);
                BankModell->setzen(C_Empfaenger, z, erg.filtern ? ErlaubteZeichenFiltern(r.empfaenger) : r.empfaenger);
                BankModell->setzen(C_Verwend, z,
                                   erg.filtern ? ErlaubteZeichenFiltern(r.verwendungszweck) : r.verwendungszweck);
                BankModell->setzen(C_Soll_Haben, z, r.sollHaben);
                ++z;
            }
            BankModell->alleGeaendert();
            abgelehnt = erg.fehler;
            if (abgelehnt.isEmpty()) {
                abgelehnt = ZeilenPruefen();
                zeile = StringGrid_Bank;
            }
        }
        if (abgelehnt.isEmpty()) {
            try {
                BankdatenUebernehmen();
            } catch (const std::exception& e) {
                // Another program holds the data file: nothing of the file
                // counts. Any other failure of its lines keeps the profile.
                if (const auto* sql = dynamic_cast<const SqlError*>(&e); !sql || !sql->gesperrt())
                    t.commit();
                throw;
            }
        }
        t.commit();
    }
    if (!abgelehnt.isEmpty())
        showMessageFor(zeile, abgelehnt);
}

void TFrame_Buch_Bank::CB_HBCIClick(QObject*)
{
    showMessage(HbciHinweisText());
}

void TFrame_Buch_Bank::CB_CSV_Raiba_HilfeClick(QObject* sender)
{
    if (sender == CB_CSV_Raiba_Hilfe)
        openHelpDocument(QStringLiteral("Info_VolksRaiba.pdf"));
    else if (sender == CB_Sparkasse_Hilfe)
        openHelpDocument(QStringLiteral("Info_Sparkasse.pdf"));
    else if (sender == CB_PayPal_Hilfe)
        openHelpDocument(QStringLiteral("Info_PayPal.pdf"));
}
