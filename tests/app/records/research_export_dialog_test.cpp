// "Export your research" from My Research's header: the attachments box and chooser, the format
// texts that follow them, a cancelled save, the PDF and the ZIP written (the PDF the same bytes
// as the command line's), and a failure that leaves the dialog open.
#include "app/records/research_export_dialog.h"
#include "app/records/research_view.h"
#include "app/records/sample_files.h"
#include "app/records/view_fixture.h"
#include "app/ui/card.h"
#include "app/ui/notices.h"
#include "core/model/schema.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using Json = kh::Json;
using kh::app::ResearchExportDialog;
using Format = ResearchExportDialog::Format;

namespace {

// Builds a link-mode attachment record. The id is "att_" plus the path, so each path gives a
// distinct id. fileName is the text after the last slash, and kind is "file" unless a caller
// passes "folder".
Json attachment(const QString& path, const char* ext, const char* kind = "file") {
    return Json{{"id", "att_" + path.toStdString()},
                {"path", path.toStdString()},
                {"fileName", path.section(u'/', -1).toStdString()},
                {"ext", ext},
                {"storageMode", "link"},
                {"kind", kind}};
}

struct ExportFixture : kh::test::ViewFixture<kh::app::ResearchView> {
    using ViewFixture::ViewFixture;
    // Clicks the view's export button and returns the dialog the fixture finds afterwards.
    ResearchExportDialog* open() {
        view->exportButton()->click();
        return dialog<ResearchExportDialog>();
    }
};

// Seeds two items. The first holds a pdf, a png and a link to the temp directory itself as a
// folder attachment; the second holds one jpg. Three files in all can go with an export, since the
// folder does not count.
Json library(const kh::test::TempDir& files) {
    const QString dir = QString::fromStdString(files.path().string());
    Json item = kh::model::newResearchItem("contact");
    item["id"] = "info_a";
    item["title"] = "Catholic Social Services";
    item["folder"] = "Agencies";
    item["attachments"] = {attachment(kh::test::writePdf(dir + "/letter.pdf", 2), "pdf"),
                           attachment(kh::test::writePicture(dir + "/card.png"), "png"),
                           attachment(dir, "", "folder")};
    Json other = kh::model::newResearchItem("photo");
    other["id"] = "info_b";
    other["title"] = "Hospital photo";
    other["attachments"] = {attachment(kh::test::writePicture(dir + "/ward.jpg"), "jpg")};
    return Json{{"profile", {{"displayName", "Ida Moss"}}}, {"information", {item, other}}};
}

} // namespace

TEST(ResearchExportDialog, AttachmentsBoxChooserAndTheFormatTexts) {
    kh::test::TempDir files;
    ExportFixture f(library(files));
    ResearchExportDialog* dialog = f.open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), "Export your research");
    ASSERT_TRUE(dialog->withAttachments());
    // Attachments start off, and the selection count stays hidden until they are switched on.
    EXPECT_FALSE(dialog->withAttachments()->isChecked());
    EXPECT_FALSE(dialog->selectionLabel()->isVisible());
    EXPECT_EQ(dialog->actionLabel(Format::Pdf)->text(), "Export PDF");
    // Without attachments the Word card writes a .doc.
    EXPECT_EQ(dialog->actionLabel(Format::Word)->text(), "Export .doc");

    dialog->withAttachments()->click();
    EXPECT_TRUE(dialog->selectionLabel()->isVisible());
    EXPECT_EQ(dialog->selectionLabel()->text(), "3 of 3 selected"); // the linked folder is no candidate
    // With attachments chosen, the Word card's output becomes a .zip holding the document and the
    // files.
    EXPECT_EQ(dialog->actionLabel(Format::Word)->text(), "Export .zip");
    QStringList pdfTexts;
    for (const QLabel* label : dialog->formatCard(Format::Pdf)->findChildren<QLabel*>())
        pdfTexts << label->text();
    EXPECT_TRUE(pdfTexts.contains("Best for reading, printing and keeping. Attachments are added as pages."))
        << pdfTexts.join(" | ").toStdString();

    kh::app::ModalDialog* chooser = dialog->openChooser();
    // QPointer turns null once the chooser is deleted, which the last wait relies on.
    QPointer<kh::app::ModalDialog> chooserAlive(chooser);
    const auto rows = chooser->findChildren<QCheckBox*>(QStringLiteral("attachmentRow"));
    ASSERT_EQ(rows.size(), 3);
    // Each row reads the file name, a newline, then the owning item's title in curly quotes.
    EXPECT_EQ(rows[0]->text(), "letter.pdf\nfrom “Catholic Social Services”");
    auto* all = chooser->findChild<QPushButton*>(QStringLiteral("selectAllAttachments"));
    EXPECT_EQ(all->text(), "Clear all");
    QTest::mouseClick(rows[1], Qt::LeftButton, {}, rows[1]->rect().center()); // a click anywhere on the row
    EXPECT_EQ(dialog->selectionLabel()->text(), "2 of 3 selected");
    // Once one row is cleared, the toggle button offers Select all again.
    EXPECT_EQ(all->text(), "Select all");
    // chosen() follows row order: the pdf, the png (now off), then the jpg from the second item.
    EXPECT_EQ(dialog->chosen(), (std::vector<bool>{true, false, true}));
    // The toggle selects all when any row is off and clears all when every row is on, giving 3
    // then 0.
    all->click();
    EXPECT_EQ(dialog->selectionLabel()->text(), "3 of 3 selected");
    all->click();
    EXPECT_EQ(dialog->selectionLabel()->text(), "0 of 3 selected");
    // With none chosen nothing goes with the export.
    EXPECT_EQ(dialog->actionLabel(Format::Word)->text(), "Export .doc");
    chooser->findChild<QPushButton*>(QStringLiteral("attachmentsDone"))->click();
    // Done deletes the chooser later, so the check waits until the QPointer is null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !chooserAlive; }, 5000));
}

TEST(ResearchExportDialog, SavesPdfAndZipAndShowsFailures) {
    kh::test::TempDir files;
    ExportFixture f(library(files));
    kh::test::TempDir out;
    ResearchExportDialog* dialog = f.open();
    ASSERT_TRUE(dialog);
    // The same name is passed to the command line below, so both outputs carry it.
    dialog->preparedFor()->setText("Jane");
    dialog->withAttachments()->click();

    // A cancelled save dialog starts nothing.
    dialog->start(Format::Pdf);
    EXPECT_EQ(f.ctx->services.asked.back().filters.first().name, "PDF");
    EXPECT_TRUE(f.ctx->services.asked.back().title.startsWith("research-export-"));
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_FALSE(dialog->savedLabel()->isVisible());

    const QString pdf = QString::fromStdString((out.path() / "research.pdf").string());
    f.ctx->services.saveAnswers.enqueue(pdf);
    // Clicking the card starts the export just as start() does.
    QTest::mouseClick(dialog->formatCard(Format::Pdf), Qt::LeftButton);
    EXPECT_TRUE(dialog->isRunning());
    // While running, the card's label changes, the other format's card is disabled and the
    // progress bar shows.
    EXPECT_EQ(dialog->actionLabel(Format::Pdf)->text(), "Preparing…");
    EXPECT_FALSE(dialog->formatCard(Format::Word)->isEnabled());
    EXPECT_TRUE(dialog->progressBar()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isRunning(); }, 30000));
    EXPECT_EQ(dialog->savedLabel()->text(), "Saved your PDF to " + pdf);
    EXPECT_FALSE(dialog->progressBar()->isVisible());
    EXPECT_TRUE(dialog->isVisible()); // stays open for another export

    // The command line writes the same bytes.
    const std::string cliPdf = (out.path() / "cli.pdf").string();
    QProcess cli;
    // The command-line tool's path comes from KH_CLI_PATH. It is run with the same prepared-for
    // name and attachments, so the byte comparison needs both writers to produce identical output
    // for the same library.
    cli.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    cli.start(KH_CLI_PATH, {"export", "research", "-o", QString::fromStdString(cliPdf), "--prepared-for",
                            "Jane", "--attachments"});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_TRUE(kh::test::readFile(pdf.toStdString()) == kh::test::readFile(cliPdf));

    const QString zip = QString::fromStdString((out.path() / "research.zip").string());
    f.ctx->services.saveAnswers.enqueue(zip);
    // With attachments on, the Word format asks for a ZIP archive.
    dialog->start(Format::Word);
    EXPECT_EQ(f.ctx->services.asked.back().filters.first().name, "ZIP archive");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isRunning(); }, 30000));
    EXPECT_EQ(dialog->savedLabel()->text(), "Saved your ZIP (document + attachments) to " + zip);
    QProcess unzip;
    // unzip -Z1 lists one entry name per line. If unzip cannot run, the listing check is skipped.
    // Attachments are numbered 01 to 03 across both items in order.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    if (unzip.waitForFinished(30000) && unzip.exitCode() == 0) {
        EXPECT_EQ(unzip.readAllStandardOutput().toStdString(),
                  "Research Document Export.doc\nattachments/01-letter.pdf\nattachments/02-card.png\n"
                  "attachments/03-ward.jpg\n");
    }

    // A place that cannot be written: the command's message, the dialog still open.
    f.ctx->services.saveAnswers.enqueue(QString::fromStdString((out.path() / "gone" / "r.pdf").string()));
    // The "gone" directory is never created, so writing there fails.
    dialog->start(Format::Pdf);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isRunning(); }, 30000));
    EXPECT_TRUE(dialog->failure()->isVisible());
    EXPECT_FALSE(dialog->failure()->text().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    // After a failure the cards are enabled again for another try.
    EXPECT_TRUE(dialog->formatCard(Format::Pdf)->isEnabled());
}
