#include "settingslocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The folders the system's package manager owns: a program installed there
// keeps its settings in the user's folder even when it runs as root and could
// write beside itself, so that no file outside the package is left behind.
bool isSystemProgramFolder(const QString &dir)
{
    const QString path = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    for (const QString root : {QStringLiteral("/usr"), QStringLiteral("/bin"), QStringLiteral("/sbin"),
                               QStringLiteral("/opt")}) {
        if (path == root || path.startsWith(root + u'/'))
            return true;
    }
    return false;
}

} // namespace

SettingsPaths ResolveSettingsPaths(const QString &executableDir, const QString &executableName,
                                   const QString &userConfigDir)
{
    const QString fileName = QFileInfo(executableName).completeBaseName() + QStringLiteral(".ini");
    const QString besideExecutable = QDir(executableDir).filePath(fileName);

    const QFileInfo folder(executableDir);
    const QFileInfo file(besideExecutable);
    const bool writableBeside = !isSystemProgramFolder(executableDir) && folder.isDir() && folder.isWritable()
                                && (!file.exists() || (file.isFile() && file.isWritable()));
    if (writableBeside || userConfigDir.isEmpty())
        return {besideExecutable, besideExecutable};

    const QString userFile = QDir(userConfigDir).filePath(fileName);
    return {userFile, QFileInfo::exists(userFile) ? userFile : besideExecutable};
}

SettingsPaths DefaultSettingsPaths()
{
    return ResolveSettingsPaths(QCoreApplication::applicationDirPath(),
                                QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}
