#pragma once

// The transport cipher of the server dataset transport. Its text form is
// ours and shared with the online-mode server:
//   text     = Base64 (RFC 4648, "=" padding) of IV || cipher bytes
//   IV       = 16 bytes from the system's random source
//   cipher   = AES-256-CBC with PKCS#7 padding of the plain text's UTF-8 bytes
//   key      = SHA3-256 of the UTF-8 bytes of the key text; for an empty key
//              text the first 16 characters of the default key as UTF-16
//              little-endian (32 bytes; the rest of it has no effect)
// An empty text gives an empty text both ways.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class TMyCryptAES {
public:
    static QString Verschluesseln(const QString& text, const QString& schluessel);
    // AppError when the text is no such cipher text, was made under another
    // key or is damaged.
    static QString Entschluesseln(const QString& text, const QString& schluessel);
    // The same on bytes, for large payloads: the plain text as UTF-8 bytes,
    // the cipher text as its ASCII bytes.
    static QByteArray VerschluesselnBytes(QByteArrayView klar, const QString& schluessel);
    static QByteArray EntschluesselnBytes(QByteArrayView text, const QString& schluessel);
    // The same without a second buffer of the payload's size: appended to
    // the target, and deciphered in the text's own bytes.
    static void VerschluesselnBytesAnhaengen(QByteArray& ziel, QByteArrayView klar, const QString& schluessel);
    static void EntschluesselnBytesAmOrt(QByteArray& text, const QString& schluessel);
    // Entschluesseln under the fixed password key.
    static QString PasswoerterEntschluesseln(const QString& text);
    // Verschluesseln under the same key.
    static QString PasswoerterVerschluesseln(const QString& text);
};
