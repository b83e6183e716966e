/*
 * Works the directory out afresh on each call; a relative KEMTO_HOME is resolved against the
 * current working directory.
 */
#include "platform/settings/programdir.h"

#include <QCoreApplication>
#include <QDir>

namespace kemto::settings {

QString programDirectory()
{
    const QString home = qEnvironmentVariable("KEMTO_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

} // namespace kemto::settings
