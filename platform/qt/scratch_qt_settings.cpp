#include "platform/qt/scratch_qt_settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace platform {

namespace {

// The user settings folder in force for format: Qt has no getter, but the
// file name of an organisation's settings is that folder's.
QString userPath(QSettings::Format format) {
    return QFileInfo(QSettings(format, QSettings::UserScope, QStringLiteral("QtProject")).fileName())
        .absolutePath();
}

}  // namespace

ScratchQtSettings::ScratchQtSettings()
    : previousNative_(userPath(QSettings::NativeFormat)),
      previousIni_(userPath(QSettings::IniFormat)) {
    if (!scratch_.isValid()) return;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch_.path());
}

ScratchQtSettings::~ScratchQtSettings() {
    if (!scratch_.isValid()) return;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousNative_);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, previousIni_);
}

NoNativeDialogs::NoNativeDialogs()
    : before_(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs)) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
}

NoNativeDialogs::~NoNativeDialogs() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, before_);
}

}  // namespace platform
