/*
 * Derives keys and passwords from club numbers, settings and SHA3 digests, and enciphers or
 * deciphers texts with them. A typical key builder hashes a framed text, cuts pieces from the
 * digest at configured positions and joins them with fixed texts to 32 characters. The enciphering
 * and deciphering methods hand such a key to verschluesseln or entschluesseln, which load it into
 * the one shared AESEncryption_Master for a single call, so calls on the same object must not
 * overlap. Both directions of a pair rebuild the same key, so a change to a builder makes texts
 * stored earlier unreadable.
 */
#include "online/Unit_Verschl_XQ.h"

#include "online/Unit_Verschl_XQ_Festwerte.h"
#include "platform/AppError.h"
#include "platform/Seams.h"

#include <QStringList>
#include <algorithm>

TForm_Verschl_XQ* Form_Verschl_XQ = nullptr;

namespace verschl_xq_detail {

[[noreturn]] void zuGross(const QString& vereinsnummer)
{
    throw AppError(QStringLiteral("Die Vereinsnummer „%1“ ist zu groß, um daraus einen Schlüssel zu bilden.")
                       .arg(vereinsnummer));
}

// Parses a signed 64-bit decimal, so leading zeros vanish: "00123" and "123" give the same key.
// Empty text or text with letters leaves ok false and raises AppError.
qint64 vereinsnummerAlsZahl(const QString& vereinsnummer)
{
    bool ok = false;
    const qint64 x = vereinsnummer.toLongLong(&ok);
    if (!ok)
        throw AppError(
            QStringLiteral("Die Vereinsnummer „%1“ ist keine ganze Zahl; daraus lässt sich kein Schlüssel bilden.")
                .arg(vereinsnummer));
    return x;
}

// Computes a * faktor + summand and raises AppError on overflow, because a wrapped value would
// still yield a plausible key. The addition runs only on a product that fitted; vereinsnummer
// serves the message alone.
qint64 malPlus(qint64 a, qint64 faktor, qint64 summand, const QString& vereinsnummer)
{
    qint64 r = 0;
    if (__builtin_mul_overflow(a, faktor, &r) || __builtin_add_overflow(r, summand, &r))
        zuGross(vereinsnummer);
    return r;
}

// Steps 2 and 3 of the number-based keys: P, then P * faktor as Q, and the
// hex digest of the text framed around P followed by Q.
QString ziffernDigest(const Sha3Hash& hash, qint64 a, qint64 faktor, const QString& vorn, const QString& hinten,
                      const QString& vereinsnummer)
{
    // P and Q stand side by side without a separator: a = 3046067 and faktor = 877 give "3046067"
    // and "2671400759". The summand 0 makes malPlus a plain checked multiplication.
    QString text = vorn + QString::number(a) + QString::number(malPlus(a, faktor, 0, vereinsnummer)) + hinten;
    crypto::SecretWipe wipe(text);
    return hash.hash(text);
}

// festeStelle turns the 1-based setting into an index and makes sure the piece fits, so it never
// comes back short. Position 17 with length 4 becomes mid(16, 4).
QString stueck(const QString& digest, Festwert stelle)
{
    return digest.mid(festeStelle(stelle, digest.size()), festeStellenlaenge(stelle));
}

// The 10 must match the table length of IP_Praefix and A2_Praefix, which festerText enforces. A
// text of 10 characters or fewer becomes empty.
QString praefixEntfernen(const QString& text)
{
    return text.mid(10);
}

} // namespace verschl_xq_detail

// ---- cipher scope

CipherKeyScope::CipherKeyScope(AesStringCipher& cipher, const QString& key) : m_cipher(cipher)
{
    // The placeholder is loaded before the real key: if its setting has the wrong length,
    // festerText throws while the cipher is still untouched, and the destructor needs no setting.
    QString platzhalter = festerText(Festwert::Platzhalterschluessel);
    crypto::SecretWipe wipe(platzhalter);
    m_placeholder.setKey(platzhalter);
    m_cipher.setKey(key);
}

CipherKeyScope::~CipherKeyScope()
{
    m_cipher.copyKeyFrom(m_placeholder);
}

QString TForm_Verschl_XQ::verschluesseln(const QString& schluessel, const QString& text)
{
    // The scope ends after encrypt has built the return value, so the key is in place for exactly
    // this call.
    CipherKeyScope scope(AESEncryption_Master, schluessel);
    return AESEncryption_Master.encrypt(text);
}

QString TForm_Verschl_XQ::entschluesseln(const QString& schluessel, const QString& text)
{
    CipherKeyScope scope(AESEncryption_Master, schluessel);
    return AESEncryption_Master.decrypt(text);
}

// ---- number-based keys

QString TForm_Verschl_XQ::GK_DATSCHL(const QString& vereinsnummer) const
{
    using namespace verschl_xq_detail;
    const qint64 x = vereinsnummerAlsZahl(vereinsnummer);
    // P = x * Faktor1 + x + Summand1; the outer factor 1 only adds under the overflow check. With
    // the built-in numbers x = 12345 gives 600102795 + 12345 + 2750159 = 602865299.
    const qint64 a = malPlus(malPlus(x, festeZahl(Festwert::DS_Faktor1), x, vereinsnummer), 1,
                             festeZahl(Festwert::DS_Summand1), vereinsnummer);
    QString d = ziffernDigest(SHAHash, a, festeZahl(Festwert::DS_Faktor2), festerText(Festwert::DS_Text15),
                              festerText(Festwert::DS_Text17), vereinsnummer);
    crypto::SecretWipe wipe(d);
    // 4 + 4 + 4 + 8 + 5 + 7 = 32 characters, fixed texts and digest pieces in turn.
    return festerText(Festwert::DS_Teil4a) + stueck(d, Festwert::DS_Stelle4) + festerText(Festwert::DS_Teil4b)
        + stueck(d, Festwert::DS_Stelle8) + festerText(Festwert::DS_Teil5) + stueck(d, Festwert::DS_Stelle7);
}

QString AnmeldpaschlBilden(const Sha3Hash& hash, const QString& vereinsnummer)
{
    using namespace verschl_xq_detail;
    const qint64 x = vereinsnummerAlsZahl(vereinsnummer);
    // P = 2x + Summand: x = 12345 with the built-in summand gives 24690 + 3021377 = 3046067. The
    // key below has 7 + 5 + 8 + 3 + 5 + 4 = 32 characters.
    const qint64 a = malPlus(x, 2, festeZahl(Festwert::AP_Summand), vereinsnummer);
    QString d = ziffernDigest(hash, a, festeZahl(Festwert::AP_Faktor), festerText(Festwert::AP_Text15a),
                              festerText(Festwert::AP_Text15b), vereinsnummer);
    crypto::SecretWipe wipe(d);
    return festerText(Festwert::AP_Teil7) + stueck(d, Festwert::AP_Stelle5) + festerText(Festwert::AP_Teil8)
        + stueck(d, Festwert::AP_Stelle3) + festerText(Festwert::AP_Teil5) + stueck(d, Festwert::AP_Stelle4);
}

// ---- club data key

QString TForm_Verschl_XQ::GK_DATSCHL_VERSCHL(const QString& datenschluessel, const QString& vereinsnummer)
{
    QString schluessel = GK_DATSCHL(vereinsnummer);
    // GK_DATSCHL_ENTSCHL_3 checks this frame and cuts 20 characters out of it. The length is not
    // checked here, so callers must pass a data key of exactly 20; the plain text then has 10 + 20
    // + 16 = 46.
    QString text = festerText(Festwert::DV_Text10) + datenschluessel + festerText(Festwert::DV_Text16);
    crypto::SecretWipe wipe(schluessel, text);
    return verschluesseln(schluessel, text);
}

QString TForm_Verschl_XQ::GK_DATSCHL_ENTSCHL_3(const QString& text, const QString& vereinsnummer)
{
    const QString fehler = QStringLiteral("Der gespeicherte Datenschlüssel des Vereins lässt sich nicht "
                                          "entschlüsseln: Er ist beschädigt oder gehört zu einer anderen "
                                          "Vereinsnummer.");
    QString schluessel = GK_DATSCHL(vereinsnummer);
    // The lengths of both texts set the minimum of 26 characters below; without it startsWith and
    // endsWith could match overlapping parts of a short text.
    const QString vorn = festerText(Festwert::DV_Text10);
    const QString hinten = festerText(Festwert::DV_Text16);
    QString klar;
    crypto::SecretWipe wipe(schluessel, klar);
    // Only the deciphering sits in the try block, so a club number that is not a whole number
    // keeps its own message from GK_DATSCHL.
    try {
        klar = entschluesseln(schluessel, text);
    } catch (const AppError&) {
        throw AppError(fehler);
    }
    // Both frames must be intact: a damaged first or last block deciphers
    // without a padding error, and its garbage must not pass as the key.
    if (klar.size() < vorn.size() + hinten.size() || !klar.startsWith(vorn) || !klar.endsWith(hinten))
        throw AppError(fehler);
    return klar.mid(vorn.size(), 20);
}

QString TForm_Verschl_XQ::GK_DATSCHL_ENTSCHL_1(const QString& text, const QString& vereinsnummer)
{
    QString datenschluessel = GK_DATSCHL_ENTSCHL_3(text, vereinsnummer);
    crypto::SecretWipe wipe(datenschluessel);
    return GK_DATSCHL_ENTSCHL_5(datenschluessel);
}

QString TForm_Verschl_XQ::GK_DATSCHL_ENTSCHL_5(const QString& wert) const
{
    // 7 + 20 + 5 = 32 characters for a 20-character data key; the length of wert is not checked.
    return festerText(Festwert::DE_Text7) + wert + festerText(Festwert::DE_Text5);
}

QString TForm_Verschl_XQ::GK_DATSCHL_ENTSCHL_4(const QString& wert) const
{
    QString text = festerText(Festwert::DP_Text8) + wert + festerText(Festwert::DP_Text11);
    crypto::SecretWipe wipe(text);
    // One pass over the framed text, then 100 more, each over the text form of the last digest and
    // not its raw bytes. The output format of SHAHash is therefore part of the result.
    QString digest = SHAHash.hash(text);
    for (int i = 0; i < 100; ++i)
        digest = SHAHash.hash(digest);
    return digest;
}

QString TForm_Verschl_XQ::GK_DATSCHL_ENTSCHL_2(const QString& text, const QString& vereinsnummer)
{
    QString datenschluessel = GK_DATSCHL_ENTSCHL_3(text, vereinsnummer);
    crypto::SecretWipe wipe(datenschluessel);
    return GK_DATSCHL_ENTSCHL_4(datenschluessel);
}

// ---- offline backup password

QString TForm_Verschl_XQ::GK_PASS_OFFLINE(const QString& vereinsnummer) const
{
    const QString& n = vereinsnummer;
    // A two-digit piece of the club number; a short number gives a shorter one.
    auto zifferpaar = [&n](Festwert stelle) {
        // The position is checked against a fixed 20, not n.size(), so a short number raises no
        // error. For "12345" the built-in positions 1, 3 and 4 give "12", "34" and "45".
        return n.mid(festeStelle(stelle, 20), festeStellenlaenge(stelle));
    };
    // The club number goes in as text, unlike in GK_DATSCHL, so leading zeros change this
    // password.
    QString text = festerText(Festwert::PO_Text17) + n + zifferpaar(Festwert::PO_Nummernstelle1)
        + festerText(Festwert::PO_Text8) + n + zifferpaar(Festwert::PO_Nummernstelle2) + n
        + festerText(Festwert::PO_Text10) + zifferpaar(Festwert::PO_Nummernstelle3) + n;
    QString auswahl;
    crypto::SecretWipe wipe(text, auswahl);
    for (int i = 0; i < 100; ++i)
        text = SHAHash.hash(text);

    auswahl = verschl_xq_detail::stueck(text, Festwert::PO_Stelle1) + verschl_xq_detail::stueck(text, Festwert::PO_Stelle2);
    // Every second pick in lower case, so that the password mixes digits,
    // capitals and small letters.
    for (qsizetype i = 1; i < auswahl.size(); i += 2)
        auswahl[i] = auswahl[i].toLower();
    // 4 + 8 + 8 + 8 + 4 = 32 characters. The split at 8 falls exactly between the two digest
    // pieces.
    return festerText(Festwert::PO_Teil4a) + auswahl.left(8) + festerText(Festwert::PO_Teil8) + auswahl.mid(8)
        + festerText(Festwert::PO_Teil4b);
}

// ---- random password

QString TForm_Verschl_XQ::PassCreate() const
{
    static const QString grosse = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ");
    static const QString kleine = QStringLiteral("abcdefghijkmnpqrstuvwxyz");
    static const QString ziffern = QStringLiteral("123456789");
    static const QString zeichen = QStringLiteral("!$%&()=ß?ÖÄÜäöü#/*:;");

    QStringList liste;
    auto aufnehmen = [&liste](QChar c) {
        // The random number in front always has six digits, so sorting as text orders by value and
        // the character sits at index 6.
        liste << QString::number(100000 + randomBelow(899999)) + c;
    };
    // The lowest draw of each group stands for the group's first (or, for
    // the symbols, a fixed) character, so that group has one value more.
    for (int i = 0; i < 3; ++i) {
        // 25 draws for 24 letters: 0 gives 'A' and 1 gives grosse[0], also 'A'; 24 gives
        // grosse[23], 'Z'.
        const quint32 r = randomBelow(25);
        aufnehmen(r == 0 ? QChar(u'A') : grosse[r - 1]);
    }
    for (int i = 0; i < 3; ++i) {
        const quint32 r = 29 + randomBelow(25);
        aufnehmen(r == 29 ? QChar(u'a') : kleine[r - 30]);
    }
    for (int i = 0; i < 3; ++i) {
        const quint32 r = 59 + randomBelow(10);
        aufnehmen(r == 59 ? QChar(u'1') : ziffern[r - 60]);
    }
    for (int i = 0; i < 2; ++i) {
        // The offsets only keep the groups' ranges apart and cancel out in the index: r = 89 reads
        // zeichen[19], the last of 20 symbols.
        const quint32 r = 69 + randomBelow(21);
        aufnehmen(r == 69 ? QChar(u'Ü') : zeichen[r - 70]);
    }
    // This sort does the shuffling; until here the entries stand group by group.
    std::stable_sort(liste.begin(), liste.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    QString passwort;
    for (QString& eintrag : liste) {
        passwort += eintrag[6];
        crypto::wipe(eintrag);
    }
    return passwort;
}

// ---- server access

QString TForm_Verschl_XQ::serverNutzerSchluessel() const
{
    // 9 + 9 + 14 = 32 characters from settings alone. No club number goes in, since a reader
    // learns it only by deciphering the user name.
    return festerText(Festwert::SU_Text9a) + SHA3Hashb64.hash(festerText(Festwert::SU_Text9b)).left(9)
        + festerText(Festwert::SU_Text14);
}

QString TForm_Verschl_XQ::S_User_Verschl(const QString& text)
{
    QString schluessel = serverNutzerSchluessel();
    crypto::SecretWipe wipe(schluessel);
    return verschluesseln(schluessel, text);
}

QString TForm_Verschl_XQ::S_User_Entschl(const QString& text)
{
    QString schluessel = serverNutzerSchluessel();
    crypto::SecretWipe wipe(schluessel);
    return entschluesseln(schluessel, text);
}

QString TForm_Verschl_XQ::S_Pass_Verschl(const QString& passwort, const QString& vereinsnummer) const
{
    // The number follows the password directly and as text, so leading zeros count. A SHA3-512
    // digest has 88 Base64 characters, so left(50) is always full.
    QString text = festerText(Festwert::SP_Text7) + passwort + vereinsnummer;
    crypto::SecretWipe wipe(text);
    return SHA3Hashb64.hash(text).left(50);
}

QString TForm_Verschl_XQ::Pas_Entschl_KS(const QString& text)
{
    QString schluessel = festerText(Festwert::PK_Schluessel);
    crypto::SecretWipe wipe(schluessel);
    return entschluesseln(schluessel, verschl_xq_detail::praefixEntfernen(text));
}

QString TForm_Verschl_XQ::PREPARE_CRYPTKY(const QString& schluesselmaterial,
                                          [[maybe_unused]] const QString& vereinsnummer) const
{
    QString text = festerText(Festwert::PC_Text8) + schluesselmaterial + festerText(Festwert::PC_Text10);
    crypto::SecretWipe wipe(text);
    return SHA3Hashb64.hash(text).left(50);
}

// ---- IP_ and Anmeld2_ pairs

void TForm_Verschl_XQ::Schluesselteile_setzen()
{
    // Loaded anew for each key, because paarSchluessel wipes the three members when it is done.
    m_teil1 = festerText(Festwert::Schluesselteil1);
    m_teil2 = festerText(Festwert::Schluesselteil2);
    m_teil3 = festerText(Festwert::Schluesselteil3);
}

QString TForm_Verschl_XQ::paarSchluessel(Paar paar)
{
    Schluesselteile_setzen();
    crypto::SecretWipe wipe(m_teil1, m_teil2, m_teil3);
    // Both keys have 5 + 10 + 5 + 10 + 2 = 32 characters and share m_teil2, third in the IP key
    // and first in the other.
    if (paar == Paar::IP)
        return m_teil1 + festerText(Festwert::IP_Text10a) + m_teil2 + festerText(Festwert::IP_Text10b)
            + festerText(Festwert::IP_Text2);
    return m_teil2 + festerText(Festwert::A2_Text10a) + m_teil3 + festerText(Festwert::A2_Text10b)
        + festerText(Festwert::A2_Text2);
}

QString TForm_Verschl_XQ::IP_Verschl(const QString& text)
{
    QString schluessel = paarSchluessel(Paar::IP);
    crypto::SecretWipe wipe(schluessel);
    return festerText(Festwert::IP_Praefix) + verschluesseln(schluessel, text);
}

QString TForm_Verschl_XQ::IP_Entschl(const QString& text)
{
    QString schluessel = paarSchluessel(Paar::IP);
    crypto::SecretWipe wipe(schluessel);
    // The prefix is skipped unread; the whole rest is deciphered, since a
    // cut-off cipher text would not decipher.
    return entschluesseln(schluessel, verschl_xq_detail::praefixEntfernen(text));
}

QString TForm_Verschl_XQ::Anmeld2_Verschl(const QString& text)
{
    QString schluessel = paarSchluessel(Paar::Anmeld2);
    crypto::SecretWipe wipe(schluessel);
    return festerText(Festwert::A2_Praefix) + verschluesseln(schluessel, text);
}

QString TForm_Verschl_XQ::Anmeld2_Entschl(const QString& text)
{
    QString schluessel = paarSchluessel(Paar::Anmeld2);
    crypto::SecretWipe wipe(schluessel);
    // The prefix is not compared here either: a text from IP_Verschl is not turned away by its
    // prefix but deciphered under this key.
    return entschluesseln(schluessel, verschl_xq_detail::praefixEntfernen(text));
}

// ---- login password

QString TForm_Verschl_XQ::Anmeldpaentschl(const QString& text, const QString& vereinsnummer)
{
    // A user saved without password has the empty text.
    if (text.isEmpty())
        return QString();
    // Built only after the empty case, so a user without password needs no valid club number. This
    // cipher text has no prefix and goes in whole.
    QString schluessel = AnmeldpaschlBilden(SHAHash, vereinsnummer);
    crypto::SecretWipe wipe(schluessel);
    return entschluesseln(schluessel, text);
}
