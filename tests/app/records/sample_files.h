// Real files for the documents and gallery tests: PDFs written with QPdfWriter, pictures saved
// with QImage, and broken ones (empty, truncated, mislabelled).
#pragma once

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace kh::test {

inline QString writePdf(const QString& path, int pages,
                        const QString& text = QStringLiteral("Birth record")) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.fillRect(QRect(40, 40, 300, 60), QColor(40, 70, 107));
        painter.drawText(QPoint(40, 140), text + QStringLiteral(" \u2014 page ") + QString::number(page + 1));
    }
    return path;
}

inline QString writePicture(const QString& path, QSize size = {640, 480},
                            QColor colour = QColor(210, 140, 60)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size / 2), colour.darker(160));
    painter.end();
    // A name that is not a picture's (photo.pdf) still gets PNG bytes.
    const QString suffix = path.section(u'.', -1).toLower();
    const bool named = suffix == u"png" || suffix == u"jpg" || suffix == u"jpeg";
    image.save(path, named ? nullptr : "PNG");
    return path;
}

inline QString writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// The first half of a real PNG.
inline QString writeTruncatedPng(const QString& path) {
    writePicture(path, {400, 300});
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray whole = file.readAll();
    file.close();
    return writeBytes(path, whole.left(whole.size() / 2));
}

} // namespace kh::test
