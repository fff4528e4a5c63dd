/*
 * Runs the export dialog, with the tree copied once in the constructor, so every preview and
 * picture is drawn from that snapshot on a worker while the store may change. Each change of
 * family, generations or direct line calls rebuildPreview. It draws and scales the tree aside,
 * then back on the dialog shows it and refreshes the size estimate; format changes only refresh
 * the estimate and button text. exportPicture draws, renders, asks for a path and writes the file
 * in steps that pass between worker and dialog, while exportGedcom builds and writes its file on
 * the spot. Both end in finish, which emits any notice and closes.
 */
#include "app/tree/exports/picture_export_dialog.h"

#include "app/context/json_read.h"
#include "app/context/run_aside.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/ui/form_field.h"
#include "app/ui/notices.h"
#include "app/ui/theme.h"
#include "core/draw/picture_export.h"
#include "core/family/family_json.h"
#include "core/gedcom/writer.h"
#include "core/util/file_io.h"
#include "render/svg_render.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace kh::app {

namespace {

// The preview card's fixed height; the worker fits drawings into 760 by 260 px, leaving 40 px of
// it for the label and margins.
constexpr int kPreviewHeight = 300;
constexpr int kPreviewWidth = 760;

QLabel* textLabel(const QString& text, const char* role = nullptr) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    if (role)
        label->setProperty("role", role);
    return label;
}

// Format label for the button and the save filter, e.g. "png" gives PNG.
QString upper(const QString& format) {
    return format == QLatin1String("jpg") ? QStringLiteral("JPG") : format.toUpper();
}

} // namespace

// The tree is copied once here, so store edits made while the dialog is open never reach the
// preview or the picture; the GEDCOM export reads the store afresh.
PictureExportDialog::PictureExportDialog(QWidget* host, ViewContext& context, const QStringList& sides,
                                         const QString& shownSide)
    : ModalDialog(host, tr("Export family tree"), Width::Wide)
    , context_(context)
    , tree_(exports::copyTree(context.store())) {
    setObjectName(QStringLiteral("pictureExportDialog"));
    body()->setSpacing(12);
    body()->addWidget(textLabel(tr("Create a picture of your tree to keep, print or share.")));

    auto* previewBox = new QFrame;
    previewBox->setProperty("card", true);
    previewBox->setFixedHeight(kPreviewHeight);
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(8, 8, 8, 8);
    auto* live = textLabel(QStringLiteral("\u25cf ") + tr("Live preview"), "eyebrow");
    live->setWordWrap(false);
    previewLayout->addWidget(live, 0, Qt::AlignLeft);
    preview_ = new QLabel;
    preview_->setObjectName(QStringLiteral("picturePreview"));
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setAccessibleName(tr("Preview of your family tree export"));
    preview_->setMinimumSize(1, 1);
    previewLayout->addWidget(preview_, 1);
    body()->addWidget(previewBox);
    body()->addWidget(textLabel(
        tr("This is exactly what will be saved \u2014 it updates as you change the options below."), "hint"));

    family_ = new Select(exports::familyChoices(sides));
    family_->setValue(exports::initialSide(sides, shownSide));
    body()->addWidget(new FormField(tr("Which family?"), family_));

    generations_ = new Select(exports::generationChoices());
    // "99" means every generation; request() turns it into no limit.
    generations_->setValue(QStringLiteral("99"));
    body()->addWidget(new FormField(tr("How much to show in the picture"), generations_,
                                    tr("Affects the picture only (PDF / PNG / JPG). A big tree makes a very "
                                       "large image, so fewer generations "
                                       "keeps it sharp and easy to share.")));

    directLine_ = new QCheckBox(tr("Direct line only"));
    body()->addWidget(directLine_);
    body()->addWidget(textLabel(tr("\u2014 just your parents, grandparents and so on (hides aunts, uncles, "
                                   "cousins & their families)."),
                                "hint"));

    format_ = new Select({{QStringLiteral("pdf"), tr("PDF (best for printing)")},
                          {QStringLiteral("png"), tr("PNG image (sharp)")},
                          {QStringLiteral("jpg"), tr("JPG image (smaller)")}});
    // Set before the valueChanged handler below is connected, so the button text is set by hand at
    // the end of the constructor.
    format_->setValue(QStringLiteral("pdf"));
    body()->addWidget(new FormField(tr("Picture format"), format_));

    page_ = new Select({{QStringLiteral("full"), tr("One large page \u2014 full detail")},
                        {QStringLiteral("a4"), tr("Fit on one A4 page \u2014 compact")}});
    page_->setValue(QStringLiteral("full"));
    // Kept so the page choice can be hidden for PNG and JPG, which have no page.
    pageField_ = new FormField(tr("PDF page"), page_);
    body()->addWidget(pageField_);

    estimate_ = new NoticeBar(NoticeBar::Tone::Info, QString());
    body()->addWidget(estimate_);

    // GEDCOM: the whole side as a .ged file, whatever the picture's choices.
    auto* gedcomHeading = textLabel(tr("Export data (GEDCOM)"), "section");
    body()->addSpacing(8);
    body()->addWidget(gedcomHeading);
    gedcomText_ = textLabel(QString(), "hint");
    body()->addWidget(gedcomText_);
    body()->addWidget(new NoticeBar(
        NoticeBar::Tone::Warn,
        tr("Note: GEDCOM is a names-and-dates format \u2014 photos and documents are not included. Names, "
           "relationships, birth/death dates, places and marriages are exported. To keep your photos and "
           "documents, use a PDF/PNG export above or back up your library.")));
    markAdoptions_ = new QCheckBox(tr("Mark adoptive links as adoptions (recommended)"));
    markAdoptions_->setChecked(true);
    body()->addWidget(markAdoptions_);
    gedcom_ = new QPushButton;
    gedcom_->setObjectName(QStringLiteral("gedcomExport"));
    body()->addWidget(gedcom_, 0, Qt::AlignLeft);

    progress_ = exports::busyBar();
    footer()->addWidget(progress_, 1);
    footer()->addStretch();
    auto* cancel = new QPushButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    footer()->addWidget(cancel);
    export_ = new QPushButton;
    export_->setObjectName(QStringLiteral("pictureExport"));
    export_->setProperty("variant", "primary");
    footer()->addWidget(export_);

    // The family feeds both the drawing and the GEDCOM wording; generations and direct line feed
    // only the drawing.
    connect(family_, &Select::valueChanged, this, [this] {
        rebuildPreview();
        updateGedcomTexts();
    });
    connect(generations_, &Select::valueChanged, this, &PictureExportDialog::rebuildPreview);
    connect(directLine_, &QCheckBox::toggled, this, &PictureExportDialog::rebuildPreview);
    // Format does not change the drawing, so there is no new preview: only the page field, button
    // text and estimate change, since the estimate's A4 hint is PDF-only.
    connect(format_, &Select::valueChanged, this, [this] {
        pageField_->setVisible(format_->value() == QLatin1String("pdf"));
        export_->setText(tr("Export %1").arg(upper(format_->value())));
        showEstimate();
    });
    connect(export_, &QPushButton::clicked, this, &PictureExportDialog::exportPicture);
    connect(gedcom_, &QPushButton::clicked, this, &PictureExportDialog::exportGedcom);
    export_->setText(tr("Export %1").arg(upper(format_->value())));
    updateGedcomTexts();
    // Starts the first preview; the estimate stays empty until it returns.
    rebuildPreview();
}

draw::DrawingRequest PictureExportDialog::request() const {
    draw::DrawingRequest r = tree_->request();
    const std::string side = utf8(family_->value());
    r.side = side;
    r.title = draw::pictureTitle(tree_->profile, side);
    const int generations = generations_->value().toInt();
    // e.g. "3" limits to 3 generations, while "99" or a value that reads as 0 means no limit.
    r.maxGenerations = generations >= 99 || generations <= 0 ? std::nullopt : std::optional<int>(generations);
    r.showCousins = !directLine_->isChecked();
    r.style = "cards";
    return r;
}

void PictureExportDialog::rebuildPreview() {
    // Each call takes a new ticket, and only the result whose ticket is still the latest is shown,
    // so quick changes never let an older drawing replace a newer one.
    const int ticket = ++previewRequest_;
    auto tree = tree_;
    const draw::DrawingRequest base = request();
    // The request refers to the copied tree, which the worker keeps alive.
    struct Settings {
        std::string side, title;
        std::optional<int> maxGenerations;
        bool showCousins;
    } settings{base.side, base.title, base.maxGenerations, base.showCousins};
    runAside(this, [this, ticket, tree, settings]() -> std::function<void()> {
        draw::DrawingRequest r = tree->request();
        r.side = settings.side;
        r.title = settings.title;
        r.maxGenerations = settings.maxGenerations;
        r.showCousins = settings.showCousins;
        const draw::Drawing d = draw::drawTree(r);
        // Scales down only, never up: a 1520 by 880 drawing gives min(1, 0.5, 260/880 ≈ 0.295) and
        // a 449 by 260 image.
        const double fit =
            std::min({1.0, double(kPreviewWidth) / d.width, double(kPreviewHeight - 40) / d.height});
        auto image =
            render::renderSvgImage(d.svg, int(std::lround(d.width * fit)), int(std::lround(d.height * fit)));
        // A failed render leaves an empty preview in place of the old one.
        QImage shown = image ? *image : QImage();
        // Runs back on the dialog. The full drawing size is kept rather than the scaled one,
        // because the estimate works from it.
        return [this, ticket, w = d.width, h = d.height, shown] {
            if (ticket != previewRequest_)
                return; // a newer choice is on its way
            drawingWidth_ = w;
            drawingHeight_ = h;
            preview_->setPixmap(QPixmap::fromImage(shown));
            ++previewsShown_;
            showEstimate();
        };
    });
}

void PictureExportDialog::showEstimate() {
    // Nothing to estimate before the first preview has reported a drawing size.
    if (drawingWidth_ <= 0)
        return;
    estimateValue_ = draw::rasterEstimate(drawingWidth_, drawingHeight_);
    const auto& e = estimateValue_;
    // English formatting gives separators as in 4,961 whatever the system locale.
    const QLocale locale(QLocale::English);
    // Sizes under 1 MB read "<1"; others are rounded, e.g. 12.6 gives 13.
    const QString mb = e.megabytes < 1 ? QStringLiteral("<1") : QString::number(std::lround(e.megabytes));
    QString text = tr("Estimated image: %1 \u00d7 %2 px \u00b7 about %3 MB.")
                       .arg(locale.toString(e.pixelWidth), locale.toString(e.pixelHeight), mb);
    if (e.downscaled)
        text += tr(" It's scaled down to stay readable and openable.");
    const bool large = draw::isLargeExport(e);
    if (large) {
        text += QStringLiteral(" <b>") + tr("This is a large export") + QStringLiteral("</b>") +
                tr(" \u2014 for a sharper, smaller file, choose fewer generations above");
        if (format_->value() == QLatin1String("pdf"))
            text += tr(" or the \u201cFit on one A4 page\u201d option");
        text += QStringLiteral(".");
    }
    estimate_->setText(text);
    // The tone property drives the style sheet, which only takes the change after repolish.
    estimate_->setProperty("tone", large ? "warn" : "info");
    repolish(estimate_);
}

void PictureExportDialog::updateGedcomTexts() {
    const QString side = family_->value();
    QString text =
        tr("A standard .ged file for Ancestry, MyHeritage, FamilySearch and most genealogy apps. It's "
           "rebuilt from your tree's real family structure (not raw notes), so it imports cleanly.");
    if (side == QLatin1String("both")) {
        text += tr(" All families (combined) exports everyone in one file \u2014 birth, adoptive and foster "
                   "together, with adoptive links tagged \u2014 the way Ancestry & MyHeritage keep them. For "
                   "biological-lineage sites, Birth family only is often the better fit.");
        gedcom_->setText(tr("Export combined family GEDCOM file"));
    } else {
        // The file always holds the whole side, so the text says the generation choice trims only
        // the picture.
        text +=
            tr(" For an adoptee, Birth family only is usually the best fit for biological-lineage sites. It "
               "always includes your whole %1 family \u2014 the \u201chow much to include\u201d option above "
               "only trims the picture, not this file.")
                .arg(side);
        // The side value is inserted as it stands, e.g. "Export adoptive family GEDCOM file".
        gedcom_->setText(tr("Export %1 family GEDCOM file").arg(side));
    }
    gedcomText_->setText(text);
}

void PictureExportDialog::exportPicture() {
    // Ignores further clicks while an export runs. The flag is not cleared because every path
    // below ends in finish, which closes the dialog.
    if (exporting_)
        return;
    exporting_ = true;
    export_->setText(tr("Exporting\u2026"));
    export_->setEnabled(false);
    progress_->show();
    // Every widget value is read here on the dialog; the worker lambda captures only these copies
    // and the tree.
    const std::string format = utf8(format_->value()), page = utf8(page_->value());
    const std::string side = utf8(family_->value());
    auto tree = tree_;
    const draw::DrawingRequest base = request();
    const auto maxGenerations = base.maxGenerations;
    const bool showCousins = base.showCousins;
    const std::string title = base.title;
    runAside(this, [=, this]() -> std::function<void()> {
        draw::DrawingRequest r = tree->request();
        r.side = side;
        r.title = title;
        r.maxGenerations = maxGenerations;
        r.showCousins = showCousins;
        const draw::Drawing d = draw::drawTree(r);
        Result<std::string> bytes = fail("");
        if (format == "pdf") {
            // Page size and margin come from the drawing size and the page choice, full or a4.
            const auto p = draw::picturePage(d.width, d.height, page);
            bytes = render::svgToPdf(d.svg, p.width, p.height, p.margin);
        } else {
            // The renderer is given "jpeg" for the jpg choice, while the file keeps the .jpg
            // extension.
            bytes = render::rasterizeSvg(d.svg, d.width, d.height, format == "jpg" ? "jpeg" : "png");
        }
        // Shared so the same bytes pass from this callback into the second worker without another
        // copy.
        auto shared = std::make_shared<Result<std::string>>(std::move(bytes));
        return [this, shared, format, side] {
            if (!*shared) {
                finish(tr("Could not export the tree: %1").arg(QString::fromStdString(shared->error())));
                return;
            }
            const QString ext = QString::fromStdString(format);
            // The save dialog runs on the dialog's thread and suggests a name such as
            // family-tree-birth.png.
            const auto path = context_.shell().saveFile(
                QStringLiteral("family-tree-%1.%2").arg(QString::fromStdString(side), ext),
                {{upper(ext), {ext}}});
            // A cancelled save closes the dialog without a notice.
            if (!path) {
                finish(QString());
                return;
            }
            // Writing happens on a worker again, and only then is the outcome reported.
            runAside(this, [this, shared, dest = utf8(*path), ext]() -> std::function<void()> {
                auto written = util::writeFileWhole(dest, shared->value());
                const QString message = written ? QString() : QString::fromStdString(written.error());
                return [this, message, ext] {
                    finish(message.isEmpty() ? tr("Saved your family tree as %1.").arg(upper(ext))
                                             : tr("Could not export the tree: %1").arg(message));
                };
            });
        };
    });
}

// Unlike the picture, the GEDCOM file is built and written straight away on this thread from the
// live store document, whatever the generation and direct line choices.
void PictureExportDialog::exportGedcom() {
    gedcom::ExportOptions options;
    options.side = utf8(family_->value());
    options.markAdoptions = markAdoptions_->isChecked();
    const std::string text = gedcom::buildGedcom(context_.store().document(), options);
    // The file name comes from the copied profile: an empty display name with side "both" gives
    // family-all.ged.
    QString name = QString::fromStdString(family::text(tree_->profile, "displayName")).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("family");
    const QString suffix = options.side == "both" ? QStringLiteral("all") : family_->value();
    const auto path = context_.shell().saveFile(QStringLiteral("%1-%2.ged").arg(name, suffix),
                                                {{QStringLiteral("GEDCOM"), {QStringLiteral("ged")}}});
    if (!path)
        return; // the dialog stays open
    auto written = util::writeFileWhole(utf8(*path), text);
    finish(written ? tr("Exported your family tree as a GEDCOM file.")
                   : tr("Could not export the tree: %1").arg(QString::fromStdString(written.error())));
}

// An empty text closes the dialog without a notice, as when the picture's save dialog is
// cancelled.
void PictureExportDialog::finish(const QString& text) {
    if (!text.isEmpty())
        Q_EMIT notice(text);
    dismiss();
}

} // namespace kh::app
