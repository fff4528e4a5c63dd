// Replacing the application's own folder with a verified release package (a .tar.gz of the
// relocatable folder): unpack beside it, check the new program answers with the expected version,
// swap the two folders by renaming, and keep the old one until the new one has started.
#pragma once

#include "core/util/result.h"

#include <QString>

namespace kh::app {

struct InstallLocation {
    enum class Kind {
        Bundle, // a folder of its own (named Kinhaven…): the updater may replace it
        System, // installed by the system's package manager under /usr: not ours to replace
        Other   // anywhere else (a build folder, a shared prefix): never replaced
    };
    QString root; // the folder holding bin/kinhaven
    Kind kind;
};

// Where this program runs from: the folder above bin/ (the program's own folder otherwise).
InstallLocation locateInstall(const QString& programDir);

// Unpacks `archive` beside `root`, swaps it in and answers the new program's path. On any failure
// the old folder stays where it was and nothing unpacked is left behind.
Result<QString> installPackage(const QString& archive, const QString& root, const QString& expectedVersion);

// The folder the last update moved aside ("<root>.previous"); removed once the new one runs.
QString previousInstallOf(const QString& root);
void removePreviousInstall(const QString& root);

} // namespace kh::app
