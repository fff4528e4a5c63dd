// The panel beside the chart for the selected card: photo, names, chips, the half or full sibling
// question, actions, the user's profile summary, family side, details, immediate family with
// partner details and custom labels, research, gallery photos and documents. It reads the store
// and asks for every change through its signals; the family view carries them out.
#pragma once

#include "core/family/relation_labels.h"

#include "core/util/json.h"

#include <QFrame>
#include <QHash>
#include <QImage>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kh::app {

class Badge;
class PanelHeader;
class PanelTitleBar;
struct FamilyRowData;
class ViewContext;

struct PanelInput {
    QString personId;
    bool bevelled = false;
    family::LabelSettings labels;
    std::string kinship; // the person's kinship label, "" when none
};

class PersonPanel : public QFrame {
    Q_OBJECT
public:
    using Json = kh::Json;
    static constexpr int kWidth = 348;

    PersonPanel(ViewContext& context, QWidget* parent);

    void showPerson(const PanelInput& input);
    // Reads the store again (after a change), keeping what is open.
    void refresh();
    QString personId() const { return input_.personId; }
    bool isUser() const;
    bool isBevelled() const { return input_.bevelled; }
    // Places the panel along the right edge of `area`.
    void placeIn(const QRect& area);

    // What tests and the keyboard reach.
    Badge* badge() const { return badge_; }
    QString badgeText() const;
    QWidget* content() const { return content_; }
    QScrollArea* scrollArea() const { return scroll_; }
    PanelHeader* header() const { return header_; }
    PanelTitleBar* titleBar() const { return titleBar_; }
    // The first child with this object name (buttons, sections, boxes of the panel).
    template <typename T> T* part(const QString& name) const { return content_->findChild<T*>(name); }

Q_SIGNALS:
    void closeRequested();
    void editRequested(const QString& personId);
    void addRequested(const QString& personId);
    // `preset`: -1 no preset, 0 partner, 1 spouse.
    void linkRequested(const QString& personId, int preset);
    void removeRequested(const QString& personId);
    void editPhotoRequested(const QString& personId);
    void groupChosen(const QString& personId, const QString& group);
    void partnerTypeChosen(const QString& linkId, bool married);
    void partnerDatesSaved(const QString& linkId, const QString& marriageDate, const QString& divorceDate);
    void labelSaved(const QString& personId, const QString& label);
    void siblingAnswered(const QString& personId, bool half);
    void researchRequested(const QString& personId);
    void personChosen(const QString& personId);
    void galleryPhotoRequested(const QString& personId);
    void documentRequested(const QString& personId);
    void photoEdited(const QString& documentId, const kh::Json& patch);
    void photoRemoved(const QString& documentId);
    void photoEnlarged(const QString& documentId);
    void galleryRequested(const QString& personId);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild(bool keepScroll = true);
    void build(bool keepScroll);
    void clearContent();
    QLabel* section(const QString& title, QVBoxLayout* into);
    void addNames(const Json& person, QVBoxLayout* into);
    void addChips(const Json& person, QVBoxLayout* into);
    void addSiblingQuestion(const Json& person, QVBoxLayout* into);
    void addActions(QVBoxLayout* into);
    void addYourProfile(QVBoxLayout* into);
    void addFamilySide(const Json& person, QVBoxLayout* into);
    void addDetails(const Json& person, QVBoxLayout* into);
    void addImmediateFamily(const Json& person, const Json& people, QVBoxLayout* into);
    QWidget* familyRow(const FamilyRowData& row);
    QWidget* datesEditor(const QString& linkId, bool spouse, const QString& marriage, const QString& divorce);
    void addResearch(QVBoxLayout* into);
    void addGallery(const Json& person, QVBoxLayout* into);
    QWidget* photoCard(const Json& document);
    void addDocuments(QVBoxLayout* into);
    // A picture of the library, read once and kept; `show` gets it now or when it arrives.
    void withImage(const QString& path, QWidget* owner, std::function<void(const QImage&)> show);

    ViewContext& context_;
    PanelInput input_;
    Json person_; // the person as a record (the self person for the user)
    bool detailsOpen_ = false;
    QString labelEditing_; // the relative whose label is being renamed
    QString datesOpen_;    // the partner link whose dates editor is open
    QHash<QString, QImage> images_;
    bool rebuilding_ = false;
    bool rebuildAgain_ = false;

    PanelTitleBar* titleBar_;
    QScrollArea* scroll_;
    QWidget* content_ = nullptr;
    PanelHeader* header_ = nullptr;
    Badge* badge_ = nullptr;
};

// The coloured band with the photo frame, the close button and the badge beside the photo.
class PanelHeader : public QWidget {
    Q_OBJECT
public:
    PanelHeader(const QString& band, int bandHeight, const QColor& accent, bool closeButton,
                QWidget* parent = nullptr);
    void setPhoto(const QImage& image);
    void setInitials(const QString& initials);
    // The badge beside the photo, shortened with an ellipsis when it does not fit.
    void setBadgeText(const QString& text);
    QString badgeText() const { return badgeText_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* editPhotoButton() const { return editPhoto_; }
    Badge* badge() const { return badge_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString band_;
    int bandHeight_;
    QColor accent_;
    QImage photo_;
    QString initials_;
    QString badgeText_;
    QPushButton* close_ = nullptr;
    QPushButton* editPhoto_;
    Badge* badge_;
};

// The bevelled design's title bar: the name in white on a blue gradient and a bevelled close button.
class PanelTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit PanelTitleBar(QWidget* parent = nullptr);
    void setTitle(const QString& title, const QString& gradient, const QColor& text);
    QPushButton* closeButton() const { return close_; }
    QString title() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString title_, gradient_;
    QColor text_;
    QPushButton* close_;
};

} // namespace kh::app
