// The family tree screen: the welcome card until a tree is started, then the chart in its frame
// with side tabs, generations, display and design menus, full screen and add mode; the header's
// import, export and add-person entry points and the import notice with "Undo import".
#pragma once

#include "app/tree/chart_canvas.h"
#include "app/ui/view_page.h"
#include "core/family/chart.h"
#include "core/family/relation_labels.h"

#include <QPointer>
#include <QSet>
#include <QStringList>

class QLabel;
class QPushButton;

namespace kh::app {

class ChartArea;
class DesignMenu;
class DisplayMenu;
class GedcomImport;
class GenerationsMenu;
class NoticeBar;
class PersonController;
class TreeWelcome;

class FamilyView : public ViewPage {
    Q_OBJECT
public:
    explicit FamilyView(ViewContext& context);
    ~FamilyView() override;

    // ---- What is on show
    bool showsWelcome() const;
    TreeWelcome* welcome() const { return welcome_; }
    ChartArea* chartArea() const { return area_; }
    ChartCanvas* canvas() const;
    // The person cards of the chart last built (its lines and junctions live in the canvas).
    const family::Chart& chart() const { return chart_; }
    int chartBuilds() const { return chartBuilds_; }
    double lastChartBuildMs() const { return lastChartBuildMs_; }
    QStringList enabledSides() const;
    QString shownSide() const { return shownSide_; }
    QString selectedPerson() const { return selected_; }
    QString addModeAnchor() const { return addAnchor_; }
    bool isFullScreen() const { return fullScreen_; }
    int maxGenerations() const { return maxGenerations_; }
    bool showCousins() const { return showCousins_; }
    bool dragToLink() const { return dragToLink_; }
    const family::LabelSettings& labelSettings() const { return labels_; }
    const QSet<QString>& collapsedBranches() const { return collapsed_; }
    NoticeBar* noticeBar() const { return notice_; }
    QPushButton* undoImportButton() const { return undoImport_; }
    QPushButton* addPersonButton() const { return addPerson_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* wallPrintButton() const { return wallPrint_; }
    GenerationsMenu* generationsMenu() const { return generationsMenu_; }
    DisplayMenu* displayMenu() const { return displayMenu_; }
    DesignMenu* designMenu() const { return designMenu_; }
    GedcomImport* gedcomImport() const { return gedcom_; }
    // The person panel, editor and linking dialogs.
    PersonController* personController() const { return person_; }

    // ---- What the user can do (also the entry points of the person panel)
    void setShownSide(const QString& side);
    void setMaxGenerations(int maxGenerations); // 1 to 5, 5 meaning all
    void setShowCousins(bool on);
    void setDragToLink(bool on);
    void setLabelSettings(const family::LabelSettings& labels);
    void selectPerson(const QString& personId); // "" clears
    // Shows the add-relative cards around `personId` (the person panel's "Add").
    void enterAddMode(const QString& personId);
    void leaveAddMode();
    void toggleBranch(const QString& personId);
    // Creates the relative of a ghost card through the store and selects the new person.
    void addRelative(const QString& anchorId, const QString& kind);
    void setFullScreen(bool on);
    void showNotice(const QString& text);
    void dismissNotice();

Q_SIGNALS:
    // Entry points for the person panel and editors. When nothing listens, the view says plainly
    // that the piece is still to come.
    void personPanelRequested(const QString& personId); // a card was selected or activated
    void personEditRequested(const QString& personId);  // double-click on a relative's card
    void profileEditRequested();                        // double-click on the user's card
    void addPersonRequested(const QString& group);      // "Add person"
    void dropLinkRequested(const QString& draggedId, const QString& targetId); // card dropped on a card
    void exportRequested(const QStringList& sides, const QString& side);
    void wallPrintRequested(const QStringList& sides, const QString& side, const QString& displayName);

protected:
    void refresh(const model::StoreChange& change) override;
    void restyle() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildChartArea();
    void connectCanvas();
    void startTree(const QStringList& sides);
    // Chooses welcome card or chart; rebuilds the chart when `rebuild`.
    void showCurrent(bool rebuild);
    void rebuildChart();
    // The ghost cards of add mode around their card, or none.
    void pushGhosts();
    ChartLook look() const;
    void applyLook();
    void updateControls();
    void updateHint();
    void sizeChartArea();
    void escape();
    void resetViewState();
    void comingSoon(const QString& title, const QString& text);
    bool readsSettingsChange();

    family::Chart chart_;
    int chartBuilds_ = 0;
    double lastChartBuildMs_ = 0;
    QString shownSide_;
    QString selected_;
    QString addAnchor_;
    int maxGenerations_ = 5;
    bool showCousins_ = true;
    bool dragToLink_ = true;
    family::LabelSettings labels_;
    bool labelsChanged_ = false;
    QSet<QString> collapsed_;
    bool fullScreen_ = false;
    bool windowWasFullScreen_ = false;
    bool centreOnShow_ = true;
    // The settings the chart depends on, as last shown.
    QString shownSettings_;
    QString shownDesign_;

    QPushButton* import_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* wallPrint_ = nullptr;
    QPushButton* addPerson_ = nullptr;
    NoticeBar* notice_ = nullptr;
    QPushButton* undoImport_ = nullptr;
    QLabel* privateNote_ = nullptr;
    TreeWelcome* welcome_ = nullptr;
    ChartArea* area_ = nullptr;
    GenerationsMenu* generationsMenu_ = nullptr;
    DisplayMenu* displayMenu_ = nullptr;
    DesignMenu* designMenu_ = nullptr;
    GedcomImport* gedcom_ = nullptr;
    QPointer<QWidget> fullScreenHost_;
    PersonController* person_ = nullptr;
};

} // namespace kh::app
