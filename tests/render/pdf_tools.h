// Reading a PDF back with the tools a user has (poppler's pdftotext and pdffonts, qpdf): the
// texts in order, every font embedded with a Unicode map, a valid file. A missing tool skips its part.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

namespace kh::test {

// Runs a poppler or qpdf tool; nothing when it is not installed.
inline std::optional<QString> runTool(const QString& program, const QStringList& args,
                                      int* exitCode = nullptr) {
    if (QStandardPaths::findExecutable(program).isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, args);
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The file at `path` gives back `texts` in this order, embeds every font (at least `minFonts` of
// them) and passes qpdf --check. Answers false when pdftotext is not installed (nothing was checked).
inline bool readsBackWithTools(const QString& path, const QStringList& texts, int minFonts = 1) {
    const auto text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!text)
        return false;
    qsizetype at = 0;
    for (const QString& expected : texts) {
        const qsizetype found = text->indexOf(expected, at);
        EXPECT_GE(found, at) << expected.toStdString() << " missing or out of order in:\n"
                             << text->toStdString();
        if (found >= 0)
            at = found;
    }
    if (const auto fonts = runTool(QStringLiteral("pdffonts"), {path})) {
        const QStringList lines = fonts->split(u'\n', Qt::SkipEmptyParts).mid(2);
        EXPECT_GE(lines.size(), minFonts) << fonts->toStdString();
        for (const QString& line : lines) {
            const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
            // name type encoding emb sub uni object ID: "emb" and "uni" are yes for every font.
            EXPECT_GE(cols.size(), 7) << line.toStdString();
            if (cols.size() < 7)
                continue;
            EXPECT_EQ(cols[cols.size() - 5], u"yes") << "not embedded: " << line.toStdString();
            EXPECT_EQ(cols[cols.size() - 3], u"yes") << "no ToUnicode: " << line.toStdString();
        }
    }
    int code = -1;
    if (runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &code)) {
        EXPECT_EQ(code, 0) << "qpdf --check failed for " << path.toStdString();
    }
    return true;
}

} // namespace kh::test
