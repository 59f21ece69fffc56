#pragma once

// The online-mode form. So far it holds the login-password cipher: the
// passwords of local and server users are stored as AES hex text under a
// key built from the club number at run time.

#include "platform/crypto/Components.h"

#include <QString>

class TForm_Sys_Update_Anmeld {
public:
    TForm_Sys_Update_Anmeld() = default;
    TForm_Sys_Update_Anmeld(const TForm_Sys_Update_Anmeld&) = delete;
    TForm_Sys_Update_Anmeld& operator=(const TForm_Sys_Update_Anmeld&) = delete;

    // ---- login-password cipher (Unit_Sys_Update_Anmeld.cpp)
    // 32-character key of the club; AppError when the club number is not a
    // whole number.
    QString Anmeldpaschl(const QString& vereinsnummer) const;
    // The password as AES hex text (different on every call).
    QString Anmeldpaverschl(const QString& passwort, const QString& vereinsnummer);
    // The password back; the empty text for the empty text (a user without
    // password). AppError when the text does not decipher under the club's key.
    QString Anmeldpaentschl(const QString& text, const QString& vereinsnummer);

    AesStringCipher AESEncryption_Master;
    Sha3Hash SHAHash{Sha3Hash::Output::Hex};
};

extern TForm_Sys_Update_Anmeld* Form_Sys_Update_Anmeld;
