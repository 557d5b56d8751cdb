/*
 * Tests receipt printing end to end, with every receipt written to a PDF file and read back as
 * page size, page count and text. Each test function gets its own program folder and PDF capture
 * from init(), and writes the receipt settings first. It then calls PrintReceipt and checks the
 * files that were produced. Preview tests answer Qt's modal dialogs through UiScript, or through a
 * polling timer for dialogs the preview opens itself. Printer factories check that output only
 * ever reaches named PDF files, and that printing failures end quietly.
 */
#include "core/base/dates.h"
#include "core/settings/settings.h"
#include "gui/printing/receipt.h"
#include "gui/printing/receipt_output.h"
#include "support/program_folder.h"
#include "support/receipt_pdf.h"
#include "support/ui_script.h"

#include <QAction>
#include <QComboBox>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

namespace {
// Builds one fixed receipt that every case starts from. The balances follow 120.5 + 45.25 =
// 165.75, not 75.25, so each label's value can be told apart in the extracted text. The date is
// fixed, so a date check cannot pass by printing today's date.
ReceiptData sample()
{
    ReceiptData d;
    d.shopName = QStringLiteral("好运来超市");
    d.date = QDate(2024, 3, 15);
    d.cardNumber = QStringLiteral("VIP0012345678");
    d.holder = QStringLiteral("张三丰");
    d.phone = QStringLiteral("13800138000");
    d.balanceBefore = QStringLiteral("120.5");
    d.amount = QStringLiteral("45.25");
    d.received = QStringLiteral("40");
    d.balanceAfter = QStringLiteral("75.25");
    d.footer = QStringLiteral("谢谢惠顾，欢迎再次光临！");
    return d;
}

// Writes the four receipt keys as raw text, so tests can store values the program would never
// write itself, such as "两" as a copy count or "是" as the print switch.
void setReceiptKeys(const QString &print, const QString &preview, const QString &copies, const QString &width)
{
    using namespace settings;
    writeText(key::PrintReceipt, print);
    writeText(key::Preview, preview);
    writeText(key::Copies, copies);
    writeText(key::Width, width);
}

// Qt's own dialogs run their own modal loop: answer the next one of type D when it shows.
template <class D> void whenShown(std::function<void(D *)> answer)
{
    // The timer has no parent and is started before the modal loop opens. It polls every 20 ms,
    // because the dialog only exists once the preview's action runs inside that loop.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto *d = qobject_cast<D *>(QApplication::activeModalWidget())) {
            // The timer is stopped and deleted before the answer runs, so the answer is given to
            // at most one dialog even if it opens a further modal loop.
            poll->deleteLater();
            poll->stop();
            answer(d);
        }
    });
    poll->start(20);
}

QAction *previewAction(QPrintPreviewDialog *preview, const char *text)
{
    // Looks up the caption through the preview dialog's translation context, so the match still
    // works when a translation is installed. Returns nullptr when no action carries that caption.
    const QString caption = QCoreApplication::translate("QPrintPreviewDialog", text);
    for (QAction *a : preview->findChildren<QAction *>()) {
        if (a->text() == caption)
            return a;
    }
    return nullptr;
}

// "Page size: w x h pts" of pdfinfo, in millimetres.
QSizeF pageSizeMm(const QString &pdf)
{
    for (const QString &line : PdfReceipts::info(pdf).split(u'\n')) {
        if (line.startsWith(QLatin1String("Page size:"))) {
            // For "Page size: 215.43 x 300 pts" the part after the colon splits into "215.43", "x"
            // and "300". Width is then 215.43 × 25.4 / 72 ≈ 76 mm, and height 300 pts ≈ 105.8 mm.
            const QStringList parts = line.section(u':', 1).simplified().split(u' ');
            return QSizeF(parts.value(0).toDouble(), parts.value(2).toDouble()) * 25.4 / 72.0;
        }
    }
    // An empty size is returned when no "Page size:" line is found, so any width check on it
    // fails.
    return {};
}

// pdftotext keeps the layout's blanks; compare without them.
QString squeezed(QString s) { return s.remove(u' ').remove(u'\n'); }
} // namespace

// Registers the enum with Qt's meta-type system, so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(ReceiptKind)

class ReceiptsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and each data row, so every case starts with an
    // empty folder and no captured PDFs.
    void init()
    {
        folder_ = std::make_unique<ProgramFolder>();
        pdf_ = std::make_unique<PdfReceipts>();
    }
    void cleanup()
    {
        // Released in the reverse order of creation.
        pdf_.reset();
        folder_.reset();
    }

    // Each of the nine receipts: its page width, its title and labels, and what the window showed.
    void printsEachReceipt_data()
    {
        // pageMm is the page width the PDF must show. For the 120 setting, the new-card and
        // recharge rows expect 115 mm and the consumption row expects 120 mm.
        QTest::addColumn<ReceiptKind>("kind");
        QTest::addColumn<QString>("width");
        QTest::addColumn<double>("pageMm");
        QTest::addColumn<QStringList>("expected");
        // Shared by all rows: the shop, card number, holder, amount, footer and print-date label
        // must appear on every receipt kind.
        const QStringList common{QStringLiteral("好运来超市"), QStringLiteral("VIP0012345678"), QStringLiteral("张三丰"),
                                 QStringLiteral("45.25"), QStringLiteral("谢谢惠顾，欢迎再次光临！"),
                                 QStringLiteral("打印日期")};
        const QStringList newCard = common + QStringList{QStringLiteral("新卡充值凭证"), QStringLiteral("13800138000"),
                                                         QStringLiteral("实收金额：40")};
        const QStringList recharge = common + QStringList{QStringLiteral("旧卡充值凭证"), QStringLiteral("原有金额：120.5"),
                                                          QStringLiteral("本次充值：45.25"), QStringLiteral("实收金额：40"),
                                                          QStringLiteral("卡内余额：75.25")};
        const QStringList consumption = common + QStringList{QStringLiteral("刷卡消费凭证"), QStringLiteral("原有金额：120.5"),
                                                             QStringLiteral("本次消费：45.25")};
        // The rows differ by width as well as kind: at 58 mm the new-card receipt also shows the
        // phone label, and the wide layout labels the amount differently. The consumption rows
        // expect both full-width and ASCII colons depending on width.
        QTest::newRow("new card 58") << ReceiptKind::NewCard << "58" << 58.0
                                     << newCard + QStringList{QStringLiteral("本次充值：45.25"), QStringLiteral("电话：")};
        QTest::newRow("new card 76") << ReceiptKind::NewCard << "76" << 76.0
                                     << newCard + QStringList{QStringLiteral("本次充值：45.25")};
        QTest::newRow("new card wide") << ReceiptKind::NewCard << "120" << 115.0
                                       << newCard + QStringList{QStringLiteral("充值金额：45.25")};
        QTest::newRow("recharge 58") << ReceiptKind::Recharge << "58" << 58.0 << recharge;
        QTest::newRow("recharge 76") << ReceiptKind::Recharge << "76" << 76.0 << recharge;
        QTest::newRow("recharge wide") << ReceiptKind::Recharge << "120" << 115.0 << recharge;
        QTest::newRow("consumption 58") << ReceiptKind::Consumption << "58" << 58.0
                                        << consumption + QStringList{QStringLiteral("卡内余额：75.25"),
                                                                     QStringLiteral("打印日期:"), QStringLiteral("日期：")};
        QTest::newRow("consumption 76") << ReceiptKind::Consumption << "76" << 76.0
                                        << consumption + QStringList{QStringLiteral("卡内余额:75.25"),
                                                                     QStringLiteral("打印日期:"), QStringLiteral("日期:")};
        QTest::newRow("consumption 120") << ReceiptKind::Consumption << "120" << 120.0
                                         << consumption + QStringList{QStringLiteral("卡内余额:75.25"),
                                                                      QStringLiteral("打印日期：")};
    }
    void printsEachReceipt()
    {
        QFETCH(ReceiptKind, kind);
        QFETCH(QString, width);
        QFETCH(double, pageMm);
        QFETCH(QStringList, expected);
        // The data tag becomes the PDF prefix with spaces turned into dashes, e.g. "new card 58"
        // becomes "new-card-58".
        pdf_->setPrefix(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        // Print on, preview off, one copy, so exactly one PDF is expected with no dialog.
        setReceiptKeys(QStringLiteral("1"), settings::No, QStringLiteral("1"), width);

        PrintReceipt(kind, sample());

        const QStringList files = pdf_->files();
        QCOMPARE(files.size(), 1);
        QCOMPARE(PdfReceipts::pages(files[0]), 1);
        // Allows 0.5 mm for point-to-millimetre rounding. On failure, the whole PDF info is shown.
        QVERIFY2(qAbs(PdfReceipts::pageWidthMm(files[0]) - pageMm) < 0.5,
                 qPrintable(PdfReceipts::info(files[0])));
        // Both sides are squeezed, so a label the layout broke across lines or padded with spaces
        // still matches.
        const QString text = squeezed(PdfReceipts::text(files[0]));
        for (const QString &e : expected)
            QVERIFY2(text.contains(squeezed(e)), qPrintable(e + QStringLiteral(" missing in: ") + text));
        // The window's picker date, not today's.
        QVERIFY(text.contains(squeezed(dates::shortDate(QDate(2024, 3, 15)))));
    }

    // Long texts wrap inside the 58 mm page: nothing runs off its right edge.
    void longTextsWrapOnNarrowPaper()
    {
        // Uses the narrowest width with a consumption receipt. Each long field must still be found
        // whole once blanks and line breaks are removed, which only holds if it wrapped rather
        // than being cut off.
        pdf_->setPrefix(QStringLiteral("long-58"));
        setReceiptKeys(QStringLiteral("1"), settings::No, QStringLiteral("1"), QStringLiteral("58"));
        ReceiptData d = sample();
        d.shopName = QStringLiteral("好运来连锁超市股份有限公司第一百二十三分店");
        d.cardNumber = QStringLiteral("12345678901234567890123456789012");
        d.holder = QStringLiteral("Alexander Maximilian Featherstonehaugh");
        d.balanceBefore = QStringLiteral("123456789012.3456");
        d.footer = QStringLiteral("本卡仅限本店使用，不记名、不挂失、不兑现。请妥善保管您的会员卡，谢谢惠顾，欢迎再次光临！");
        PrintReceipt(ReceiptKind::Consumption, d);
        QCOMPARE(pdf_->files().size(), 1);
        const QString text = squeezed(PdfReceipts::text(pdf_->files()[0]));
        for (const QString &e : {d.shopName, d.cardNumber, d.holder, d.balanceBefore, d.footer})
            QVERIFY2(text.contains(squeezed(e)), qPrintable(e + QStringLiteral(" missing in: ") + text));
    }

    // Which settings print how many receipts, directly or through the preview.
    void settingsDecide_data()
    {
        QTest::addColumn<QString>("print");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("width");
        QTest::addColumn<int>("printed");
        QTest::addColumn<int>("previewed");
        // Only a whole-number switch other than 0 turns printing on ("2" prints, "0" and "是" do
        // not). Copies of 0 or a non-integer print nothing, and a width outside the supported set
        // prints nothing even with preview on. An empty preview value prints directly.
        QTest::newRow("two copies") << "1" << "否" << "2" << "58" << 2 << 0;
        QTest::newRow("no copies") << "1" << "否" << "0" << "58" << 0 << 0;
        QTest::newRow("copies no integer") << "1" << "否" << "两" << "58" << 0 << 0;
        QTest::newRow("width 99") << "1" << "否" << "1" << "99" << 0 << 0;
        QTest::newRow("width 80") << "1" << "是" << "1" << "80" << 0 << 0;
        QTest::newRow("switch off") << "0" << "否" << "1" << "58" << 0 << 0;
        QTest::newRow("switch hand-edited yes") << "是" << "否" << "1" << "58" << 0 << 0;
        QTest::newRow("switch other integer") << "2" << "否" << "1" << "76" << 1 << 0;
        QTest::newRow("empty preview prints") << "1" << "" << "1" << "120" << 1 << 0;
        // Two copies with preview on open the preview twice, once per copy, and print nothing
        // because each preview is rejected.
        QTest::newRow("preview twice") << "1" << "是" << "2" << "76" << 0 << 2;
    }
    void settingsDecide()
    {
        QFETCH(QString, print);
        QFETCH(QString, preview);
        QFETCH(QString, copies);
        QFETCH(QString, width);
        QFETCH(int, printed);
        QFETCH(int, previewed);
        setReceiptKeys(print, preview, copies, width);
        UiScript script;
        int previews = 0;
        for (int i = 0; i < previewed; ++i) {
            // One answer is queued per expected preview. Each answer counts only preview dialogs
            // and rejects them, so nothing is printed from the preview.
            script.onModal([&previews](QDialog *d) {
                if (qobject_cast<QPrintPreviewDialog *>(d))
                    ++previews;
                return int(QDialog::Rejected);
            });
        }

        PrintReceipt(ReceiptKind::Recharge, sample());

        QCOMPARE(pdf_->files().size(), printed);
        QCOMPARE(script.modalCount(), previewed);
        QCOMPARE(previews, previewed);
        // None of these settings, valid or not, may raise a message box.
        QVERIFY(script.messages().isEmpty());
    }

    // The preview shows the same receipt; printing from it goes to the receipt printer.
    void previewDrawsTheReceipt()
    {
        setReceiptKeys(QStringLiteral("1"), settings::Yes, QStringLiteral("1"), QStringLiteral("58"));
        UiScript script;
        script.onModal([](QDialog *d) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(d);
            // Emitting paintRequested by hand makes the receipt draw onto the preview's own
            // printer. Accepting then prints that printer's output, which must be the one captured
            // PDF.
            if (preview)
                emit preview->paintRequested(preview->printer());
            return int(QDialog::Accepted);
        });
        PrintReceipt(ReceiptKind::Consumption, sample());
        QCOMPARE(pdf_->files().size(), 1);
        const QString text = squeezed(PdfReceipts::text(pdf_->files()[0]));
        QVERIFY2(text.contains(QStringLiteral("刷卡消费凭证")) && text.contains(QStringLiteral("本次消费：45.25")),
                 qPrintable(text));
    }

    // Printed from the preview's own print button, after its page setup or not: the
    // receipt's roll-paper page reaches the printer, under a job name of its own.
    void printedFromThePreviewKeepsTheReceiptPage_data()
    {
        QTest::addColumn<bool>("pageSetup");
        QTest::newRow("print button") << false;
        QTest::newRow("page setup chose Letter, then print") << true;
    }
    void printedFromThePreviewKeepsTheReceiptPage()
    {
        QFETCH(bool, pageSetup);
        setReceiptKeys(QStringLiteral("1"), settings::Yes, QStringLiteral("1"), QStringLiteral("76"));
        UiScript script;
        bool choseLetter = false;
        // Any modal other than the preview is rejected. For the preview, page setup (if asked) and
        // then Print are triggered from inside its loop. The preview's result is returned as it
        // stands after printing.
        script.onModal([pageSetup, &choseLetter](QDialog *d) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(d);
            if (!preview)
                return int(QDialog::Rejected);
            if (pageSetup) {
                whenShown<QPageSetupDialog>([&choseLetter](QPageSetupDialog *setup) {
                    // Every visible combo offering the Letter page name is switched to it, and the
                    // choice is recorded. The test then asserts that the choice happened, so a
                    // page setup that offered no Letter entry fails.
                    const QString letter = QPageSize(QPageSize::Letter).name();
                    for (QComboBox *combo : setup->findChildren<QComboBox *>()) {
                        const int i = combo->findText(letter);
                        if (i >= 0 && combo->isVisibleTo(setup)) {
                            combo->setCurrentIndex(i);
                            choseLetter = true;
                        }
                    }
                    setup->accept();
                });
                previewAction(preview, "Page setup")->trigger();
            }
            previewAction(preview, "Print")->trigger();
            return d->result();
        });

        PrintReceipt(ReceiptKind::Consumption, sample());

        if (pageSetup)
            QVERIFY(choseLetter);
        // Printing from the preview goes through one print dialog.
        QCOMPARE(pdf_->printDialogs(), 1);
        QCOMPARE(pdf_->files().size(), 1);
        const QString file = pdf_->files()[0];
        const QSizeF page = pageSizeMm(file);
        // Even after Letter was chosen in page setup, the page stays 76 mm wide and shorter than
        // 200 mm, one page long, with the receipt text.
        QVERIFY2(qAbs(page.width() - 76) < 0.5, qPrintable(PdfReceipts::info(file)));
        QVERIFY2(page.height() < 200, qPrintable(PdfReceipts::info(file)));   // as long as the receipt, not a sheet
        QCOMPARE(PdfReceipts::pages(file), 1);
        QVERIFY2(squeezed(PdfReceipts::text(file)).contains(QStringLiteral("本次消费：45.25")), qPrintable(file));
        // The PDF title, read from the info output, must begin with the receipt job name.
        QVERIFY2(PdfReceipts::info(file).contains(QStringLiteral("Title:") ) &&
                     PdfReceipts::info(file).section(QStringLiteral("Title:"), 1).trimmed().startsWith(QStringLiteral("储值卡小票")),
                 qPrintable(PdfReceipts::info(file)));
    }

    // Nothing a test does reaches the machine's printers, whatever printers it has:
    // no printer handed out, the default printer, a PDF printer without a file, or a
    // printer chosen in the preview's print dialog are refused, and nothing is printed.
    void printsOnlyIntoNamedFiles_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("preview");
        QTest::newRow("no printer handed out") << "none" << false;
        QTest::newRow("default printer") << "default" << false;
        QTest::newRow("PDF without a file") << "unnamed" << false;
        QTest::newRow("default printer for the preview") << "default" << true;
        QTest::newRow("print dialog chose a printer") << "chosen" << true;
    }
    void printsOnlyIntoNamedFiles()
    {
        QFETCH(QString, printer);
        QFETCH(bool, preview);
        setReceiptKeys(QStringLiteral("1"), preview ? settings::Yes : settings::No, QStringLiteral("1"),
                       QStringLiteral("58"));
        // With an empty factory, asking for a printer throws PrinterRefused instead of handing out
        // one.
        if (printer == "none") {
            receipts::setPrinterFactory({});
            QVERIFY_THROWS_EXCEPTION(receipt_output::PrinterRefused, receipt_output::newPrinter());
        } else if (printer == "default") {
            // A high-resolution printer with default settings, i.e. the machine's default printer,
            // with no output file.
            receipts::setPrinterFactory([] { return std::make_unique<QPrinter>(QPrinter::HighResolution); });
        } else if (printer == "unnamed") {
            receipts::setPrinterFactory([] {
                auto p = std::make_unique<QPrinter>();
                p->setOutputFormat(QPrinter::PdfFormat);
                return p;
            });
        } else {
            // As the print dialog does when a printer of the machine is picked.
            pdf_->answerPrintDialog([](QPrinter &p) {
                p.setOutputFileName(QString());
                p.setOutputFormat(QPrinter::NativeFormat);
                return true;
            });
        }
        UiScript script;
        bool stillOpen = false;
        script.onModal([&stillOpen](QDialog *d) {
            if (auto *dialog = qobject_cast<QPrintPreviewDialog *>(d)) {
                // Triggers the preview's print and records, right after, whether the preview is
                // still shown.
                previewAction(dialog, "Print")->trigger();
                stillOpen = dialog->isVisible();
            }
            return int(QDialog::Rejected);
        });

        PrintReceipt(ReceiptKind::Consumption, sample());

        // Whatever printer was offered, no PDF may appear.
        QCOMPARE(pdf_->files().size(), 0);
        if (printer == "chosen") {
            // The print was refused after the dialog, said so, and the preview stayed open.
            QCOMPARE(pdf_->printDialogs(), 1);
            QVERIFY(stillOpen);
            QCOMPARE(script.messages().size(), 1);
            QVERIFY2(script.texts()[0].contains(QStringLiteral("printing refused")), qPrintable(script.texts()[0]));
        } else {
            // Refusal before anything was shown.
            QCOMPARE(script.modalCount(), 0);
            QVERIFY(script.messages().isEmpty());
        }
    }

    // Printing from the preview after its print dialog was cancelled: nothing is
    // printed and the preview stays open.
    void printDialogCancelledInThePreview()
    {
        setReceiptKeys(QStringLiteral("1"), settings::Yes, QStringLiteral("1"), QStringLiteral("58"));
        // The print dialog is answered with cancel.
        pdf_->answerPrintDialog([](QPrinter &) { return false; });
        UiScript script;
        bool stillOpen = false;
        script.onModal([&stillOpen](QDialog *d) {
            if (auto *dialog = qobject_cast<QPrintPreviewDialog *>(d)) {
                previewAction(dialog, "Print")->trigger();
                stillOpen = dialog->isVisible();
            }
            return int(QDialog::Rejected);
        });
        PrintReceipt(ReceiptKind::Consumption, sample());
        QCOMPARE(pdf_->printDialogs(), 1);
        // Cancelling the print dialog keeps the preview open, prints nothing, and raises no
        // message.
        QVERIFY(stillOpen);
        QCOMPARE(pdf_->files().size(), 0);
        QVERIFY(script.messages().isEmpty());
    }

    // Shop name and footer left empty by the caller come from the settings read now;
    // settings handed in are used as they are, whatever the file says meanwhile.
    void settingsReadAtTheCall()
    {
        setReceiptKeys(QStringLiteral("1"), settings::No, QStringLiteral("1"), QStringLiteral("58"));
        settings::writeText(settings::key::ShopName, QStringLiteral("文件里的店"));
        settings::writeText(settings::key::ReceiptFooter, QStringLiteral("文件里的尾"));
        ReceiptData d = sample();
        d.shopName.clear();
        d.footer.clear();
        // Captured while the width is still 58. The width is then set to 99, which prints nothing.
        const ReceiptSettings atStart = ReceiptSettings::read();
        settings::writeText(settings::key::Width, QStringLiteral("99"));

        // Without explicit settings the call reads the current file, so width 99 prints nothing.
        // With atStart it prints at 58, and the cleared shop name and footer are filled from the
        // stored keys.
        PrintReceipt(ReceiptKind::NewCard, d);
        QCOMPARE(pdf_->files().size(), 0);
        PrintReceipt(ReceiptKind::NewCard, d, atStart);
        QCOMPARE(pdf_->files().size(), 1);
        const QString text = squeezed(PdfReceipts::text(pdf_->files()[0]));
        QVERIFY2(text.contains(QStringLiteral("文件里的店")) && text.contains(QStringLiteral("文件里的尾")), qPrintable(text));
    }

    // No printer, a printer that cannot write, a failing driver: the step ends quietly.
    void printingErrorsAreSwallowed_data()
    {
        QTest::addColumn<int>("failure");
        QTest::newRow("factory throws") << 0;
        QTest::newRow("no printer") << 1;
        QTest::newRow("unwritable output") << 2;
    }
    void printingErrorsAreSwallowed()
    {
        QFETCH(int, failure);
        // Three copies are asked for, so a loop that went on after a failure would call the
        // factory more than once.
        setReceiptKeys(QStringLiteral("1"), settings::No, QStringLiteral("3"), QStringLiteral("58"));
        int asked = 0;
        receipts::setPrinterFactory([failure, &asked]() -> std::unique_ptr<QPrinter> {
            ++asked;
            // Failure 0 throws from the factory, failure 1 returns no printer, and failure 2
            // returns a PDF printer aimed at a folder that does not exist.
            if (failure == 0)
                throw std::runtime_error("printer driver failed");
            if (failure == 1)
                return nullptr;
            auto p = std::make_unique<QPrinter>();
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(QStringLiteral("/nonexistent-folder/receipt.pdf"));
            return p;
        });
        UiScript script;
        try {
            // Any exception leaving PrintReceipt fails the test.
            PrintReceipt(ReceiptKind::Consumption, sample());
        } catch (...) {
            QFAIL("an error left the receipt step");
        }
        QCOMPARE(asked, 1);   // the first failure ends the step
        QVERIFY(script.messages().isEmpty());
    }

private:
    // Recreated by init() and released by cleanup() for each case.
    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<PdfReceipts> pdf_;
};

QTEST_MAIN(ReceiptsTest)
#include "test_receipts.moc"
