// The first-run wizard: welcome (or import a library from another computer), a few profile
// details, the storage choice, the privacy lock, and "Open my library", which creates the library
// when there is none and writes the profile and settings.
#pragma once

#include "core/util/json.h"

#include <QHash>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kh::app {

class Avatar;
class ClickableCard;
class DayMonthYearPicker;
class PageStack;
class Select;
class ToggleRow;
class ViewContext;

class OnboardingScreen : public QWidget {
    Q_OBJECT
public:
    using Json = kh::Json;
    static constexpr int kSteps = 5;

    explicit OnboardingScreen(ViewContext& context, QWidget* parent = nullptr);

    int step() const { return step_; }
    void goTo(int step);
    QPushButton* nextButton() const { return next_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* photoButton() const { return photoButton_; }
    QLineEdit* field(const char* key) const { return fields_.value(QString::fromLatin1(key)); }
    DayMonthYearPicker* birthDatePicker() const { return birthDate_; }
    QLineEdit* libraryNameEdit() const { return libraryName_; }
    QWidget* libraryNameField() const { return libraryNameField_; }
    ClickableCard* storageCard(const QString& mode) const;
    QList<ToggleRow*> privacyRows() const { return privacyRows_; }
    QString importError() const;
    bool authAvailable() const { return authAvailable_; }
    const Json& privacy() const { return privacy_; }
    const Json& photo() const { return photo_; }

    // Trimmed first name + " Kinhaven Profile", or "My Kinhaven Profile".
    QString defaultLibraryName() const;
    // The name "Open my library" creates the library under: the typed name, else the default.
    QString libraryNameForCreation() const;

private:
    QWidget* stepHeader(const QString& eyebrow, const QString& title, const QString& subtitle);
    QWidget* welcomeStep();
    QWidget* profileStep();
    QWidget* storageStep();
    QWidget* privacyStep();
    QWidget* readyStep();
    QLineEdit* addField(const char* key, const QString& placeholder = QString());
    void refreshStep();
    void refreshStorage();
    void refreshPrivacy();
    void refreshAvatar();
    void setPrivacy(const char* key, const Json& value);
    void choosePhoto();
    void importLibrary();
    void finish();
    void writeProfileAndSettings();

    ViewContext& context_;
    int step_ = 0;
    QList<QFrame*> bars_;
    PageStack* steps_;
    QPushButton* back_;
    QPushButton* next_;
    // Welcome
    QPushButton* import_;
    QLabel* importError_;
    bool importing_ = false;
    // Profile
    QHash<QString, QLineEdit*> fields_;
    DayMonthYearPicker* birthDate_;
    Avatar* avatar_;
    QPushButton* photoButton_;
    QPushButton* birthLink_;
    QWidget* birthSection_;
    Json photo_;
    // Storage
    QString storage_ = QStringLiteral("managed");
    ClickableCard* managedCard_;
    ClickableCard* linkedCard_;
    QWidget* libraryNameField_;
    QLineEdit* libraryName_;
    // Privacy
    Json privacy_;
    bool authAvailable_ = false;
    QWidget* privacyRowsBox_;
    QWidget* privacyUnavailable_;
    QList<ToggleRow*> privacyRows_;
    Select* timeout_;
    // Finishing
    bool creating_ = false;
};

} // namespace kh::app
