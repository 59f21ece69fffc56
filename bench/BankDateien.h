/*
 * Builds two bank statements in memory, one as CAMT XML and one as MT940 text. Both derive day,
 * amount and direction from the loop index by the same rules, so movement i agrees between the
 * formats and every run yields identical bytes.
 */
#pragma once

// Statement files of 10,000 movements in March 2024, for the benchmarks of
// the readers and of the import.

#include <QByteArray>

namespace bank_dateien_bench {

constexpr int kBewegungen = 10000;

inline QByteArray camtDatei()
{
    QByteArray d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document><BkToCstmrStmt><Stmt>\n";
    for (int i = 0; i < kBewegungen; ++i) {
        // Odd i is a debit, even i a credit. Days run from 10 to 27, so they need no zero padding
        // and stay within March.
        d += "    <Ntry>\n      <Amt Ccy=\"EUR\">" + QByteArray::number(i % 997) + ".25</Amt>\n"
             "      <CdtDbtInd>" + (i % 2 ? "DBIT" : "CRDT") + "</CdtDbtInd>\n"
             "      <Sts>BOOK</Sts>\n      <BookgDt><Dt>2024-03-" + QByteArray::number(10 + i % 18) + "</Dt></BookgDt>\n"
             "      <ValDt><Dt>2024-03-" + QByteArray::number(10 + i % 18) + "</Dt></ValDt>\n"
             "      <NtryDtls><TxDtls><RltdPties><Cdtr><Nm>Stadtwerke Musterstadt GmbH</Nm></Cdtr></RltdPties>\n"
             "      <RmtInf><Ustrd>Abschlag Strom Kundennummer 4711 Rechnung " + QByteArray::number(i) + "</Ustrd></RmtInf>\n"
             "      </TxDtls></NtryDtls>\n    </Ntry>\n";
    }
    return d + "</Stmt></BkToCstmrStmt></Document>\n";
}

inline QByteArray mt940Datei()
{
    QByteArray d = ":20:STARTUMS\r\n:25:12345678/0123456789\r\n:28C:00001/001\r\n:60F:C240301EUR1000,00\r\n";
    for (int i = 0; i < kBewegungen; ++i)
        d += ":61:2403" + QByteArray::number(10 + i % 18) + "03" + QByteArray::number(10 + i % 18) + (i % 2 ? "D" : "C")
            + QByteArray::number(i % 997) + ",25NTRFNONREF\r\n:86:166?00GUTSCHRIFT?20EREF+" + QByteArray::number(i)
            + "?21SVWZ+Beitrag Mitglied " + QByteArray::number(i) + "?22Jahr 2024?32Max Mustermann\r\n";
    return d + ":62F:C240331EUR1000,00\r\n-\r\n";
}

} // namespace bank_dateien_bench
