#include "core/base/text.h"
#include "core/receipts/receipt_form.h"
#include "support/program_folder.h"

#include <QtTest>

class ReceiptSettingsTest : public QObject {
    Q_OBJECT
private slots:
    // What a save of a new card, a recharge or a consumption prints by, before the
    // settings dialog was ever saved.
    void missingFileGivesTheReceiptDefaults()
    {
        ProgramFolder folder(false);
        const ReceiptSettings s = ReceiptSettings::read();
        QVERIFY(!s.print);
        QCOMPARE(s.preview, QStringLiteral("是"));
        QCOMPARE(s.copies, QStringLiteral("1"));
        QCOMPARE(s.width, QStringLiteral("58"));
        QCOMPARE(s.shopName, QString());
        QCOMPARE(s.footer, QString());
        QCOMPARE(s.printerPort, QString());
    }

    // Stored values come as they stand; the print switch takes only a whole number.
    void storedValuesAsTheyStand()
    {
        ProgramFolder folder(false);
        folder.writeSettings(text::toGbk(QStringLiteral("[程序参数]\r\n打印小票=是\r\n预览=\r\n份数=3\r\n宽度=80\r\n"
                                                        "店铺名称=小店\r\n小票尾=谢谢\r\n打印端口=LPT1\r\n")));
        const ReceiptSettings s = ReceiptSettings::read();
        QVERIFY(!s.print);
        QCOMPARE(s.preview, QString());
        QCOMPARE(s.copies, QStringLiteral("3"));
        QCOMPARE(s.width, QStringLiteral("80"));
        QCOMPARE(s.shopName, QStringLiteral("小店"));
        QCOMPARE(s.footer, QStringLiteral("谢谢"));
        QCOMPARE(s.printerPort, QStringLiteral("LPT1"));
    }
};

QTEST_GUILESS_MAIN(ReceiptSettingsTest)
#include "test_receipt_settings.moc"
