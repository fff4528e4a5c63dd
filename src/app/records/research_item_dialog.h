// The item view of a research item: its chips, description, other-language names, the tree person
// it is about, gallery photos, contacts, links, kind fields, attachments, notes, tags and linked
// items. It follows the store while it is open.
#pragma once

#include "app/ui/modal_dialog.h"

#include "core/util/json.h"

class QVBoxLayout;

namespace kh::app {

class ViewContext;

class ResearchItemDialog : public ModalDialog {
    Q_OBJECT
public:
    using Json = kh::Json;
    ResearchItemDialog(QWidget* host, ViewContext& context, const QString& itemId);

    QString itemId() const { return itemId_; }
    QWidget* content() const { return content_; }

    void linkPhoto(const QString& documentId);
    void unlinkPhoto(const QString& documentId);
    void addToGallery(const QString& attachmentId);
    void openLinkPicker();
    // The person card's "Add photo": pick an image, copy it into the library, then ask whether it
    // also goes to My Gallery; either answer keeps it as a photo of the person.
    void addPersonPhoto(const QString& personId, const QString& name);

Q_SIGNALS:
    void editRequested(const QString& itemId);
    void openItemRequested(const QString& itemId);
    // "Add a contact": the editor opens on this new item.
    void newItemRequested(const Json& draft);

private:
    void rebuild();
    const Json* item() const;
    QVBoxLayout* section(const QString& title);
    void addPersonCard(const Json& person);

    ViewContext& context_;
    QString itemId_;
    QWidget* content_;
    QVBoxLayout* rows_;
    bool addingPhoto_ = false;
    QString photoError_;
};

} // namespace kh::app
