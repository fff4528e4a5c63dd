// Joins the person panel, the person editor and the linking dialogs to the family view: opens
// them from the view's entry points and carries out what they ask through the store.
#pragma once

#include "core/util/json.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace kh::app {

class FamilyView;
class LinkDialog;
class PersonEditor;
class PersonPanel;

class PersonController : public QObject {
    Q_OBJECT
public:
    using Json = kh::Json;
    explicit PersonController(FamilyView& view);

    PersonPanel* panel() const { return panel_; }
    // The dialog opened last by each entry point, while it is open.
    PersonEditor* editor() const;
    LinkDialog* linkDialog() const;

    // Shows the panel for the view's selected person, or hides it when nobody is selected.
    void followSelection();
    // The document changed: the panel reads it again.
    void refresh();

    // ---- Entry points (also reached from the panel)
    void openAddPerson(const QString& group);
    void openEditPerson(const QString& personId);
    void openLink(const QString& personId, int preset); // -1 none, 0 partner, 1 spouse
    void openDropLink(const QString& draggedId, const QString& targetId);
    void askRemove(const QString& personId);

    // ---- Store actions
    void savePerson(const QString& personId, const Json& original, const Json& edited);
    QString addPerson(const Json& draft);
    void addLink(const Json& link);
    void changeGroup(const QString& personId, const QString& group);
    void setPartnerMarried(const QString& linkId, bool married);
    void setPartnerDates(const QString& linkId, const QString& marriage, const QString& divorce);
    void setCustomLabel(const QString& personId, const QString& label);
    void setHalfSibling(const QString& personId, bool half);
    void openResearch(const QString& personId);
    void editPhoto(const QString& personId);
    void addGalleryPhoto(const QString& personId);
    void addDocument(const QString& personId);
    void viewLarger(const QString& documentId);

    // The people as the dialogs list them: the self person first, then everyone.
    Json peopleWithSelf() const;

private:
    void showPanel(const QString& personId);
    void placePanel();
    bool eventFilter(QObject* watched, QEvent* event) override;
    const Json* person(const QString& personId, Json& self) const;

    FamilyView& view_;
    QWidget* area_; // the view's chart area, which holds the panel
    PersonPanel* panel_;
    QPointer<PersonEditor> editor_;
    QPointer<LinkDialog> link_;
};

} // namespace kh::app
