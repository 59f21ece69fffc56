#pragma once

// What the program and the online-mode server agree on beyond the dataset
// JSON: the call paths, the encryption kinds and their key material, and the
// replies (server/PROTOCOL.md).

#include <QByteArray>
#include <QString>
#include <optional>

namespace server_protokoll {

inline constexpr char kPfadPlattform[] = "/datasnap/rest/DSAdmin/GetPlatformName";
inline constexpr char kPfadSitzungsInfo[] = "/datasnap/rest/TFunctions/apiGetSessionInfo/";
inline constexpr char kPfadGet[] = "/datasnap/rest/TFunctions/apiGet/";
inline constexpr char kPfadPost[] = "/datasnap/rest/TFunctions/%22apiPost%22";
inline constexpr char kPfadSitzungEnde[] = "/datasnap/rest/TFunctions/apiCloseSession";

// The session travels in "Pragma: dssession=<id>" both ways.
inline constexpr char kSitzungsPraefix[] = "dssession=";

enum class Art { KS1, KS3, KS4 };

QString artName(Art art);                          // "KVR_KS1", ...
std::optional<Art> artAusName(const QString& name); // exactly one of the three names

// The key material of a kind: kind 1 the club's key digest, kind 3 the
// fixed pass phrase, kind 4 prefix + session key + suffix. The transport
// key is PREPARE_CRYPTKY of it.
QString schluesselmaterial(Art art, const QString& digestOderSitzungsschluessel);

// The proof that a post of kind 3 or 4 (the write lock) comes from a
// holder of the club's key digest: HMAC-SHA-256 keyed by the digest over
// the session id, the kind, the memory table's name and the post's cipher
// texts DATEN and DAT2 as they travel, as 64 lower-case hex digits. It
// fits only this session and this change.
QByteArray sperrnachweis(const QString& digest, QByteArrayView sitzung, const QString& art, const QString& tabelle,
                         QByteArrayView daten, QByteArrayView dat2);
// The post object's field that carries it.
inline constexpr char kFeldNachweis[] = "PRUEFWERT";

// Replies: {"result":[<value>]} or {"error":"<text>"}.
QByteArray ergebnis(const QByteArray& jsonWert);
QByteArray textErgebnis(const QString& text);
QByteArray fehler(const QString& text);

enum class Antwort { Ergebnis, Fehler, Ungueltig };
// A result holding one text (fehlertext gets the text of an error reply).
Antwort textLesen(QByteArrayView antwort, QString& text, QString& fehlertext);
// A result holding one text without escapes (a cipher text), as a view
// into the reply.
Antwort rohLesen(QByteArrayView antwort, QByteArrayView& roh, QString& fehlertext);
// The session-info result {"KEY": "<text>"}.
Antwort schluesselLesen(QByteArrayView antwort, QString& schluessel, QString& fehlertext);

} // namespace server_protokoll
