// Lays out an installation as the program's installer does:
//   <prefix>/share/kvr/StartUp/KVR_KS_Data/{Reports,Reports_Anp,Hilfe}
//   <prefix>/share/kvr/StartUp/KVR_LM_Data/{Reports,Hilfe}
// holding the report templates and help documents, and in the home folder
// the data folders KVR_KS_Data/ and KVR_LM_Data/ with Reports, Reports_Anp,
// Backup, Tmp, Hilfe (with the help documents) and the template database
// KVR_KS_INST.DB / KVR_LM_INST.DB. A data folder that already holds its club
// database gets no template database, so a user's data are never replaced.
// The help documents are those the build made next to this program
// (<build>/share/kvr/StartUp/<edition>/Hilfe).
//
// Usage: kvr_install --prefix <dir> --home <dir>

#include "data/Schema.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace install_detail {

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

void mkpath(const QString& path)
{
    if (!QDir().mkpath(path))
        throw AppError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(path));
}

// Copies every compiled-in file below :/startup/<sub> into target/<sub>,
// replacing older copies.
void copyTemplates(const QString& sub, const QString& target)
{
    mkpath(target + u'/' + sub);
    QDirIterator it(QStringLiteral(":/startup/") + sub, QDir::Files);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = target + u'/' + sub + u'/' + QFileInfo(src).fileName();
        QFile in(src);
        if (!in.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("Die Vorlage \"%1\" kann nicht gelesen werden.").arg(src));
        const QByteArray content = in.readAll();
        QFile existing(dst);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
            continue; // unchanged: keep its time, so the program does not copy it again
        existing.close();
        QFile out(dst);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(content) != content.size())
            throw AppError(QStringLiteral("Die Vorlage \"%1\" kann nicht geschrieben werden.").arg(dst));
    }
}

// Copies the help documents into a Hilfe folder, replacing those whose
// content changed; the build must have made them.
void copyHelp(const QString& from, const QString& to)
{
    const QFileInfoList documents = QDir(from).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    if (documents.isEmpty())
        throw AppError(QStringLiteral("Im Ordner \"%1\" liegen keine Hilfedokumente; sie entstehen beim Bauen des "
                                      "Programms.")
                           .arg(from));
    mkpath(to);
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return;
    for (const QFileInfo& document : documents) {
        QFile in(document.absoluteFilePath());
        if (!in.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("Das Hilfedokument \"%1\" kann nicht gelesen werden.").arg(in.fileName()));
        const QByteArray content = in.readAll();
        const QString dst = to + u'/' + document.fileName();
        QFile existing(dst);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
            continue;
        existing.close();
        QSaveFile out(dst);
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
            throw AppError(QStringLiteral("Das Hilfedokument \"%1\" kann nicht geschrieben werden.").arg(dst));
    }
}

void dataFolder(const QString& home, const QString& folder, const QString& db, const QString& instDb)
{
    const QString base = home + u'/' + folder;
    for (const char* sub : {"Reports", "Reports_Anp", "Backup", "Tmp", "Hilfe"})
        mkpath(base + u'/' + QString::fromLatin1(sub));
    if (QFileInfo::exists(base + u'/' + db) || QFileInfo::exists(base + u'/' + instDb))
        return;
    const QString tmp = base + u'/' + instDb + QStringLiteral(".tmp");
    QFile::remove(tmp);
    {
        Database d;
        d.open(tmp, Database::OpenMode::CreateIfMissing);
        Schema::create(d);
        d.close();
    }
    if (!QFile::rename(tmp, base + u'/' + instDb))
        throw AppError(QStringLiteral("Die Vorlagedatenbank \"%1\" kann nicht angelegt werden.").arg(instDb));
}

} // namespace install_detail

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString prefix;
    QString home;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--prefix"))
            prefix = args[i + 1];
        else if (args[i] == QLatin1String("--home"))
            home = args[i + 1];
    }
    if (prefix.isEmpty() || home.isEmpty()) {
        install_detail::err() << "Aufruf: kvr_install --prefix <Ordner> --home <Ordner>\n";
        return 2;
    }
    try {
        const QString startUp = QDir(prefix).absolutePath() + QStringLiteral("/share/kvr/StartUp");
        install_detail::copyTemplates(QStringLiteral("Reports"), startUp + QStringLiteral("/KVR_KS_Data"));
        install_detail::copyTemplates(QStringLiteral("Reports_Anp"), startUp + QStringLiteral("/KVR_KS_Data"));
        install_detail::copyTemplates(QStringLiteral("Reports"), startUp + QStringLiteral("/KVR_LM_Data"));
        const QString h = QDir(home).absolutePath();
        install_detail::dataFolder(h, QStringLiteral("KVR_KS_Data"), QStringLiteral("KVR_KS.DB"),
                                   QStringLiteral("KVR_KS_INST.DB"));
        install_detail::dataFolder(h, QStringLiteral("KVR_LM_Data"), QStringLiteral("KVR_LM.DB"),
                                   QStringLiteral("KVR_LM_INST.DB"));
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kvr/StartUp");
        for (const char* edition : {"/KVR_KS_Data", "/KVR_LM_Data"}) {
            install_detail::copyHelp(built + QLatin1String(edition) + QStringLiteral("/Hilfe"),
                                     startUp + QLatin1String(edition) + QStringLiteral("/Hilfe"));
            install_detail::copyHelp(startUp + QLatin1String(edition) + QStringLiteral("/Hilfe"),
                                     h + QLatin1String(edition) + QStringLiteral("/Hilfe"));
        }
    } catch (const AppError& e) {
        install_detail::err() << e.text() << '\n';
        return 1;
    }
    return 0;
}
