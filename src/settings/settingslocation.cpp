#include "settingslocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settingslocation {

bool IsInstalledProgramFolder(const QString &dir)
{
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    const QString path = canonical.isEmpty() ? QDir::cleanPath(QFileInfo(dir).absoluteFilePath()) : canonical;
    for (const char *store : {"/opt/", "/snap/", "/app/", "/nix/store/", "/gnu/store/"})
        if (path.startsWith(QLatin1String(store)))
            return true;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name != u"bin" && name != u"sbin" && name != u"games")
        return false;
    const QString prefix = info.absolutePath();
    return prefix == u"/" || prefix == u"/usr" || prefix == u"/usr/local";
}

bool OthersMayWrite(const QString &dir)
{
    struct stat st{};
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0)
        return false;
    if (st.st_uid != ::geteuid())
        return true; // its owner may
    if (st.st_mode & S_IWOTH)
        return true;
    if (st.st_mode & S_IWGRP) {
        // The user's private group (their primary group, with no other
        // members listed) is the user alone.
        if (st.st_gid != ::getegid())
            return true;
        const group *g = ::getgrgid(st.st_gid);
        return !g || (g->gr_mem && g->gr_mem[0]);
    }
    return false;
}

} // namespace settingslocation

SettingsPaths ResolveSettingsPaths(const QString &executableDir, const QString &executableName,
                                   const QString &userConfigDir)
{
    using namespace settingslocation;
    const QString fileName = QFileInfo(executableName).completeBaseName() + QStringLiteral(".ini");
    const QString besideExecutable = QDir(executableDir).filePath(fileName);

    const QFileInfo folder(executableDir);
    const QFileInfo file(besideExecutable);
    const bool installed = IsInstalledProgramFolder(executableDir);
    const bool shared = OthersMayWrite(executableDir);
    const bool writableBeside = folder.isDir() && folder.isWritable()
                                && (!file.exists() || (file.isFile() && file.isWritable()));
    if ((writableBeside && !installed && !shared) || userConfigDir.isEmpty())
        return {besideExecutable, besideExecutable};

    const QString userFile = QDir(userConfigDir).filePath(fileName);
    // A file that other users could have planted is not read either.
    const QString fallback = shared ? userFile : besideExecutable;
    return {userFile, QFileInfo::exists(userFile) ? userFile : fallback};
}

SettingsPaths DefaultSettingsPaths()
{
    return ResolveSettingsPaths(QCoreApplication::applicationDirPath(),
                                QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}
