/*
 * Maps each route id to the code that builds its page, using a table created on the first call. A
 * route found in the table gets its own view class. The family view also has its profile edit,
 * picture export and wall print requests connected to the matching editor and dialogs. Any other
 * id gets a plain ViewPage titled from the route table, or titled with the raw id when the route
 * is unknown. Each call builds a new page.
 */
#include "app/frame/view_table.h"

#include "app/frame/routes.h"
#include "app/home/about_myself_view.h"
#include "app/home/about_view.h"
#include "app/home/dashboard_view.h"
#include "app/home/profile_editor.h"
#include "app/records/documents_view.h"
#include "app/records/gallery_view.h"
#include "app/records/locations_view.h"
#include "app/records/notes_view.h"
#include "app/records/research_view.h"
#include "app/records/timeline_view.h"
#include "app/settings/settings_view.h"
#include "app/tree/exports/picture_export_dialog.h"
#include "app/tree/exports/wall_print_wizard.h"
#include "app/tree/family_view.h"

#include <functional>

namespace kh::app {

ViewPage* makeView(const QString& route, ViewContext& context) {
    using Maker = std::function<ViewPage*(ViewContext&)>;
    // This function-local static is built on first use and shared by every later call. The makers
    // hold no state of their own; they use only the context passed in.
    static const QHash<QString, Maker> views = {
        {QStringLiteral("dashboard"),
         [](ViewContext& c) {
             return new DashboardView(c);
         }},
        {QStringLiteral("self"),
         [](ViewContext& c) {
             return new AboutMyselfView(c);
         }},
        {QStringLiteral("timeline"),
         [](ViewContext& c) {
             return new TimelineView(c);
         }},
        {QStringLiteral("documents"),
         [](ViewContext& c) {
             return new DocumentsView(c);
         }},
        {QStringLiteral("gallery"),
         [](ViewContext& c) {
             return new GalleryView(c);
         }},
        {QStringLiteral("locations"),
         [](ViewContext& c) {
             return new LocationsView(c);
         }},
        {QStringLiteral("notes"),
         [](ViewContext& c) {
             return new NotesView(c);
         }},
        {QStringLiteral("information"),
         [](ViewContext& c) {
             return new ResearchView(c);
         }},
        {QStringLiteral("family"),
         [](ViewContext& c) {
             // Every connection here uses the view as its context, so each one ends when the view
             // is destroyed. The lambdas hold c by reference, so the context must outlive the
             // view.
             auto* view = new FamilyView(c);
             // Double-clicking the user's own card edits their profile.
             QObject::connect(view, &FamilyView::profileEditRequested, view,
                              [view, &c] { ProfileEditor::open(view->window(), c.store()); });
             // The header's "Export" and "Export a Wall Print".
             QObject::connect(view, &FamilyView::exportRequested, view,
                              [view, &c](const QStringList& sides, const QString& side) {
                                  // The dialog is parented to the view's window, and its notice
                                  // signal goes to the view's showNotice.
                                  auto* dialog = new PictureExportDialog(view->window(), c, sides, side);
                                  QObject::connect(dialog, &PictureExportDialog::notice, view,
                                                   &FamilyView::showNotice);
                                  dialog->open();
                              });
             QObject::connect(view, &FamilyView::wallPrintRequested, view,
                              [view, &c](const QStringList& sides, const QString& side, const QString& name) {
                                  // Wired the same way as the export dialog, with the name passed
                                  // on as well.
                                  auto* wizard = new WallPrintWizard(view->window(), c, sides, side, name);
                                  QObject::connect(wizard, &WallPrintWizard::notice, view,
                                                   &FamilyView::showNotice);
                                  wizard->open();
                              });
             return view;
         }},
        {QStringLiteral("about"),
         [](ViewContext& c) {
             return new AboutView(c);
         }},
        {QStringLiteral("settings"),
         [](ViewContext& c) {
             return new SettingsView(c);
         }},
    };
    // An id missing from the table yields an empty std::function, which tests false.
    if (auto maker = views.value(route))
        return maker(context);
    // For example, an id listed in routes() but absent from the table gets that route's label and
    // subtitle. An id known to neither is used as its own title, with no subtitle.
    const Route* known = findRoute(route);
    return new ViewPage(context, route, known ? known->label : route, known ? known->subtitle : QString());
}

} // namespace kh::app
