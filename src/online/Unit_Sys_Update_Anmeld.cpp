/*
 * Enciphers and deciphers login passwords under a key rebuilt from the club number on each call,
 * both directions sharing the form's one cipher object.
 */
#include "online/Unit_Sys_Update_Anmeld.h"

#include "online/Unit_Verschl_XQ.h"

TForm_Sys_Update_Anmeld* Form_Sys_Update_Anmeld = nullptr;

QString TForm_Sys_Update_Anmeld::Anmeldpaschl(const QString& vereinsnummer) const
{
    return AnmeldpaschlBilden(SHAHash, vereinsnummer);
}

QString TForm_Sys_Update_Anmeld::Anmeldpaverschl(const QString& passwort, const QString& vereinsnummer)
{
    QString schluessel = Anmeldpaschl(vereinsnummer);
    // Declared before the scope, so destroyed after it: the key text outlives the cipher's use of
    // it.
    crypto::SecretWipe wipe(schluessel);
    CipherKeyScope scope(AESEncryption_Master, schluessel);
    return AESEncryption_Master.encrypt(passwort);
}

QString TForm_Sys_Update_Anmeld::Anmeldpaentschl(const QString& text, const QString& vereinsnummer)
{
    // Returns before the key is formed, so the club number goes unchecked here.
    if (text.isEmpty())
        return QString();
    QString schluessel = Anmeldpaschl(vereinsnummer);
    crypto::SecretWipe wipe(schluessel);
    CipherKeyScope scope(AESEncryption_Master, schluessel);
    return AESEncryption_Master.decrypt(text);
}
