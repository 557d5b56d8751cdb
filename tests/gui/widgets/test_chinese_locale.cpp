/*
 * Runs under the C locale, which main sets before the Application is built, and checks that the
 * program still writes as zh_CN does. The checks cover short dates from dates::shortDate and from
 * QDateEdit, the clock label's long form, the resolved application font, and Qt's translations for
 * its dialogs. They also cover the text sent to the gateway after a purchase and the dates printed
 * on a receipt PDF. The purchase and receipt checks build today's date with a zh_CN QLocale, so
 * they pass on any day.
 */
#include "core/base/dates.h"
#include "core/data/card_table.h"
#include "core/data/data_module.h"
#include "core/data/query.h"
#include "core/settings/settings.h"
#include "gui/printing/receipt.h"
#include "gui/transactions/txiaofei.h"
#include "gui/widgets/application.h"
#include "gui/widgets/clock_label.h"
#include "support/fake_gateway.h"
#include "support/program_folder.h"
#include "support/receipt_pdf.h"
#include "support/ui_script.h"
#include "support/window_fixture.h"

#include <QDateEdit>
#include <QFontInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

// A workstation whose locale isn't Chinese (set in main, before the application
// exists): the program still writes its dates as zh_CN does and Qt's own dialogs
// speak Chinese.
class ChineseLocaleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A Chinese system locale would let every later check pass without proving anything; the
        // message shows the locale's name.
        QVERIFY2(QLocale::system().language() != QLocale::Chinese, qPrintable(QLocale::system().name()));
    }

    void datesAndTheClock()
    {
        // Year/month/day with no zero padding, so month 2 prints as "2", not "02".
        QCOMPARE(dates::shortDate(QDate(2024, 2, 8)), QStringLiteral("2024/2/8"));   // the card list
        // The weekday comes from the date, so this checks the long form with the weekday name.
        QCOMPARE(ClockLabel::textFor(QDateTime(QDate(2026, 12, 12), QTime(18, 10, 22))),
                 QStringLiteral("2026年12月12日星期六 18:10:22"));
        // Widgets that format dates themselves follow the same locale.
        QDateEdit picker(QDate(2026, 12, 12));
        // QDateEdit takes its default format from the locale, so it shows the same unpadded short
        // form.
        QCOMPARE(picker.text(), QStringLiteral("2026/12/12"));
    }

    // The face of a Chinese workstation, whose narrower digits fit the list's columns.
    void windowsUseTheChineseFace()
    {
        const QString family = QFontInfo(QApplication::font()).family();
        // QFontInfo reports the family actually resolved, which may come back under either of its
        // two names.
        QVERIFY2(family == QStringLiteral("WenQuanYi Micro Hei") || family == QStringLiteral("文泉驿微米黑"),
                 qPrintable(family));
    }

    void qtDialogsSpeakChinese()
    {
        // translate returns the source text when no translator is installed, so a Chinese result
        // shows Qt's translations were loaded.
        QCOMPARE(QCoreApplication::translate("QPrintPreviewDialog", "Print"), QStringLiteral("打印"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("另存为"));
    }

    void messageOfAPurchase()
    {
        ProgramRun run;
        FakeGateway gateway;
        settings::writeText(settings::key::NeedPassword, settings::No);
        Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 消费发 = 1"));
        card_table::Card card;
        card.cardNo = QStringLiteral("A1");
        card.name = QStringLiteral("张三");
        card.phone = QStringLiteral("13800000000");
        // parse returns an optional; "30" parses, so it is dereferenced directly.
        card.balance = *Money::parse(QStringLiteral("30"));
        card.issueDate = QDate(2024, 2, 8);
        card_table::insert(DM1->db(), card);

        Txiaofei window;
        window.show();
        window.Edit1->setText(QStringLiteral("A1"));
        // Return in the number field looks up the card before the amount is entered.
        QTest::keyClick(window.Edit1, Qt::Key_Return);
        window.Edit3->setText(QStringLiteral("12.5"));
        window.BitBtn1->click();

        const auto calls = gateway.calls(QStringLiteral("sendSMS"));
        // Exactly one message for one purchase.
        QCOMPARE(calls.size(), 1);
        // The message carries the current date, so the expected text is built from today rather
        // than a fixed date.
        const QString today = QLocale(QLocale::Chinese, QLocale::China).toString(QDate::currentDate(), QLocale::ShortFormat);
        // Joining the parameters lets one contains() search all of them.
        const QString text = calls[0].params.join(u'|');
        QVERIFY2(text.contains(QStringLiteral("卡号A1于") + today + QStringLiteral("消费12.5元。")), qPrintable(text));
    }

    void receiptDates()
    {
        ProgramFolder folder;
        PdfReceipts pdfs;
        // Printing on and preview off, so PrintReceipt writes its file directly, where PdfReceipts
        // finds it.
        settings::writeText(settings::key::PrintReceipt, QStringLiteral("1"));
        settings::writeText(settings::key::Preview, settings::No);
        ReceiptData d;
        d.shopName = QStringLiteral("好运来");
        d.date = QDate(2024, 3, 15);
        d.cardNumber = QStringLiteral("A1");
        d.amount = QStringLiteral("12.5");
        PrintReceipt(ReceiptKind::Consumption, d);
        QCOMPARE(pdfs.files().size(), 1);
        // Spaces are removed because text taken from a PDF can have spaces between characters.
        const QString text = PdfReceipts::text(pdfs.files()[0]).remove(u' ');
        // The receipt's own date is d.date, written in the short form.
        QVERIFY2(text.contains(QStringLiteral("日期：2024/3/15")), qPrintable(text));
        // The printing time: today as zh_CN writes it.
        const QString today = QLocale(QLocale::Chinese, QLocale::China).toString(QDate::currentDate(), QLocale::ShortFormat);
        QVERIFY2(text.contains(QStringLiteral("打印日期:") + today), qPrintable(text));
    }
};

int main(int argc, char **argv)
{
    // The C locale, as on a workstation set up in English or not at all.
    qputenv("LC_ALL", "C");
    // Set before Application is constructed, because the system locale is read from the
    // environment at startup; LC_ALL takes precedence over LANG.
    qputenv("LANG", "C");
    // Unset so that LANGUAGE cannot supply Chinese messages on its own.
    qunsetenv("LANGUAGE");
    Application app(argc, argv);
    ChineseLocaleTest t;
    // qExec runs the slots against the Application built above, rather than QTEST_MAIN creating
    // its own application.
    return QTest::qExec(&t, argc, argv);
}
#include "test_chinese_locale.moc"
