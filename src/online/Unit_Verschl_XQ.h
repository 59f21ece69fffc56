#pragma once

// Credential and key handling: the string cipher, SHA3-512 digests, the
// builders of every key and password derived at run time, and the random
// password generator. The fixed values the builders use are settings
// (Unit_Verschl_XQ_Festwerte.h). Club numbers are passed as decimal text.

#include "platform/crypto/Components.h"

#include <QString>

class TForm_Verschl_XQ {
public:
    TForm_Verschl_XQ() = default;
    TForm_Verschl_XQ(const TForm_Verschl_XQ&) = delete;
    TForm_Verschl_XQ& operator=(const TForm_Verschl_XQ&) = delete;

    // 32-character key of the club-data-key cipher. Raises AppError when the
    // club number is not a whole number.
    QString GK_DATSCHL(const QString& vereinsnummer) const;
    // The club data key enciphered for vereine.schluessel (AES hex text).
    QString GK_DATSCHL_VERSCHL(const QString& datenschluessel, const QString& vereinsnummer);
    // The 20-character club data key out of vereine.schluessel; AppError when
    // the text does not decipher under the club's key.
    QString GK_DATSCHL_ENTSCHL_3(const QString& text, const QString& vereinsnummer);
    // 32-character key of the club's online data blobs.
    QString GK_DATSCHL_ENTSCHL_1(const QString& text, const QString& vereinsnummer);
    // Check digest of the deciphered club data key (GK_DATSCHL_ENTSCHL_4 of it).
    QString GK_DATSCHL_ENTSCHL_2(const QString& text, const QString& vereinsnummer);
    // 128-character check digest of a value (101 SHA3-512 passes).
    QString GK_DATSCHL_ENTSCHL_4(const QString& wert) const;
    // The value framed by the two texts of GK_DATSCHL_ENTSCHL_1.
    QString GK_DATSCHL_ENTSCHL_5(const QString& wert) const;
    // 32-character password of the club's offline backups.
    QString GK_PASS_OFFLINE(const QString& vereinsnummer) const;
    // Random password of 11 characters: 3 capitals, 3 small letters,
    // 3 digits, 2 symbols, in random order.
    QString PassCreate() const;
    // The text enciphered under a fixed key (server user name after "KS_").
    QString S_User_Verschl(const QString& text);
    // Its inverse (the online-mode server reads the club number out of the
    // user name); AppError when the text does not decipher.
    QString S_User_Entschl(const QString& text);
    // First 50 characters of a Base64 digest of password and club number.
    QString S_Pass_Verschl(const QString& passwort, const QString& vereinsnummer) const;
    // Deciphers the text after its 10-character prefix under a fixed key.
    QString Pas_Entschl_KS(const QString& text);
    // Transport key out of key material; the club number takes no part.
    QString PREPARE_CRYPTKY(const QString& schluesselmaterial, const QString& vereinsnummer) const;
    QString IP_Verschl(const QString& text);
    QString IP_Entschl(const QString& text);
    QString Anmeld2_Verschl(const QString& text);
    QString Anmeld2_Entschl(const QString& text);
    // As TForm_Sys_Update_Anmeld::Anmeldpaentschl.
    QString Anmeldpaentschl(const QString& text, const QString& vereinsnummer);

    AesStringCipher AESEncryption_Master;
    Sha3Hash SHAHash{Sha3Hash::Output::Hex};
    Sha3Hash SHA3Hashb64{Sha3Hash::Output::Base64};

private:
    enum class Paar { IP, Anmeld2 };
    void Schluesselteile_setzen();
    QString serverNutzerSchluessel() const;
    QString paarSchluessel(Paar paar);
    QString verschluesseln(const QString& schluessel, const QString& text);
    QString entschluesseln(const QString& schluessel, const QString& text);

    // The three unit texts, two of them key pieces of each IP_/Anmeld2_ pair.
    QString m_teil1;
    QString m_teil2;
    QString m_teil3;
};

extern TForm_Verschl_XQ* Form_Verschl_XQ;

// One keyed use of a cipher component: the constructor sets the key; when
// the scope ends, also by an error, the key is wiped and the placeholder key
// takes its place, so no real key stays in a component between calls.
class CipherKeyScope {
public:
    CipherKeyScope(AesStringCipher& cipher, const QString& key);
    ~CipherKeyScope();
    CipherKeyScope(const CipherKeyScope&) = delete;
    CipherKeyScope& operator=(const CipherKeyScope&) = delete;

private:
    AesStringCipher& m_cipher;
    AesStringCipher m_placeholder;
};

// The 32-character key of the login-password cipher of a club; both holders
// of that cipher build it alike. Raises AppError for a club number that is
// not a whole number.
QString AnmeldpaschlBilden(const Sha3Hash& hash, const QString& vereinsnummer);
