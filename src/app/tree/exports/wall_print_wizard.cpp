/*
 * Runs the wall-print dialog. The constructor reads the remembered options from the preferences
 * INI file, then builds the live preview on the left, the five step pages on the right and the
 * Back/Next footer. Every edit goes through change(), which saves the options, refreshes the step
 * widgets and calls recompose(). recompose() renders a preview through runAside and drops stale
 * results by ticket. exportPoster() composes again, renders PNG or PDF bytes, asks for a path,
 * writes the file in a second runAside, and then finish() emits the notice and dismisses. Photo
 * data URLs are built once and kept in photos_ for later runs.
 */
#include "app/tree/exports/wall_print_wizard.h"

#include "app/context/json_read.h"
#include "app/context/run_aside.h"
#include "app/context/shell_services.h"
#include "app/context/view_context.h"
#include "app/tree/exports/poster_preview.h"
#include "app/ui/notices.h"
#include "core/draw/photos.h"
#include "core/draw/picture_export.h"
#include "core/platform/platform.h"
#include "core/util/file_io.h"
#include "render/svg_render.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace kh::app {

namespace {

// The six families for the window's own text (the font choices show in their face), once.
QString registerFontsWithQt() {
    // The static initialiser runs only once, so every later dialog gets the same cached answer. It
    // registers each wall font's regular and bold resource file and stops at the first one Qt
    // rejects, returning a message that names that path. An empty string means every file loaded.
    static const QString failure = [] {
        for (const auto& font : draw::wallFonts())
            for (const char* file : {font.regularFile, font.boldFile}) {
                const QString path = QStringLiteral(":/fonts/") + QLatin1String(file);
                if (QFontDatabase::addApplicationFont(path) < 0)
                    return QObject::tr("Could not load font %1").arg(path);
            }
        return QString();
    }();
    return failure;
}

// Takes the options by value, so the live options_ keep the user's spacing while they type. Only
// the name, subtitles and footer are trimmed; for example, "  Smith " becomes "Smith".
draw::WallPrintOptions trimmedOptions(draw::WallPrintOptions o) {
    o.name = QString::fromStdString(o.name).trimmed().toStdString();
    o.subtitle = QString::fromStdString(o.subtitle).trimmed().toStdString();
    o.subtitle2 = QString::fromStdString(o.subtitle2).trimmed().toStdString();
    o.footer = QString::fromStdString(o.footer).trimmed().toStdString();
    return o;
}

// Keeps the drawing alongside the poster because the drawing's width and height feed the
// paper-quality ratings.
struct Composed {
    draw::Drawing drawing;
    draw::Poster poster;
};

// Photos are attached to the request only when a map is passed, so names-only posters and runs
// with photos off draw without them. The title block is requested when either the name or the
// footer is non-empty. Callers pass trimmed options, so a footer of only spaces does not count.
Composed compose(const exports::TreeCopy& tree, const std::map<std::string, std::string>* photos,
                 const draw::WallPrintOptions& options) {
    draw::DrawingRequest request = tree.request();
    if (photos)
        request.photos = *photos;
    draw::applyWallPrintChoices(request, options);
    Composed out;
    out.drawing = draw::drawTree(request);
    const bool titled = !options.name.empty() || !options.footer.empty();
    out.poster = draw::composePoster(out.drawing, options, titled);
    return out;
}

} // namespace

// Built once on first use, so the names are translated in whatever language is active at that
// first call.
const QStringList& WallPrintWizard::stepNames() {
    static const QStringList names = {tr("Style"), tr("Title"), tr("Size"), tr("Background"), tr("Export")};
    return names;
}

// Returns an empty string when the platform has no settings folder; the constructor and remember()
// then skip reading and writing preferences.
QString WallPrintWizard::preferenceFile() {
    auto folder = platform::settingsFolder();
    return folder ? QString::fromStdString(*folder) + QStringLiteral("/preferences.ini") : QString();
}

WallPrintWizard::WallPrintWizard(QWidget* host, ViewContext& context, const QStringList& sides,
                                 const QString& shownSide, const QString& displayName)
    : ModalDialog(host, tr("Wall Print Exporter"), Width::ExtraWide)
    , context_(context)
    , tree_(exports::copyTree(context.store()))
    , sides_(sides) {
    setObjectName(QStringLiteral("wallPrintWizard"));
    const QString fontFailure = registerFontsWithQt();

    // Starts from an empty object. Parsing with exceptions off yields a non-object on malformed
    // text, so a corrupt or missing preference falls back to the defaults.
    Json stored = Json::object();
    if (const QString file = preferenceFile(); !file.isEmpty()) {
        QSettings settings(file, QSettings::IniFormat);
        const auto parsed = Json::parse(
            settings.value(QLatin1String(kPreferenceKey)).toString().toStdString(), nullptr, false);
        if (parsed.is_object())
            stored = parsed;
    }
    // Merges the stored choices with the side to start on and the display name, which the option
    // builder can use for the defaults.
    options_ =
        draw::wallPrintOptions(stored, utf8(exports::initialSide(sides, shownSide)), utf8(displayName));

    body()->setSpacing(14);
    body()->addWidget(
        new NoticeBar(NoticeBar::Tone::Info,
                      tr("New feature \u2014 the Wall Print is something we're still perfecting, but "
                         "you can create and export one right here now.")));
    auto* columns = new QHBoxLayout;
    columns->setSpacing(22);
    body()->addLayout(columns);

    auto* left = new QVBoxLayout;
    preview_ = new PosterPreview;
    left->addWidget(preview_);
    auto* caption =
        new QLabel(tr("Live preview \u2014 this is exactly how it will print. Click Zoom to see it larger."));
    caption->setProperty("role", "hint");
    caption->setWordWrap(true);
    left->addWidget(caption);
    left->addStretch();
    columns->addLayout(left, 11);
    // Each click makes a new overlay from the poster currently shown, parented to the dialog so it
    // is deleted with it. The overlay takes focus so Escape reaches it.
    connect(preview_, &PosterPreview::zoomRequested, this, [this] {
        auto* overlay = new PosterZoom(preview_->poster(), this);
        overlay->setFocus();
    });

    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    // One checkable segment per step name; segment k jumps straight to step k.
    for (int k = 0; k < stepNames().size(); ++k) {
        auto* segment = new QPushButton(stepNames()[k]);
        segment->setObjectName(QStringLiteral("stepSegment%1").arg(k + 1));
        segment->setProperty("role", "sideTab");
        segment->setCheckable(true);
        connect(segment, &QPushButton::clicked, this, [this, k] { goToStep(k); });
        segments_.append(segment);
        bar->addWidget(segment, 1);
    }
    right->addLayout(bar);
    steps_ = new QStackedWidget;
    steps_->addWidget(buildStyleStep());
    steps_->addWidget(buildTitleStep());
    steps_->addWidget(buildSizeStep());
    steps_->addWidget(buildBackgroundStep());
    steps_->addWidget(buildExportStep());
    right->addWidget(steps_);
    right->addStretch();
    columns->addLayout(right, 10);

    stepLabel_ = new QLabel;
    stepLabel_->setObjectName(QStringLiteral("stepLabel"));
    stepLabel_->setProperty("tone", "soft");
    footer()->addWidget(stepLabel_);
    progress_ = exports::busyBar();
    footer()->addWidget(progress_, 1);
    footer()->addStretch();
    auto* cancel = new QPushButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    footer()->addWidget(cancel);
    back_ = new QPushButton(tr("Back"));
    back_->setObjectName(QStringLiteral("wizardBack"));
    connect(back_, &QPushButton::clicked, this, [this] { goToStep(step_ - 1); });
    footer()->addWidget(back_);
    next_ = new QPushButton;
    next_->setObjectName(QStringLiteral("wizardNext"));
    next_->setProperty("variant", "primary");
    // On the last step the same button exports instead of advancing.
    connect(next_, &QPushButton::clicked, this, [this] {
        if (step_ + 1 < stepNames().size())
            goToStep(step_ + 1);
        else
            exportPoster();
    });
    footer()->addWidget(next_);

    // The widgets are refreshed from the loaded options before the first page is shown, so no page
    // shows default widget values.
    refreshSteps();
    goToStep(0);
    // After a font failure no preview is composed; the failure is queued so the notice fires after
    // the caller has connected.
    if (!fontFailure.isEmpty()) {
        // Shown once the caller has connected to notice().
        QMetaObject::invokeMethod(
            this, [this, fontFailure] { finish(tr("Could not create the wall print: %1").arg(fontFailure)); },
            Qt::QueuedConnection);
        return;
    }
    recompose();
}

QWidget* WallPrintWizard::page(int step) const {
    return steps_->widget(step);
}

void WallPrintWizard::goToStep(int step) {
    // Clamping keeps Back on the first step and any out-of-range index valid; for example,
    // goToStep(-1) becomes step 0 and goToStep(9) becomes step 4.
    step_ = std::clamp(step, 0, int(stepNames().size()) - 1);
    steps_->setCurrentIndex(step_);
    // Segments up to and including the current step stay checked, so the bar reads as progress.
    for (int k = 0; k < segments_.size(); ++k)
        segments_[k]->setChecked(k <= step_);
    stepLabel_->setText(
        tr("Step %1 of %2 \u00b7 %3").arg(step_ + 1).arg(stepNames().size()).arg(stepNames()[step_]));
    back_->setVisible(step_ > 0);
    const bool last = step_ + 1 == stepNames().size();
    // While exporting, the button says "Preparing…"; otherwise the last step names the format, for
    // example "Export PDF".
    next_->setText(exporting_ ? tr("Preparing\u2026")
                   : last     ? tr("Export %1").arg(QString::fromStdString(options_.format).toUpper())
                              : tr("Next"));
}

// Signals raised while refreshSteps writes into the widgets are ignored here; otherwise each write
// would save, refresh and recompose again.
void WallPrintWizard::change(const std::function<void(draw::WallPrintOptions&)>& edit) {
    if (refreshing_)
        return;
    // The order matters: edit, save, refresh the widgets, re-run goToStep so the Export button
    // shows a changed format, then recompose.
    edit(options_);
    remember();
    refreshSteps();
    goToStep(step_);
    recompose();
}

// Writes the full options as JSON under one key after every change, so the next dialog reopens
// with the same choices.
void WallPrintWizard::remember() const {
    const QString file = preferenceFile();
    if (file.isEmpty())
        return;
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QLatin1String(kPreferenceKey),
                      QString::fromStdString(draw::wallPrintOptionsJson(options_).dump()));
}

void WallPrintWizard::recompose() {
    // Each call takes a new ticket; only the newest run updates the preview, so rapid edits never
    // leave an older poster on screen.
    const int ticket = ++ticket_;
    const auto tree = tree_;
    const draw::WallPrintOptions options = trimmedOptions(options_);
    const bool needPhotos = options.includePhotos && options.renderStyle == "cards";
    // The worker reads only the copies captured here, not options_ or photos_, which may change
    // while it runs.
    auto photos = photos_;
    // Before layout gives the preview a real width (100 or less), a 620-pixel box is assumed.
    const QSize box(preview_->width() > 100 ? preview_->width() : 620, PosterPreview::kBoxHeight);
    runAside(this, [this, ticket, tree, options, needPhotos, photos, box]() -> std::function<void()> {
        auto usedPhotos = photos;
        if (needPhotos && !usedPhotos)
            usedPhotos = std::make_shared<const std::map<std::string, std::string>>(
                draw::photoDataUrls(tree->profile, tree->people));
        const Composed c = compose(*tree, needPhotos ? usedPhotos.get() : nullptr, options);
        // Drawn at twice the box so the zoom has detail to show.
        const double fit =
            2 * std::min(double(box.width()) / c.poster.width, double(box.height()) / c.poster.height);
        auto image = render::renderSvgImage(c.poster.svg, int(std::lround(c.poster.width * fit)),
                                            int(std::lround(c.poster.height * fit)));
        // A failed render yields a null image, which is shown as an empty preview.
        const QImage shown = image ? *image : QImage();
        return [this, ticket, usedPhotos, shown, w = c.drawing.width, h = c.drawing.height] {
            // Photos built by a stale run are still cached, so a later run does not build them
            // again.
            if (usedPhotos)
                photos_ = usedPhotos;
            if (ticket != ticket_)
                return;
            drawingWidth_ = w;
            drawingHeight_ = h;
            preview_->setPoster(shown);
            refreshSteps();
            ++previewsShown_;
        };
    });
}

bool WallPrintWizard::inksEnabled() const {
    return options_.bgId != "navy";
}

QString WallPrintWizard::sizeRating(const QString& sizeId) const {
    auto it = sizeRatings_.find(sizeId);
    return it == sizeRatings_.end() ? QString() : it->second->text();
}

void WallPrintWizard::exportPoster() {
    // A second click while an export runs does nothing.
    if (exporting_)
        return;
    exporting_ = true;
    next_->setEnabled(false);
    // Re-running goToStep after setting exporting_ switches the button text to "Preparing…".
    goToStep(step_);
    progress_->show();
    const auto tree = tree_;
    const draw::WallPrintOptions options = trimmedOptions(options_);
    const bool needPhotos = options.includePhotos && options.renderStyle == "cards";
    auto photos = photos_;
    runAside(this, [this, tree, options, needPhotos, photos]() -> std::function<void()> {
        auto usedPhotos = photos;
        if (needPhotos && !usedPhotos)
            usedPhotos = std::make_shared<const std::map<std::string, std::string>>(
                draw::photoDataUrls(tree->profile, tree->people));
        const Composed c = compose(*tree, needPhotos ? usedPhotos.get() : nullptr, options);
        const draw::PaperSize& paper = draw::paperSize(options.sizeId);
        Result<std::string> bytes = fail("");
        // PNG is rasterised at the poster's own size; PDF uses the chosen paper's page dimensions
        // and the SVG after withPosterFonts.
        if (options.format == "png") {
            bytes = render::rasterizeSvg(c.poster.svg, c.poster.width, c.poster.height, "png");
        } else {
            const auto page = draw::paperPage(paper.shortMm, paper.longMm);
            bytes = render::svgToPdf(draw::withPosterFonts(c.poster.svg, options), page.width, page.height);
        }
        // Held in a shared pointer so both nested closures can reach the same bytes without
        // copying them.
        auto shared = std::make_shared<Result<std::string>>(std::move(bytes));
        return [this, shared, options, label = QString::fromLatin1(paper.label)] {
            if (!*shared) {
                finish(
                    tr("Could not create the wall print: %1").arg(QString::fromStdString(shared->error())));
                return;
            }
            const QString ext = QString::fromStdString(options.format);
            // The suggested file name joins the side and the format; for example, side "father"
            // and "png" give "wall-print-father.png".
            const auto path = context_.shell().saveFile(
                QStringLiteral("wall-print-%1.%2").arg(QString::fromStdString(options.side), ext),
                {{ext.toUpper(), {ext}}});
            // When the save dialog returns no path, the wizard closes with no notice.
            if (!path) {
                finish(QString());
                return;
            }
            // Writing the file also runs aside; its result becomes either the saved message or the
            // error text.
            runAside(this, [this, shared, dest = utf8(*path), ext, label]() -> std::function<void()> {
                auto written = util::writeFileWhole(dest, shared->value());
                const QString failure = written ? QString() : QString::fromStdString(written.error());
                return [this, failure, ext, label] {
                    finish(failure.isEmpty()
                               ? tr("Saved your %1 wall print as %2.").arg(label.toUpper(), ext.toUpper())
                               : tr("Could not create the wall print: %1").arg(failure));
                };
            });
        };
    });
}

void WallPrintWizard::finish(const QString& text) {
    // An empty text closes the dialog without emitting a notice.
    if (!text.isEmpty())
        Q_EMIT notice(text);
    dismiss();
}

} // namespace kh::app
