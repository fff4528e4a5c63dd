// Pictures of the library's files: a small picture for a grid (an image decoded at that size, a
// PDF's first page) and the pages of a PDF for a preview. Files that are empty, damaged, locked by
// a password or not what their name says give a problem instead of a picture. Safe to call from
// any thread.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

namespace kh::render {

enum class PictureProblem {
    None,
    Missing,     // the file is not there (a linked file moved or deleted, a drive unplugged)
    Empty,       // 0 bytes
    Unreadable,  // not a picture or PDF of its kind: damaged, truncated, or mislabelled
    Locked,      // a PDF that needs a password
    Unsupported, // neither an image nor a PDF
};

struct Picture {
    QImage image; // null unless problem is None
    PictureProblem problem = PictureProblem::None;
};

// A picture that covers `box` (keeping its proportions, cropped by the caller): images are decoded
// at that size, never whole; a PDF's first page is drawn `box` wide on white.
Picture loadThumbnail(const QString& path, QSize box);

struct PagePictures {
    std::vector<QImage> pages; // pages 1 to min(page count, maxPages), each `width` wide
    PictureProblem problem = PictureProblem::None;
};
PagePictures renderPdfPages(const QString& path, int width, int maxPages);

// One line for the user about a problem ("This file is empty.").
QString problemText(PictureProblem problem);

} // namespace kh::render
