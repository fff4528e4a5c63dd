// The services of the operating system the views use directly: file dialogs, opening files and
// links with the system, reading a picked text file, file drops, the version and relaunch.
// Views take a ShellServices&; widget tests hand them a scripted fake.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace kh::app {

class Updater;
class NetworkUpdater;

struct FileFilter {
    QString name;
    QStringList extensions; // without dots
};

class ShellServices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ShellServices() override;

    // Open file: every chosen path (one unless `multiple`); empty when cancelled.
    virtual QStringList openFiles(const QList<FileFilter>& filters, bool multiple = false) = 0;
    // Choose folder: the folder, or nothing when cancelled.
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& defaultPath = {}) = 0;
    // Save file: the chosen path, or nothing when cancelled. The caller writes through a command.
    virtual std::optional<QString> saveFile(const QString& defaultName, const QList<FileFilter>& filters) = 0;

    // Opens a file with its default application; when that fails, tries the same text as a URL.
    bool openPath(const QString& path);
    // Opens a web, mail or phone link with the system; every other scheme is refused (false).
    bool openUrl(const QUrl& url);

    // The whole file as UTF-8 with invalid bytes replaced; nothing when it cannot be read.
    std::optional<QString> readTextFile(const QString& path) const;

    static QString version();
    virtual void relaunch() = 0;
    // Update check, download and install.
    virtual Updater& updater() = 0;

    // Called by the window as files are dragged over it and dropped.
    void reportDragEnter(const QStringList& paths) { Q_EMIT fileDragEntered(paths); }
    void reportDragOver(const QStringList& paths) { Q_EMIT fileDragOver(paths); }
    void reportDragLeave() { Q_EMIT fileDragLeft(); }
    void reportDrop(const QStringList& paths) { Q_EMIT filesDropped(paths); }

Q_SIGNALS:
    void fileDragEntered(const QStringList& paths);
    void fileDragOver(const QStringList& paths);
    void fileDragLeft();
    void filesDropped(const QStringList& paths);

protected:
    // The system's own openers, separate so a fake can record instead of launching programs.
    virtual bool launchPath(const QString& path) = 0;
    virtual bool launchUrl(const QUrl& url) = 0;
};

// Web, mail and phone links only: http, https, mailto and tel.
bool isAdmittedUrl(const QUrl& url);

// The native implementation.
class SystemShellServices final : public ShellServices {
    Q_OBJECT
public:
    explicit SystemShellServices(QWidget* dialogParent = nullptr);
    ~SystemShellServices() override;

    QStringList openFiles(const QList<FileFilter>& filters, bool multiple) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& defaultPath) override;
    std::optional<QString> saveFile(const QString& defaultName, const QList<FileFilter>& filters) override;
    void relaunch() override;
    Updater& updater() override;

    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }

protected:
    bool launchPath(const QString& path) override;
    bool launchUrl(const QUrl& url) override;

private:
    QWidget* dialogParent_;
    std::unique_ptr<NetworkUpdater> updater_;
};

// "Image (*.png *.jpg *.jpeg);;PDF (*.pdf)" for QFileDialog.
QString dialogFilterText(const QList<FileFilter>& filters);

} // namespace kh::app
