/*
 * Drives the print-settings dialog Tdayinshezhi through Qt Test. Each case seeds the GBK settings
 * file in a fresh ProgramFolder, shows the dialog, edits widgets or clicks buttons, then checks
 * four things: the widgets, the keys read back with stored(), the messages captured by UiScript,
 * and the main window reached through MAIN. init builds the folder, main window, LongLivedWindows
 * and dialog in that order, and cleanup destroys them in reverse, so no state carries from one
 * slot to the next. Settings are read when the dialog is shown, so cases write the file before
 * show() or hide and show again to reload.
 */
#include "core/base/text.h"
#include "core/settings/settings.h"
#include "gui/app/long_lived_windows.h"
#include "gui/mainwindow/tmain.h"
#include "gui/transactions/tdayinshezhi.h"
#include "gui/widgets/marquee.h"
#include "support/file_size_limit.h"
#include "support/files_beside.h"
#include "support/program_folder.h"
#include "support/receipt_pdf.h"
#include "support/stored_setting.h"
#include "support/ui_script.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {
// The "<missing>" fallback lets a case tell a key that was never written apart from one saved as
// an empty string, as the slogan check after a refused save and the cancelled picture case do.
QString stored(const settings::Key &key) { return storedSetting(key, QStringLiteral("<missing>")); }
// Blanks and line breaks are dropped because text pulled from a PDF can be split or spaced
// differently from what was printed, while the content checks only care about the characters.
QString squeezed(QString s) { return s.remove(u' ').remove(u'\n'); }
} // namespace

class DayinshezhiTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The folder is created first and destroyed last in cleanup, so none of the windows
        // outlives the folder holding the settings file.
        folder_ = std::make_unique<ProgramFolder>();
        main_ = std::make_unique<TMAIN>();
        // The global MAIN is how the dialog and the assertions reach the main window; cleanup
        // clears it before main_ is destroyed so it never dangles.
        MAIN = main_.get();
        run_ = std::make_unique<LongLivedWindows>();   // tells the main window of saved settings
        dialog_ = std::make_unique<Tdayinshezhi>();
    }
    void cleanup()
    {
        // Teardown runs in reverse of init: the dialog goes before the objects it may call into.
        dialog_.reset();
        run_.reset();
        MAIN = nullptr;
        main_.reset();
        folder_.reset();
    }

    // One GBK file with CRLF line ends covers every key: the preview value 否 selects item 1 of
    // RadioGroup2Items, width 120 selects item 2 of RadioGroup1Items, and the two prompt values
    // set CheckBox2 off and CheckBox3 on.
    void loadsEveryKey()
    {
        folder_->writeSettings(text::toGbk(QStringLiteral("[程序参数]\r\n店铺名称=好运来\r\n广告语=欢迎光临\r\n小票尾=谢谢惠顾\r\n"
                                                          "背景=/tmp/x.jpg\r\n份数=3\r\n打印小票=1\r\n预览=否\r\n宽度=120\r\n"
                                                          "登陆提示=否\r\n备份提示=是\r\n")));
        dialog_->show();
        QCOMPARE(dialog_->Edit1->text(), QStringLiteral("好运来"));
        QCOMPARE(dialog_->Memo1->toPlainText(), QStringLiteral("欢迎光临"));
        QCOMPARE(dialog_->Memo2->toPlainText(), QStringLiteral("谢谢惠顾"));
        QCOMPARE(dialog_->Edit4->text(), QStringLiteral("/tmp/x.jpg"));
        QCOMPARE(dialog_->RzSpinner1->value(), 3);
        QVERIFY(dialog_->CheckBox1->isChecked());
        QCOMPARE(dialog_->RadioGroup2Items->checkedId(), 1);
        QCOMPARE(dialog_->RadioGroup1Items->checkedId(), 2);
        QVERIFY(!dialog_->CheckBox2->isChecked());
        QVERIFY(dialog_->CheckBox3->isChecked());
        QCOMPARE(dialog_->focusWidget(), dialog_->Edit1);
    }

    // Missing file: the dialog's defaults; "76 毫米" stays from creation only when the width is unknown.
    void defaultsAndUnknownWidth()
    {
        // No file was written, so these are the defaults: copies 1, item 0 in both groups, and
        // both prompt boxes checked.
        dialog_->show();
        QCOMPARE(dialog_->Edit1->text(), QString());
        QCOMPARE(dialog_->RzSpinner1->value(), 1);
        QVERIFY(!dialog_->CheckBox1->isChecked());
        QCOMPARE(dialog_->RadioGroup2Items->checkedId(), 0);
        QCOMPARE(dialog_->RadioGroup1Items->checkedId(), 0);
        QVERIFY(dialog_->CheckBox2->isChecked() && dialog_->CheckBox3->isChecked());
        dialog_->hide();
        // Item 1 is picked while hidden, then width 80 is written, which matches no item.
        // Reloading on show leaves item 1 checked, so an unknown width keeps whatever the radio
        // group already holds.
        dialog_->RadioGroup1Items->button(1)->setChecked(true);
        settings::writeText(settings::key::Width, QStringLiteral("80"));
        dialog_->show();
        QCOMPARE(dialog_->RadioGroup1Items->checkedId(), 1);
    }

    // A copies value that is no whole number reads as one copy and the keys after it still load,
    // so saving writes what the file holds, not what the dialog showed before.
    void brokenCopiesStillLoads()
    {
        folder_->writeSettings(text::toGbk(QStringLiteral("[程序参数]\r\n店铺名称=好运来\r\n份数=两份\r\n打印小票=1\r\n"
                                                          "预览=否\r\n宽度=58\r\n登陆提示=否\r\n备份提示=否\r\n")));
        dialog_->show();
        // The copies value 两份 falls back to 1, and every key after it still loads: receipt on,
        // preview item 1, width 58 as item 0, both prompts off.
        QCOMPARE(dialog_->RzSpinner1->value(), 1);
        QVERIFY(dialog_->CheckBox1->isChecked());
        QCOMPARE(dialog_->RadioGroup2Items->checkedId(), 1);
        QCOMPARE(dialog_->RadioGroup1Items->checkedId(), 0);
        QVERIFY(!dialog_->CheckBox2->isChecked() && !dialog_->CheckBox3->isChecked());
        UiScript script;
        dialog_->BitBtn1->click();
        QCOMPARE(script.lastText(), QStringLiteral("保存成功！"));
        // The save writes the loaded values back: copies as "1" and both No answers as read.
        QCOMPARE(stored(settings::key::Copies), QStringLiteral("1"));
        QCOMPARE(stored(settings::key::Preview), settings::No);
        QCOMPARE(stored(settings::key::BackupPrompt), settings::No);
    }

    void refusesEmptyShopName()
    {
        // A blank-only name is refused before any key is written. The field is emptied, focus
        // returns to Edit1, the old name stays, and the new slogan's key is still missing.
        settings::writeText(settings::key::ShopName, QStringLiteral("旧店名"));
        dialog_->show();
        dialog_->Edit1->setText(QStringLiteral(" \t "));
        dialog_->Memo1->setPlainText(QStringLiteral("新广告"));
        UiScript script;
        dialog_->BitBtn1->click();
        QCOMPARE(script.texts(), QStringList{QStringLiteral("店铺名称不能为空！")});
        QCOMPARE(script.messages()[0].icon, ui::Icon::Error);
        QCOMPARE(script.messages()[0].title, QStringLiteral("提示"));
        QCOMPARE(dialog_->Edit1->text(), QString());
        QCOMPARE(dialog_->focusWidget(), dialog_->Edit1);
        QCOMPARE(stored(settings::key::ShopName), QStringLiteral("旧店名"));
        QCOMPARE(stored(settings::key::Slogan), QStringLiteral("<missing>"));
    }

    // A character the GBK settings file can't carry is refused, naming the field;
    // nothing is written (it would come back as "?").
    void refusesTextsTheFileCantCarry_data()
    {
        // Each row gives a field's object name and the caption the error message must name for it.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::newRow("shop name") << "Edit1" << QStringLiteral("店铺名称");
        QTest::newRow("slogan") << "Memo1" << QStringLiteral("滚动字幕");
        QTest::newRow("picture") << "Edit4" << QStringLiteral("背景图片");
        QTest::newRow("footer") << "Memo2" << QStringLiteral("小票尾部文字");
    }
    void refusesTextsTheFileCantCarry()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        settings::writeText(settings::key::ShopName, QStringLiteral("旧店名"));
        dialog_->show();
        // The message names only ☕ from this text, and the focus check proves the dialog moves to
        // the field holding it.
        const QString typed = QStringLiteral("咖啡☕与€");
        // The field is found by object name; it is either a QLineEdit or a QPlainTextEdit.
        if (auto *edit = dialog_->findChild<QLineEdit *>(field))
            edit->setText(typed);
        else
            dialog_->findChild<QPlainTextEdit *>(field)->setPlainText(typed);
        // A byte snapshot taken before the click, or empty if no file exists, so the check below
        // proves the refused save left the file byte for byte unchanged.
        const QByteArray before = [&] {
            QFile f(folder_->file(QStringLiteral("myini.ini")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        UiScript script;
        dialog_->BitBtn1->click();
        QCOMPARE(script.texts(), QStringList{QStringLiteral("“%1”中的字符“☕”无法保存，请删除后再保存！").arg(caption)});
        QCOMPARE(script.messages()[0].icon, ui::Icon::Error);
        QCOMPARE(dialog_->focusWidget()->objectName(), field);
        QFile f(folder_->file(QStringLiteral("myini.ini")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void savesEveryKeyAndTheMainWindow()
    {
        dialog_->show();
        // Surrounding blanks are trimmed in the field and in the stored name. The slogan is
        // trimmed too, as the marquee shows.
        dialog_->Edit1->setText(QStringLiteral("  好运来超市 "));
        dialog_->Memo1->setPlainText(QStringLiteral(" 全场八折 "));
        dialog_->Memo2->setPlainText(QStringLiteral("谢谢惠顾\n欢迎再来"));
        dialog_->Edit4->setText(QStringLiteral("/pictures/shop.jpg"));
        dialog_->RzSpinner1->setValue(2);
        dialog_->CheckBox1->setChecked(true);
        // Width item 2 is stored as "120". Preview item 1 and the unchecked CheckBox2 store No,
        // and the untouched CheckBox3 stores Yes.
        dialog_->RadioGroup1Items->button(2)->setChecked(true);
        dialog_->RadioGroup2Items->button(1)->setChecked(true);
        dialog_->CheckBox2->setChecked(false);
        UiScript script;
        dialog_->BitBtn1->click();

        QCOMPARE(script.texts(), QStringList{QStringLiteral("保存成功！")});
        QCOMPARE(script.messages()[0].icon, ui::Icon::Information);
        QCOMPARE(dialog_->Edit1->text(), QStringLiteral("好运来超市"));
        QCOMPARE(stored(settings::key::ShopName), QStringLiteral("好运来超市"));
        QCOMPARE(stored(settings::key::Background), QStringLiteral("/pictures/shop.jpg"));
        // A line break would split the value in the file; it is stored as a blank.
        QCOMPARE(stored(settings::key::ReceiptFooter), QStringLiteral("谢谢惠顾 欢迎再来"));
        QCOMPARE(stored(settings::key::Copies), QStringLiteral("2"));
        QCOMPARE(stored(settings::key::PrintReceipt), QStringLiteral("1"));
        QCOMPARE(stored(settings::key::Width), QStringLiteral("120"));
        QCOMPARE(stored(settings::key::Preview), settings::No);
        QCOMPARE(stored(settings::key::LoginHint), settings::No);
        QCOMPARE(stored(settings::key::BackupPrompt), settings::Yes);
        // The title is the saved name followed by a fixed suffix; Label1 and the marquee take the
        // name and the trimmed slogan.
        QCOMPARE(MAIN->windowTitle(), QStringLiteral("好运来超市QuenbyV8.5"));
        QCOMPARE(MAIN->Label1->text(), QStringLiteral("好运来超市"));
        QCOMPARE(MAIN->RzMarqueeStatus1->text(), QStringLiteral("全场八折"));
        // A successful save leaves the dialog open.
        QVERIFY(dialog_->isVisible());

        // The receipt switch is stored as "1"/"0", unlike the prompts, which use Yes/No.
        dialog_->CheckBox1->setChecked(false);
        dialog_->BitBtn1->click();
        QCOMPARE(stored(settings::key::PrintReceipt), QStringLiteral("0"));
    }

    void unwritableFileReportsFailure()
    {
        dialog_->show();
        // A directory with the settings file's name makes the write fail; the title must not take
        // the typed name.
        QDir(folder_->path()).mkdir(QStringLiteral("myini.ini"));   // a folder in its place
        dialog_->Edit1->setText(QStringLiteral("好运来"));
        UiScript script;
        dialog_->BitBtn1->click();
        QCOMPARE(script.texts(), QStringList{QStringLiteral("保存失败！")});
        QCOMPARE(script.messages()[0].icon, ui::Icon::Error);
        QVERIFY(MAIN->windowTitle() != QStringLiteral("好运来QuenbyV8.5"));
    }

    // One save is one replacement of the file: a write that fails part of the way
    // leaves every key of that save as it was, and the window says so.
    void failingWriteLeavesEveryKey()
    {
        const QByteArray before = text::toGbk(QStringLiteral("[程序参数]\r\n店铺名称=旧店\r\n小票尾=旧尾\r\n"));
        folder_->writeSettings(before);
        dialog_->show();
        dialog_->Edit1->setText(QStringLiteral("新店"));
        dialog_->Memo2->setPlainText(QStringLiteral("谢谢惠顾欢迎再来"));
        UiScript script;
        {
            // Writes are capped at 16 bytes beyond the old file, less than a save of every key
            // needs. The cap ends with this block, so the retry below writes freely.
            FileSizeLimit full(before.size() + 16);
            dialog_->BitBtn1->click();
        }
        QCOMPARE(script.texts(), QStringList{QStringLiteral("保存失败！")});
        QFile f(folder_->file(QStringLiteral("myini.ini")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file keeps the old bytes exactly: neither the name nor the footer from the failed
        // save got in.
        QCOMPARE(f.readAll(), before);
        QVERIFY(MAIN->windowTitle() != QStringLiteral("新店QuenbyV8.5"));
        // Saved again with room on the disk, every key lands.
        dialog_->BitBtn1->click();
        QCOMPARE(stored(settings::key::ShopName), QStringLiteral("新店"));
        QCOMPARE(stored(settings::key::ReceiptFooter), QStringLiteral("谢谢惠顾欢迎再来"));
    }

    // A save removes what a save cut short left beside the settings file, and none of the
    // shop's files named alike, such as a copy of the settings kept by hand.
    void saveRemovesOnlyTheProgramsLeftovers()
    {
        folder_->writeSettings(text::toGbk(QStringLiteral("[程序参数]\r\n店铺名称=旧店\r\n")));
        // Next to myini.ini, files are placed that look like an interrupted save's leftovers, plus
        // files only named alike. An empty check() after the save means the first were removed and
        // the second kept.
        FilesBeside files(folder_->path());
        QVERIFY(files.leftoversOf(QStringLiteral("myini.ini")));
        QVERIFY(files.lookAlikes(QStringLiteral("myini.ini")));
        dialog_->show();
        dialog_->Edit1->setText(QStringLiteral("新店"));
        UiScript script;
        dialog_->BitBtn1->click();
        QCOMPARE(script.texts(), QStringList{QStringLiteral("保存成功！")});
        QCOMPARE(stored(settings::key::ShopName), QStringLiteral("新店"));
        QCOMPARE(files.check(), QString());
    }

    // The chosen picture is stored and shown at once; a cancel applies what the field holds.
    void pictureAppliedAtOnce()
    {
        dialog_->show();
        const QString picture = folder_->file(QStringLiteral("image/001.jpg"));
        UiScript script;
        // The path is queued as the answer to the next file request, so Button1's file dialog
        // returns it without user input.
        script.file(picture);
        dialog_->Button1->click();
        QCOMPARE(dialog_->Edit4->text(), picture);
        QCOMPARE(stored(settings::key::Background), picture);
        // The picture is stored and shown on the main window with no click on save.
        QVERIFY(!MAIN->Image1->isHidden());
        // The file request carries no filter, so any file type can be picked.
        QVERIFY(script.fileRequests()[0].filter.isEmpty());

        // With no queued answer the next request is cancelled. The empty field is then applied:
        // the stored value is an empty string, not missing, the image hides, and no message
        // appears.
        dialog_->Edit4->clear();
        dialog_->Button1->click();   // cancelled
        QCOMPARE(stored(settings::key::Background), QString());
        QVERIFY(MAIN->Image1->isHidden());
        QVERIFY(script.messages().isEmpty());
    }

    // The test page follows the unsaved radio choice and the shop name as typed.
    void testPrintFollowsSelection_data()
    {
        // Each row gives the radio item, the expected PDF page width in millimetres and a
        // paragraph the page must contain. Item 2 (120) is expected at 115 mm.
        QTest::addColumn<int>("item");
        QTest::addColumn<double>("pageMm");
        QTest::addColumn<QString>("paragraph");
        QTest::newRow("58") << 0 << 58.0 << QStringLiteral("说明58毫米宽的打印是正常的！");
        QTest::newRow("76") << 1 << 76.0 << QStringLiteral("说明76毫米宽的打印是正常的！");
        QTest::newRow("120") << 2 << 115.0 << QStringLiteral("那就说明120毫米宽的打印是正常的！");
    }
    void testPrintFollowsSelection()
    {
        QFETCH(int, item);
        QFETCH(double, pageMm);
        QFETCH(QString, paragraph);
        // Printed output is captured as PDF files, named by the data tag so rows don't share
        // files.
        PdfReceipts pdf(QStringLiteral("test-page-") + QString::fromLatin1(QTest::currentDataTag()));
        dialog_->show();
        // Neither the name nor the width is saved; the test page must still use both.
        dialog_->Edit1->setText(QStringLiteral("未保存的店名"));
        dialog_->RadioGroup1Items->button(item)->setChecked(true);
        UiScript script;
        // The preview dialog is made to paint onto its printer, so the page reaches the PDF
        // capture, and is then accepted. Any other modal is accepted as is.
        script.onModal([](QDialog *d) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(d);
            if (preview)
                emit preview->paintRequested(preview->printer());
            return int(QDialog::Accepted);
        });
        dialog_->BitBtn3->click();
        QCOMPARE(script.modalCount(), 1);
        QCOMPARE(pdf.files().size(), 1);
        // Page width may differ from the expected millimetres by under 0.5.
        QVERIFY(qAbs(PdfReceipts::pageWidthMm(pdf.files()[0]) - pageMm) < 0.5);
        const QString text = squeezed(PdfReceipts::text(pdf.files()[0]));
        QVERIFY2(text.contains(QStringLiteral("欢迎光临")) && text.contains(QStringLiteral("未保存的店名")) &&
                     text.contains(paragraph),
                 qPrintable(text));
    }

    void enterMovesFocus()
    {
        dialog_->show();
        // Return moves focus forward like Tab: Edit1, Memo1, Edit4, the checked width radio; Memo2
        // goes on to RzSpinner1.
        const auto enter = [](QWidget *w) { QTest::keyClick(w, Qt::Key_Return); };
        enter(dialog_->Edit1);
        QCOMPARE(dialog_->focusWidget(), dialog_->Memo1);
        enter(dialog_->Memo1);
        QCOMPARE(dialog_->focusWidget(), dialog_->Edit4);
        // Return in Memo1 moves focus without adding a line break.
        QCOMPARE(dialog_->Memo1->toPlainText(), QString());
        enter(dialog_->Edit4);
        QCOMPARE(dialog_->focusWidget(), dialog_->RadioGroup1Items->checkedButton());
        enter(dialog_->Memo2);
        QCOMPARE(dialog_->focusWidget(), dialog_->RzSpinner1);
    }

    void memoHoldsAtMost250Bytes()
    {
        dialog_->show();
        // 125 copies of U+4E2D at two GBK bytes each make 250. The typed "x" would make 251, so it
        // is refused.
        dialog_->Memo2->setPlainText(QString(125, QChar(0x4E2D)));   // 250 bytes in GBK
        QCOMPARE(text::gbkLength(dialog_->Memo2->toPlainText()), 250);
        QTest::keyClicks(dialog_->Memo2, QStringLiteral("x"));
        QCOMPARE(text::gbkLength(dialog_->Memo2->toPlainText()), 250);
    }

    void longStoredTextsSurviveASave()
    {
        // Written by hand or by an older version: longer than the memo takes when typed.
        const QString slogan(200, QChar(0x6B22));   // 400 bytes in GBK
        const QString footer(150, QChar(0x8C22));
        // Both stored texts exceed the 250-byte cap (slogan 400, footer 300). They load in full,
        // and typing can't grow the footer.
        folder_->writeSettings(text::toGbk(QStringLiteral("[程序参数]\r\n店铺名称=好运来\r\n广告语=%1\r\n小票尾=%2\r\n")
                                               .arg(slogan, footer)));
        dialog_->show();
        QCOMPARE(dialog_->Memo1->toPlainText(), slogan);
        QCOMPARE(dialog_->Memo2->toPlainText(), footer);
        QTest::keyClicks(dialog_->Memo2, QStringLiteral("x"));   // it can't grow
        QCOMPARE(dialog_->Memo2->toPlainText(), footer);
        UiScript script;
        dialog_->BitBtn1->click();
        // The save writes the long texts back unshortened, so the cap limits only typing.
        QCOMPARE(stored(settings::key::Slogan), slogan);
        QCOMPARE(stored(settings::key::ReceiptFooter), footer);
    }

    void everyLabelNamesItsField()
    {
        // Every label but Label6 needs a buddy; a failure prints the label's object name.
        for (QLabel *l : dialog_->findChildren<QLabel *>()) {
            if (l != dialog_->Label6)
                QVERIFY2(l->buddy(), qPrintable(l->objectName()));
        }
        // No push button may be autoDefault, which in a QDialog would let a focused button take
        // the Return key used to move focus.
        for (QPushButton *b : dialog_->findChildren<QPushButton *>())
            QVERIFY(!b->autoDefault());
    }

private:
    // Each owned object is recreated by init and released by cleanup.
    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<TMAIN> main_;
    std::unique_ptr<LongLivedWindows> run_;
    std::unique_ptr<Tdayinshezhi> dialog_;
};

// QTEST_MAIN creates the application and runs each private slot with init and cleanup around it,
// once per row where a _data slot exists.
QTEST_MAIN(DayinshezhiTest)
#include "test_dayinshezhi.moc"
