// The wall-print wizard's five steps and how they show the current choices.
#include "app/tree/exports/wall_print_wizard.h"

#include "app/context/json_read.h"
#include "app/tree/exports/poster_preview.h"
#include "app/ui/card.h"
#include "app/ui/form_field.h"
#include "app/ui/theme.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

namespace kh::app {

namespace {

QLabel* label(const QString& text, const char* role = nullptr) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    if (role)
        l->setProperty("role", role);
    return l;
}

// A card that shows whether it is the current choice.
ClickableCard* optionCard(const QString& name, QLayout* content) {
    auto* card = new ClickableCard;
    card->setObjectName(name);
    card->setProperty("role", "designOption");
    card->setLayout(content);
    content->setContentsMargins(10, 8, 10, 8);
    return card;
}

void markCurrent(const std::vector<std::pair<QString, ClickableCard*>>& cards, const QString& current) {
    for (const auto& [value, card] : cards) {
        const bool now = value == current;
        if (card->property("current").toBool() != now) {
            card->setProperty("current", now);
            repolish(card);
        }
    }
}

// A round ink swatch.
class InkSwatch final : public QAbstractButton {
public:
    InkSwatch(const QColor& colour, QWidget* parent = nullptr)
        : QAbstractButton(parent)
        , colour_(colour) {
        setCheckable(true);
        setFixedSize(30, 30);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = colour_;
        if (!isEnabled())
            fill.setAlphaF(0.35);
        if (isChecked()) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(rect()).adjusted(5, 5, -5, -5));
    }

private:
    QColor colour_;
};

// The background's look in small.
class BackgroundSwatch final : public QWidget {
public:
    explicit BackgroundSwatch(const QString& id, QWidget* parent = nullptr)
        : QWidget(parent)
        , id_(id) {
        setFixedSize(64, 44);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(r, 6, 6);
        p.setClipPath(shape);
        auto radial = [&](QPointF centre, const QColor& from, const QColor& to) {
            QRadialGradient g(centre, std::max(r.width(), r.height()));
            g.setColorAt(0, from);
            g.setColorAt(1, to);
            p.fillRect(r, g);
        };
        if (id_ == QLatin1String("parchment")) {
            radial({r.width() * 0.35, r.height() * 0.3}, QColor(0xf7, 0xf0, 0xde), QColor(0xd8, 0xc8, 0xa3));
        } else if (id_ == QLatin1String("navy")) {
            radial({r.width() * 0.4, r.height() * 0.35}, QColor(0x29, 0x42, 0x69), QColor(0x14, 0x1f, 0x38));
        } else if (id_ == QLatin1String("sage")) {
            p.fillRect(r, QColor(0xee, 0xf0, 0xea));
            for (QPointF corner : {r.topLeft(), r.bottomRight()}) {
                QRadialGradient g(corner, r.width() * 0.8);
                g.setColorAt(0, QColor(0xb7, 0xc3, 0xac, 150));
                g.setColorAt(1, QColor(0xee, 0xf0, 0xea, 0));
                p.fillRect(r, g);
            }
        } else {
            p.fillRect(r, QColor(0xf6, 0xf3, 0xec));
        }
        p.setClipping(false);
        p.setPen(QColor(0, 0, 0, 40));
        p.drawPath(shape);
    }

private:
    QString id_;
};

QButtonGroup* alignButtons(QWidget* parent, QHBoxLayout* row, const char* prefix) {
    auto* group = new QButtonGroup(parent);
    group->setExclusive(true);
    const std::pair<const char*, QString> choices[] = {
        {"left", QObject::tr("Left")}, {"center", QObject::tr("Centre")}, {"right", QObject::tr("Right")}};
    for (const auto& [value, text] : choices) {
        auto* button = new QPushButton(text);
        button->setObjectName(QLatin1String(prefix) + QLatin1String(value));
        button->setProperty("role", "sideTab");
        button->setProperty("value", QLatin1String(value));
        button->setCheckable(true);
        group->addButton(button);
        row->addWidget(button);
    }
    row->addStretch();
    return group;
}

void checkValue(QButtonGroup* group, const std::string& value) {
    for (auto* button : group->buttons())
        if (button->property("value").toString().toStdString() == value)
            button->setChecked(true);
}

int sliderOf(double scale) {
    return int(std::lround(scale * 100));
}

QString describeQuality(const draw::Quality& q) {
    return QStringLiteral("%1 \u00b7 ~%2 DPI").arg(QString::fromUtf8(q.label)).arg(q.dpi);
}

} // namespace

QWidget* WallPrintWizard::buildStyleStep() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("styleStep"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    v->addWidget(label(tr("Print style"), "fieldLabel"));
    auto* styles = new QHBoxLayout;
    const std::tuple<const char*, QString, QString> choices[] = {
        {"cards", tr("Cards"), tr("Photos, avatars & details.")},
        {"names", tr("Names only"), tr("Elegant line-art chart.")}};
    for (const auto& [value, title, hint] : choices) {
        auto* content = new QVBoxLayout;
        content->addWidget(label(title, "strong"));
        content->addWidget(label(hint, "hint"));
        auto* card = optionCard(QStringLiteral("style-") + QLatin1String(value), content);
        const std::string v2 = value;
        connect(card, &ClickableCard::clicked, this,
                [this, v2] { change([&](auto& o) { o.renderStyle = v2; }); });
        styleCards_.emplace_back(QLatin1String(value), card);
        styles->addWidget(card, 1);
    }
    v->addLayout(styles);
    photosBox_ = new QCheckBox(tr("Include profile photos"));
    photosBox_->setObjectName(QStringLiteral("includePhotos"));
    connect(photosBox_, &QCheckBox::toggled, this,
            [this](bool on) { change([on](auto& o) { o.includePhotos = on; }); });
    v->addWidget(photosBox_);
    photosRemark_ =
        label(tr("\u2014 shows each person's photo (add them from their panel in the tree)."), "hint");
    v->addWidget(photosRemark_);
    photosCaution_ =
        label(tr("Heads up: photos are added as images, so they increase the file size \u2014 and at a "
                 "large paper size like A1 or A0 with many people, the file can get very large. For a "
                 "big photo poster, a smaller size (A3/A2) is usually plenty."),
              "hint");
    v->addWidget(photosCaution_);

    QList<QPair<QString, QString>> families = exports::familyChoices(sides_);
    const QString side = QString::fromStdString(options_.side);
    bool listed = false;
    for (const auto& f : families)
        listed |= f.first == side;
    if (!listed) // a remembered side that is no longer enabled stays chosen
        families.append({side, exports::familyLabel(side)});
    family_ = new Select(families);
    family_->setObjectName(QStringLiteral("wallFamily"));
    connect(family_, &Select::valueChanged, this,
            [this](const QString& s) { change([&](auto& o) { o.side = utf8(s); }); });
    v->addWidget(new FormField(tr("Which family?"), family_));
    generations_ = new Select(exports::generationChoices());
    generations_->setObjectName(QStringLiteral("wallGenerations"));
    connect(generations_, &Select::valueChanged, this,
            [this](const QString& g) { change([&](auto& o) { o.maxGen = g.toInt(); }); });
    v->addWidget(new FormField(tr("How much to show"), generations_,
                               tr("Fewer generations keeps a big tree sharp on paper.")));
    directLine_ = new QCheckBox(tr("Direct line only"));
    connect(directLine_, &QCheckBox::toggled, this,
            [this](bool on) { change([on](auto& o) { o.directLine = on; }); });
    v->addWidget(directLine_);
    v->addWidget(label(tr("\u2014 just your parents, grandparents and so on."), "hint"));
    v->addStretch();
    return page;
}

QWidget* WallPrintWizard::buildTitleStep() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("titleStep"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    v->addWidget(
        label(tr("An optional title printed above your tree. Leave the name blank for no title."), "hint"));
    auto field = [&](QLineEdit*& edit, const char* name, const QString& title, const QString& hint,
                     std::string draw::WallPrintOptions::*member) {
        edit = makeLineEdit();
        edit->setObjectName(QLatin1String(name));
        connect(edit, &QLineEdit::textEdited, this,
                [this, member](const QString& text) { change([&](auto& o) { o.*member = utf8(text); }); });
        v->addWidget(new FormField(title, edit, hint));
    };
    field(name_, "wallName", tr("Name"), tr("Your name, a birth name, or a family name."),
          &draw::WallPrintOptions::name);
    field(subtitle_, "wallSubtitle", tr("Subtitle"), tr("A birth name or family name works well."),
          &draw::WallPrintOptions::subtitle);
    field(subtitle2_, "wallSubtitle2", tr("Second subtitle"), tr("An optional extra line."),
          &draw::WallPrintOptions::subtitle2);

    Select::Options fonts;
    for (const auto& f : draw::wallFonts())
        fonts.append({QLatin1String(f.id), tr(f.label)});
    auto fontRow = [&](Select*& select, QSlider*& slider, QLabel*& sliderLabel, const char* name,
                       const QString& title, std::string draw::WallPrintOptions::*font,
                       double draw::WallPrintOptions::*scale) {
        auto* row = new QWidget;
        auto* grid = new QGridLayout(row);
        grid->setContentsMargins(0, 0, 0, 0);
        select = new Select(fonts);
        select->setObjectName(QLatin1String(name));
        connect(select, &Select::valueChanged, this,
                [this, font](const QString& id) { change([&](auto& o) { o.*font = utf8(id); }); });
        slider = new QSlider(Qt::Horizontal);
        slider->setRange(60, 180);
        slider->setSingleStep(5);
        slider->setPageStep(5);
        connect(slider, &QSlider::valueChanged, this, [this, scale](int value) {
            change([&](auto& o) { o.*scale = std::round(value / 5.0) * 5 / 100.0; });
        });
        sliderLabel = label(QString(), "fieldLabel");
        grid->addWidget(new FormField(title, select), 0, 0);
        grid->addWidget(sliderLabel, 0, 1, Qt::AlignBottom);
        grid->addWidget(slider, 1, 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        v->addWidget(row);
        return row;
    };
    fontRow(titleFont_, titleScale_, titleScaleLabel_, "titleFont", tr("Title font"),
            &draw::WallPrintOptions::titleFont, &draw::WallPrintOptions::titleScale);
    subFontRow_ = fontRow(subFont_, subScale_, subScaleLabel_, "subFont", tr("Subtitle font"),
                          &draw::WallPrintOptions::subFont, &draw::WallPrintOptions::subScale);

    v->addWidget(label(tr("Colour"), "fieldLabel"));
    auto* inkRow = new QHBoxLayout;
    inks_ = new QButtonGroup(page);
    for (const auto& ink : draw::wallInks()) {
        auto* swatch = new InkSwatch(QColor(QLatin1String(ink.colour)));
        swatch->setToolTip(tr(ink.label));
        swatch->setAccessibleName(tr(ink.label));
        swatch->setProperty("value", QLatin1String(ink.colour));
        inks_->addButton(swatch);
        inkRow->addWidget(swatch);
        const std::string colour = ink.colour;
        connect(swatch, &QAbstractButton::clicked, this,
                [this, colour] { change([&](auto& o) { o.titleColor = colour; }); });
    }
    inkRow->addStretch();
    v->addLayout(inkRow);
    navyRemark_ = label(
        tr("On the dark blue background the title is shown in a light colour so it stays readable."), "hint");
    v->addWidget(navyRemark_);

    v->addWidget(label(tr("Title position"), "fieldLabel"));
    auto* alignRow = new QHBoxLayout;
    titleAlign_ = alignButtons(page, alignRow, "titleAlign-");
    connect(titleAlign_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) {
        change([&](auto& o) { o.titleAlign = utf8(b->property("value").toString()); });
    });
    v->addLayout(alignRow);

    footer_ = makeLineEdit();
    footer_->setObjectName(QStringLiteral("wallFooter"));
    connect(footer_, &QLineEdit::textEdited, this,
            [this](const QString& text) { change([&](auto& o) { o.footer = utf8(text); }); });
    v->addWidget(new FormField(tr("Name at the bottom"), footer_,
                               tr("Optional \u2014 printed along the foot of the poster.")));
    footerAlignRow_ = new QWidget;
    auto* footerBox = new QVBoxLayout(footerAlignRow_);
    footerBox->setContentsMargins(0, 0, 0, 0);
    footerBox->addWidget(label(tr("Bottom position"), "fieldLabel"));
    auto* footRow = new QHBoxLayout;
    footerAlign_ = alignButtons(page, footRow, "footerAlign-");
    connect(footerAlign_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) {
        change([&](auto& o) { o.footerAlign = utf8(b->property("value").toString()); });
    });
    footerBox->addLayout(footRow);
    v->addWidget(footerAlignRow_);
    v->addStretch();
    return page;
}

QWidget* WallPrintWizard::buildSizeStep() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("sizeStep"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    v->addWidget(
        label(tr("Trees are naturally wide, so these are landscape sizes. The badge on the preview shows how "
                 "sharp your tree will be."),
              "hint"));
    for (const auto& size : draw::paperSizes()) {
        auto* content = new QGridLayout;
        content->addWidget(
            label(QStringLiteral("%1 \u00b7 %2")
                      .arg(QLatin1String(size.label), QString::fromStdString(draw::paperCentimetres(size))),
                  "strong"),
            0, 0);
        content->addWidget(label(tr(size.note), "hint"), 1, 0);
        auto* rating = label(QString());
        rating->setObjectName(QStringLiteral("rating-") + QLatin1String(size.id));
        rating->setTextFormat(Qt::RichText);
        rating->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        content->addWidget(rating, 0, 1, 2, 1);
        sizeRatings_[QLatin1String(size.id)] = rating;
        auto* card = optionCard(QStringLiteral("size-") + QLatin1String(size.id), content);
        const std::string id = size.id;
        connect(card, &ClickableCard::clicked, this, [this, id] { change([&](auto& o) { o.sizeId = id; }); });
        sizeCards_.emplace_back(QLatin1String(size.id), card);
        v->addWidget(card);
    }
    v->addStretch();
    return page;
}

QWidget* WallPrintWizard::buildBackgroundStep() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("backgroundStep"));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    int k = 0;
    for (const auto& bg : draw::wallBackgrounds()) {
        auto* content = new QHBoxLayout;
        content->addWidget(new BackgroundSwatch(QLatin1String(bg.id)));
        auto* texts = new QVBoxLayout;
        texts->addWidget(label(tr(bg.label), "strong"));
        texts->addWidget(label(tr(bg.hint), "hint"));
        content->addLayout(texts, 1);
        auto* card = optionCard(QStringLiteral("background-") + QLatin1String(bg.id), content);
        const std::string id = bg.id;
        connect(card, &ClickableCard::clicked, this, [this, id] { change([&](auto& o) { o.bgId = id; }); });
        backgroundCards_.emplace_back(QLatin1String(bg.id), card);
        grid->addWidget(card, k / 2, k % 2);
        ++k;
    }
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* WallPrintWizard::buildExportStep() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("exportStep"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    v->addWidget(label(tr("File format"), "fieldLabel"));
    for (const char* format : {"pdf", "png"}) {
        auto* content = new QVBoxLayout;
        auto* text = label(QString(), "strong");
        if (std::string(format) == "pdf")
            pdfChoice_ = text;
        else
            text->setText(tr("PNG \u2014 high-resolution image"));
        content->addWidget(text);
        auto* card = optionCard(QStringLiteral("format-") + QLatin1String(format), content);
        const std::string f = format;
        connect(card, &ClickableCard::clicked, this, [this, f] { change([&](auto& o) { o.format = f; }); });
        formatCards_.emplace_back(QLatin1String(format), card);
        v->addWidget(card);
    }
    summary_ = label(QString());
    summary_->setObjectName(QStringLiteral("wallSummary"));
    summary_->setTextFormat(Qt::RichText);
    v->addWidget(summary_);
    closing_ = label(QString(), "hint");
    v->addWidget(closing_);
    v->addStretch();
    return page;
}

void WallPrintWizard::refreshSteps() {
    refreshing_ = true;
    const auto& o = options_;
    const QString style = QString::fromStdString(o.renderStyle);
    markCurrent(styleCards_, style);
    const bool cards = o.renderStyle == "cards";
    photosBox_->setVisible(cards);
    photosRemark_->setVisible(cards);
    photosBox_->setChecked(o.includePhotos);
    photosCaution_->setVisible(cards && o.includePhotos);
    family_->setValue(QString::fromStdString(o.side));
    generations_->setValue(QString::number(o.maxGen));
    directLine_->setChecked(o.directLine);

    for (auto [edit, text] : {std::pair{name_, &o.name}, std::pair{subtitle_, &o.subtitle},
                              std::pair{subtitle2_, &o.subtitle2}, std::pair{footer_, &o.footer}})
        if (edit->text().toStdString() != *text)
            edit->setText(QString::fromStdString(*text));
    titleFont_->setValue(QString::fromStdString(o.titleFont));
    subFont_->setValue(QString::fromStdString(o.subFont));
    titleScale_->setValue(sliderOf(o.titleScale));
    subScale_->setValue(sliderOf(o.subScale));
    titleScaleLabel_->setText(tr("Title size \u00b7 %1%").arg(sliderOf(o.titleScale)));
    subScaleLabel_->setText(tr("Subtitle size \u00b7 %1%").arg(sliderOf(o.subScale)));
    subFontRow_->setVisible(!QString::fromStdString(o.subtitle).trimmed().isEmpty());
    checkValue(inks_, o.titleColor);
    for (auto* swatch : inks_->buttons())
        swatch->setEnabled(inksEnabled());
    navyRemark_->setVisible(!inksEnabled());
    checkValue(titleAlign_, o.titleAlign);
    checkValue(footerAlign_, o.footerAlign);
    footerAlignRow_->setVisible(!QString::fromStdString(o.footer).trimmed().isEmpty());

    const draw::PaperSize& paper = draw::paperSize(o.sizeId);
    markCurrent(sizeCards_, QLatin1String(paper.id));
    markCurrent(backgroundCards_, QString::fromStdString(o.bgId));
    markCurrent(formatCards_, QString::fromStdString(o.format));
    pdfChoice_->setText(tr("PDF \u2014 print-ready %1 page").arg(QLatin1String(paper.label)));

    QString quality;
    if (drawingWidth_ > 0) {
        for (const auto& size : draw::paperSizes()) {
            const draw::Quality q = draw::rateQuality(drawingWidth_, drawingHeight_, size);
            sizeRatings_[QLatin1String(size.id)]->setText(QStringLiteral("<span style=\"color:%1\">%2</span>")
                                                              .arg(QLatin1String(q.colour), tr(q.label)));
        }
        const draw::Quality q = draw::rateQuality(drawingWidth_, drawingHeight_, paper);
        quality = describeQuality(q);
        preview_->setBadges(
            QStringLiteral("%1 \u00b7 %2")
                .arg(QLatin1String(paper.label), QString::fromStdString(draw::paperCentimetres(paper))),
            quality, QColor(QLatin1String(q.colour)));
    }

    QString summary = QStringLiteral("<b>") + tr("Style:") + QStringLiteral("</b> ") +
                      (cards ? tr("Cards") : tr("Names only (line art)"));
    const QString name = QString::fromStdString(o.name).trimmed();
    if (!name.isEmpty()) {
        const QString sub = QString::fromStdString(o.subtitle).trimmed();
        summary += QStringLiteral("<br><b>") + tr("Title:") + QStringLiteral("</b> ") +
                   (name + (sub.isEmpty() ? QString() : QStringLiteral(" \u2014 ") + sub)).toHtmlEscaped();
    }
    summary += QStringLiteral("<br><b>") + tr("Family:") + QStringLiteral("</b> ") +
               exports::familyLabel(QString::fromStdString(o.side));
    summary += QStringLiteral("<br><b>") + tr("Size:") + QStringLiteral("</b> ") +
               QStringLiteral("%1 \u00b7 %2")
                   .arg(QLatin1String(paper.label), QString::fromStdString(draw::paperCentimetres(paper))) +
               (quality.isEmpty() ? QString() : QStringLiteral(" \u00b7 ") + quality);
    const auto& backgrounds = draw::wallBackgrounds();
    QString bgLabel = tr(backgrounds.front().label);
    for (const auto& bg : backgrounds)
        if (o.bgId == bg.id)
            bgLabel = tr(bg.label);
    summary += QStringLiteral("<br><b>") + tr("Background:") + QStringLiteral("</b> ") + bgLabel;
    summary_->setText(summary);
    closing_->setText(
        tr("Take the exported %1 to any print shop \u2014 most online printers will do the rest.")
            .arg(QString::fromStdString(o.format).toUpper()));
    refreshing_ = false;
}

} // namespace kh::app
