/*
 * Replaces an installed application folder with a release archive. tar unpacks the archive into a
 * temporary folder beside the install root, and unpackedApp finds the application inside it. The
 * new program is then run with --version, and two renames swap it in, moving the old folder to
 * "<root>.previous". locateInstall decides from the program's folder whether that root may be
 * replaced at all.
 */
#include "app/context/package_installer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace kh::app {

namespace {

const char* const kProgram = "bin/kinhaven";

// The unpacked application folder: the archive's single top folder, or the archive's root.
QString unpackedApp(const QString& staging) {
    // A flat archive holds bin/kinhaven at the staging root. Otherwise exactly one top directory
    // must hold it, counting hidden ones and ignoring files; if neither does, the answer is empty.
    if (QFileInfo(staging + u'/' + QLatin1String(kProgram)).isExecutable())
        return staging;
    const QStringList entries = QDir(staging).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    if (entries.size() == 1) {
        const QString inner = staging + u'/' + entries.first();
        if (QFileInfo(inner + u'/' + QLatin1String(kProgram)).isExecutable())
            return inner;
    }
    return {};
}

} // namespace

InstallLocation locateInstall(const QString& programDir) {
    const QFileInfo program(QDir::cleanPath(programDir));
    // Example: "/opt/Kinhaven/bin" gives root "/opt/Kinhaven" (Bundle), "/usr/bin" gives "/usr"
    // (System), and "/usr/local/bin" gives "/usr/local" (Other).
    const QString root = program.fileName() == u"bin" ? program.path() : program.filePath();
    if (root == u"/usr")
        return {root, InstallLocation::Kind::System};
    if (root.startsWith(QStringLiteral("/usr/")))
        return {root, InstallLocation::Kind::Other};
    // Only a folder that is the application's own is ever swapped; never a shared prefix.
    if (QFileInfo(root).fileName().startsWith(QStringLiteral("Kinhaven"), Qt::CaseInsensitive))
        return {root, InstallLocation::Kind::Bundle};
    return {root, InstallLocation::Kind::Other};
}

QString previousInstallOf(const QString& root) {
    return root + QStringLiteral(".previous");
}

void removePreviousInstall(const QString& root) {
    const QString previous = previousInstallOf(root);
    if (QFileInfo::exists(previous))
        QDir(previous).removeRecursively();
}

Result<QString> installPackage(const QString& archive, const QString& root, const QString& expectedVersion) {
    const QFileInfo rootInfo(root);
    const QString parent = rootInfo.absolutePath();
    // Staging sits in the root's parent so the swap below is two renames in one folder; the
    // temporary folder is removed when staging goes out of scope.
    QTemporaryDir staging(parent + QStringLiteral("/.kinhaven-update-XXXXXX"));
    if (!staging.isValid())
        return fail(QStringLiteral("The update could not be unpacked beside %1: the folder can't be written.")
                        .arg(QDir::toNativeSeparators(root))
                        .toStdString());
    QProcess tar;
    // --no-same-owner makes the extracting user own the files instead of the owners recorded in
    // the archive; tar gets up to 300000 ms, five minutes.
    tar.start(QStringLiteral("tar"), {QStringLiteral("-xzf"), archive, QStringLiteral("-C"), staging.path(),
                                      QStringLiteral("--no-same-owner")});
    if (!tar.waitForFinished(300000) || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0)
        return fail("The update package could not be unpacked.");
    const QString fresh = unpackedApp(staging.path());
    if (fresh.isEmpty())
        return fail("The update package does not hold the application.");

    // The new program must start and name the version the release promised.
    QProcess probe;
    probe.start(fresh + u'/' + QLatin1String(kProgram), {QStringLiteral("--version")});
    // The probe must exit with 0 within 30 s and print exactly "Kinhaven " plus the version after
    // trimming, e.g. "Kinhaven 2.0" for "2.0".
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0 ||
        QString::fromUtf8(probe.readAllStandardOutput()).trimmed() !=
            QStringLiteral("Kinhaven ") + expectedVersion)
        return fail("The updated application did not start as expected: it was not installed.");

    const QString previous = previousInstallOf(root);
    // An older "<root>.previous" is cleared first, since the current folder is renamed onto that
    // name.
    removePreviousInstall(root);
    QDir fs;
    if (!fs.rename(root, previous))
        return fail(QStringLiteral("The application folder %1 can't be replaced.")
                        .arg(QDir::toNativeSeparators(root))
                        .toStdString());
    if (!fs.rename(fresh, root)) {
        // The old folder is moved back so the program's path stays in place.
        fs.rename(previous, root);
        return fail("The update could not be moved into place; the current version was kept.");
    }
    return QString(root + u'/' + QLatin1String(kProgram));
}

} // namespace kh::app
