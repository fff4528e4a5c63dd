/*
 * The base class filters paths and links before handing them to the protected launchers.
 * SystemShellServices answers with Qt file dialogs and QDesktopServices, and owns the network
 * updater that decides which program relaunch starts.
 */
#include "app/context/shell_services.h"

#include "app/context/network_updater.h"

#include "core/util/utf8.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>

namespace kh::app {

ShellServices::~ShellServices() = default;

bool isAdmittedUrl(const QUrl& url) {
    if (!url.isValid())
        return false;
    // The scheme is compared lowercased, so "HTTPS:" links pass; "file:" and every other scheme
    // are refused.
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto" || scheme == u"tel";
}

bool ShellServices::openPath(const QString& path) {
    if (path.isEmpty())
        return false;
    // launchPath opens only a path that exists; any other text falls to openUrl and so to the same
    // scheme filter.
    if (launchPath(path))
        return true;
    return openUrl(QUrl(path));
}

bool ShellServices::openUrl(const QUrl& url) {
    if (!isAdmittedUrl(url))
        return false;
    return launchUrl(url);
}

std::optional<QString> ShellServices::readTextFile(const QString& path) const {
    // encodeName gives the name in the local 8-bit file system encoding the byte-oriented reader
    // takes.
    auto text = util::readTextFileLossy(QFile::encodeName(path).toStdString());
    if (!text)
        return std::nullopt;
    return QString::fromStdString(*text);
}

QString ShellServices::version() {
    return QStringLiteral(KH_VERSION);
}

QString dialogFilterText(const QList<FileFilter>& filters) {
    QStringList parts;
    for (const auto& filter : filters) {
        QStringList patterns;
        for (const auto& ext : filter.extensions)
            patterns << QStringLiteral("*.") + ext;
        // Example: {"Image", ["png", "jpg"]} gives "Image (*.png *.jpg)"; filters are joined by
        // ";;", and an empty list gives an empty string.
        parts << QStringLiteral("%1 (%2)").arg(filter.name, patterns.join(u' '));
    }
    return parts.join(QStringLiteral(";;"));
}

// The base QObject has no parent; updater_ owns the updater built from this program's
// configuration.
SystemShellServices::SystemShellServices(QWidget* dialogParent)
    : ShellServices(nullptr)
    , dialogParent_(dialogParent)
    , updater_(std::make_unique<NetworkUpdater>(UpdaterConfig::forThisProgram())) {}

SystemShellServices::~SystemShellServices() = default;

Updater& SystemShellServices::updater() {
    return *updater_;
}

QStringList SystemShellServices::openFiles(const QList<FileFilter>& filters, bool multiple) {
    const QString filter = dialogFilterText(filters);
    if (multiple)
        return QFileDialog::getOpenFileNames(dialogParent_, QString(), QString(), filter);
    const QString path = QFileDialog::getOpenFileName(dialogParent_, QString(), QString(), filter);
    // A cancelled single-file dialog answers an empty string, turned into an empty list.
    return path.isEmpty() ? QStringList{} : QStringList{path};
}

std::optional<QString> SystemShellServices::chooseFolder(const QString& title, const QString& defaultPath) {
    const QString dir = QFileDialog::getExistingDirectory(dialogParent_, title, defaultPath);
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

std::optional<QString> SystemShellServices::saveFile(const QString& defaultName,
                                                     const QList<FileFilter>& filters) {
    QString start = defaultName;
    // A bare name such as "tree.ged" starts the dialog in the home folder.
    if (QFileInfo(defaultName).isRelative())
        start = QDir::home().filePath(defaultName);
    const QString path =
        QFileDialog::getSaveFileName(dialogParent_, QString(), start, dialogFilterText(filters));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void SystemShellServices::relaunch() {
    // arguments() begins with the program itself, dropped so only the user's arguments are passed
    // on.
    const QStringList args = QCoreApplication::arguments().mid(1);
    // After an update the program to start is the new one, in the folder the old one has left.
    QString program = updater_->installedProgram();
    if (program.isEmpty())
        program = QCoreApplication::applicationFilePath();
    // This process quits only once the new one has started; if starting fails, it keeps running.
    if (QProcess::startDetached(program, args))
        QCoreApplication::quit();
}

bool SystemShellServices::launchPath(const QString& path) {
    if (!QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool SystemShellServices::launchUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace kh::app
