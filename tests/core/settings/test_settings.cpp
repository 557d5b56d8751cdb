#include "core/base/text.h"
#include "core/settings/ini_file.h"
#include "core/settings/settings.h"
#include "support/file_size_limit.h"
#include "support/program_folder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void gbkFileWithChineseKeysIsRead()
    {
        ProgramFolder folder(false);
        folder.writeSettings(text::toGbk(QStringLiteral("[程序参数]\r\n店铺名称=好运来超市\r\n宽度=76\r\n打印小票=1\r\n")));
        QCOMPARE(settings::readText(settings::key::ShopName, QString()), QStringLiteral("好运来超市"));
        QCOMPARE(settings::readText(settings::key::Width, QStringLiteral("58")), QStringLiteral("76"));
        QVERIFY(settings::readSwitch(settings::key::PrintReceipt, false));
    }

    void missingFileGivesEveryDefault()
    {
        ProgramFolder folder(false);
        const struct {
            QString key;
            QString def;
        } cases[] = {{settings::key::ShopName, QStringLiteral("****公司")}, {settings::key::Slogan, QString()},
                     {settings::key::Copies, QStringLiteral("1")},      {settings::key::Preview, settings::Yes},
                     {settings::key::Width, QStringLiteral("58")},      {settings::key::LoginHint, settings::Yes},
                     {settings::key::BackupPrompt, settings::Yes},      {settings::key::NeedPassword, settings::Yes},
                     {settings::key::Overdraft, settings::No}};
        for (const auto &c : cases)
            QCOMPARE(settings::readText(c.key, c.def), c.def);
        QVERIFY(!settings::readSwitch(settings::key::PrintReceipt, false));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("myini.ini"))));   // reading writes nothing
    }

    void switchReadsIntegersOnly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("other integer") << "7" << true;
        QTest::newRow("hand-edited yes") << "是" << false;
        QTest::newRow("empty") << "" << false;
    }
    void switchReadsIntegersOnly()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        ProgramFolder folder(false);
        QVERIFY(settings::writeText(settings::key::PrintReceipt, stored));
        QCOMPARE(settings::readSwitch(settings::key::PrintReceipt, false), expected);
    }

    void writeKeepsUnknownLinesAndWritesGbk()
    {
        ProgramFolder folder(false);
        folder.writeSettings(text::toGbk(QStringLiteral("; 店铺的设置\r\n[其他]\r\nx=1\r\n\r\n[程序参数]\r\n未知键=保留\r\n宽度=58\r\n")));
        QVERIFY(settings::writeText(settings::key::Width, QStringLiteral("76")));
        QVERIFY(settings::writeText(settings::key::ShopName, QStringLiteral("新店")));
        QVERIFY(settings::writeSwitch(settings::key::PrintReceipt, true));
        QFile f(folder.file(QStringLiteral("myini.ini")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString content = text::fromGbk(f.readAll());
        QVERIFY(content.contains(QStringLiteral("; 店铺的设置")));
        QVERIFY(content.contains(QStringLiteral("[其他]\r\nx=1")));
        QVERIFY(content.contains(QStringLiteral("未知键=保留")));
        QVERIFY(content.contains(QStringLiteral("宽度=76")));
        QVERIFY(!content.contains(QStringLiteral("宽度=58")));
        QVERIFY(content.contains(QStringLiteral("打印小票=1")));
        QCOMPARE(settings::readText(settings::key::ShopName, QString()), QStringLiteral("新店"));
    }

    void lineBreaksNeverSplitAValue()
    {
        ProgramFolder folder(false);
        QVERIFY(settings::writeText(settings::key::ReceiptFooter, QStringLiteral("谢谢惠顾\r\n宽度=99\n[其他]")));
        QCOMPARE(settings::readText(settings::key::Width, QStringLiteral("58")), QStringLiteral("58"));
        QCOMPARE(settings::readText(settings::key::ReceiptFooter, QString()), QStringLiteral("谢谢惠顾 宽度=99 [其他]"));
    }

    void writeCreatesFileAndSection()
    {
        ProgramFolder folder(false);
        QVERIFY(settings::writeText(settings::key::LoginHint, settings::No));
        QCOMPARE(settings::readText(settings::key::LoginHint, settings::Yes), settings::No);
        IniFile raw(folder.file(QStringLiteral("myini.ini")));
        QCOMPARE(raw.readString(QStringLiteral("程序参数"), QStringLiteral("登陆提示"), QString()), settings::No);
    }

    // The keys of one save land together: the file is replaced once, with all of them.
    void severalKeysInOneReplacement()
    {
        ProgramFolder folder(false);
        folder.writeSettings(text::toGbk(QStringLiteral("[程序参数]\r\n未知键=保留\r\n店铺名称=旧店\r\n")));
        settings::Writer save;
        save.text(settings::key::ShopName, QStringLiteral("新店"));
        save.text(settings::key::ReceiptFooter, QStringLiteral("谢谢"));
        save.flag(settings::key::PrintReceipt, true);
        QVERIFY(save.save());
        QFile f(folder.file(QStringLiteral("myini.ini")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(text::fromGbk(f.readAll()),
                 QStringLiteral("[程序参数]\r\n未知键=保留\r\n店铺名称=新店\r\n小票尾=谢谢\r\n打印小票=1\r\n"));
    }

    // A save whose write fails part of the way leaves every one of its keys as it was.
    void failingWriteLeavesEveryKey()
    {
        ProgramFolder folder(false);
        const QByteArray before = text::toGbk(QStringLiteral("[程序参数]\r\n店铺名称=旧店\r\n小票尾=旧尾\r\n"));
        folder.writeSettings(before);
        settings::Writer save;
        save.text(settings::key::ShopName, QStringLiteral("新店"));   // the same length: fits alone
        save.text(settings::key::ReceiptFooter, QString(200, u'新'));
        {
            FileSizeLimit full(before.size() + 16);
            QVERIFY(!save.save());
        }
        QFile f(folder.file(QStringLiteral("myini.ini")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(settings::readText(settings::key::ShopName, QString()), QStringLiteral("旧店"));
        QCOMPARE(settings::readText(settings::key::ReceiptFooter, QString()), QStringLiteral("旧尾"));
        // Nothing of the failed write is left beside the file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("myini.ini")});
    }

    // A save cut short (the program killed before the rename) left its temporary file,
    // named as QSaveFile names it, beside the settings file (beside the file it leads
    // to, for a link). The next save removes those, and nothing else.
    void saveRemovesLeftoversOfSavesCutShort_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("settings file") << false;
        QTest::newRow("link to a settings file elsewhere") << true;
    }
    void saveRemovesLeftoversOfSavesCutShort()
    {
        QFETCH(bool, linked);
        ProgramFolder folder(false);
        folder.writeSettings(text::toGbk(QStringLiteral("[程序参数]\r\n店铺名称=旧店\r\n")));
        QDir dir(folder.path());
        QString name = QStringLiteral("myini.ini");
        if (linked) {
            QVERIFY(dir.mkdir(QStringLiteral("shared")));
            QVERIFY(QFile::rename(folder.file(name), folder.file(QStringLiteral("shared/shop.ini"))));
            QVERIFY(QFile::link(QStringLiteral("shared/shop.ini"), folder.file(name)));
            dir.setPath(folder.file(QStringLiteral("shared")));
            name = QStringLiteral("shop.ini");
        }
        const QStringList leftovers = {name + QStringLiteral(".AbCdEf"), name + QStringLiteral(".zzzzzz")};
        const QStringList lookAlikes = {name + QStringLiteral(".AbCdE"),    name + QStringLiteral(".AbCdEfG"),
                                        name + QStringLiteral(".AbCd3f"),   name + QStringLiteral(".AbCdEf.tmp"),
                                        u'.' + name + QStringLiteral(".AbCdEf"), u'x' + name + QStringLiteral(".AbCdEf"),
                                        name + QStringLiteral("XAbCdEf"),   name.toUpper() + QStringLiteral(".AbCdEf"),
                                        QStringLiteral("other.ini.AbCdEf")};
        for (const QString &n : leftovers + lookAlikes) {
            QFile f(dir.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(n.toUtf8());
        }
        QVERIFY(dir.mkdir(name + QStringLiteral(".ZzZzZz")));
        const QStringList before = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);

        QVERIFY(settings::writeText(settings::key::ShopName, QStringLiteral("新店")));
        QCOMPARE(settings::readText(settings::key::ShopName, QString()), QStringLiteral("新店"));
        QStringList expected = before;
        for (const QString &n : leftovers)
            expected.removeOne(n);
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
        for (const QString &n : lookAlikes)
            QCOMPARE(QFile(dir.filePath(n)).size(), qint64(n.toUtf8().size()));
        QVERIFY(QFileInfo(dir.filePath(name + QStringLiteral(".ZzZzZz"))).isDir());
        QCOMPARE(QFileInfo(folder.file(QStringLiteral("myini.ini"))).isSymLink(), linked);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "test_settings.moc"
