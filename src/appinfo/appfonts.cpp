#include "appfonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

namespace appfonts {

bool registerTahoma()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QString family = QStringLiteral("Tahoma");
    if (QFontDatabase::hasFamily(family))
        return true;
    for (const char *file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
        const QString path = QString::fromLatin1(file);
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
    return QFontDatabase::hasFamily(family);
}

} // namespace appfonts
