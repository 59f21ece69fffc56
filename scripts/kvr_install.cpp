// Lays out an installation as the program's installer does:
//   <prefix>/share/kvr/StartUp/KVR_KS_Data/{Reports,Reports_Anp}
//   <prefix>/share/kvr/StartUp/KVR_LM_Data/Reports
// holding the report templates, and in the home folder the data folders
//   KVR_KS_Data/ and KVR_LM_Data/ with Reports, Reports_Anp, Backup, Tmp, Hilfe
// and the template database KVR_KS_INST.DB / KVR_LM_INST.DB. A data folder
// that already holds its club database gets no template database, so a
// user's data are never replaced.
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
    } catch (const AppError& e) {
        install_detail::err() << e.text() << '\n';
        return 1;
    }
    return 0;
}
