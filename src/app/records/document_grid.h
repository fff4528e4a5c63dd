// The Documents view's card grid, painted: each card has its thumbnail (the picture, or a PDF's
// first page, or a placeholder naming the trouble), its badges, title, date added, Edit and
// Remove, the start of its description, its folder and tags. Cards can be dragged onto folders.
#pragma once

#include "app/ui/tile_canvas.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace kh::app {

inline constexpr const char* kDocumentMime = "application/x-kinhaven-document-id";

struct DocumentCard {
    QString id;
    QString title; // the title, else the file name
    QString path;
    QString ext;
    QString added; // the date added, in the user's format
    QString description;
    QString folder; // shown only in "All documents"
    QStringList tags;
    bool translated = false;
};

class DocumentGrid : public TileCanvas {
    Q_OBJECT
public:
    static constexpr int kMinCardWidth = 232;
    static constexpr int kThumbHeight = 152;
    static constexpr int kCardHeight = 288;
    enum class Zone { None, Thumbnail, Edit, Remove };

    explicit DocumentGrid(QWidget* parent = nullptr);
    void setCards(std::vector<DocumentCard> cards);
    const std::vector<DocumentCard>& cards() const { return cards_; }
    // Where a card's parts are, relative to the card.
    static QRect zoneRect(Zone zone, const QRect& card);
    // The text shown instead of a picture for a card ("" while it loads or has a picture).
    QString problemOf(int index) const;

Q_SIGNALS:
    void openRequested(const QString& id);
    void editRequested(const QString& id);
    void removeRequested(const QString& id);

protected:
    void paintTile(QPainter& painter, int index, const QRect& rect) override;
    void tileClicked(int index, const QPoint& inTile) override;
    QMimeData* dragData(int index) override;

private:
    void thumbnailReady(const QString& path);
    QSize thumbBox(const QRect& card) const;
    std::vector<DocumentCard> cards_;
    QHash<QString, QList<int>> byPath_;
};

// "PDF", "Photo", or the extension in capitals.
QString typeBadge(const QString& ext);
// The first 110 characters of a description, then "…".
QString shortDescription(const QString& text);

} // namespace kh::app
