/*
 * Tests the shop's settings file, myini.ini in the program folder, stored as GBK text with CRLF
 * lines under the section 程序参数. Each test opens a ProgramFolder and writes raw bytes into it with
 * writeSettings. It then reads values through settings::read or a settings::Reader, or writes them
 * through writeText, writeSwitch or a settings::Writer. Afterwards it checks the file on disk with
 * QFile, IniFile or FilesBeside. The saving tests require that a save leaves the file's other
 * lines, its permissions and any link in place, that a failed save leaves the old bytes untouched,
 * and that leftovers of cut-short saves are removed.
 */
#include "core/base/leftover_files.h"
#include "core/base/text.h"
#include "core/settings/ini_file.h"
#include "core/settings/settings.h"
#include "support/file_size_limit.h"
#include "support/files_beside.h"
#include "support/program_folder.h"
#include "support/stored_setting.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Keys and values are Chinese and the file is GBK, so this fails if the bytes are decoded in
    // any other encoding; 打印小票=1 is a switch and reads as true.
    void gbkFileWithChineseKeysIsRead()
    {
        ProgramFolder folder(false);
        folder.writeSettings(text::toGbk(QStringLiteral("[程序参数]\r\n店铺名称=好运来超市\r\n宽度=76\r\n打印小票=1\r\n")));
        QCOMPARE(settings::read(settings::key::ShopName), QStringLiteral("好运来超市"));
        QCOMPARE(settings::read(settings::key::Width), QStringLiteral("76"));
        QVERIFY(settings::read(settings::key::PrintReceipt));
    }

    // Each key's default, as its readers had it, whether the file, the section or only
    // the key is missing; the same keys under another section are not the settings.
    void missingKeyGivesItsDefault_data()
    {
        // withFile false leaves the program folder without myini.ini; true writes content, which
        // may be empty.
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("content");
        QTest::newRow("no file") << false << QString();
        QTest::newRow("empty file") << true << QString();
        QTest::newRow("section without the keys") << true << QStringLiteral("[程序参数]\r\n未知键=1\r\n");
        // Every key here holds a non-default value under [其他], followed by an empty [程序参数]; a
        // reader that matched keys without regard to their section would return these values
        // instead of the defaults.
        QTest::newRow("the keys in another section")
            << true
            << QStringLiteral("[其他]\r\n店铺名称=别处\r\n广告语=别处\r\n背景=/x.jpg\r\n小票尾=别处\r\n份数=3\r\n打印小票=1\r\n"
                              "预览=否\r\n宽度=76\r\n登陆提示=否\r\n备份提示=否\r\n全选短信=否\r\n需要密码=否\r\n透支=是\r\n"
                              "打印端口=LPT1\r\n[程序参数]\r\n");
    }
    void missingKeyGivesItsDefault()
    {
        QFETCH(bool, withFile);
        QFETCH(QString, content);
        ProgramFolder folder(false);
        if (withFile)
            folder.writeSettings(text::toGbk(content));
        using namespace settings;
        const struct {
            const TextKey &key;
            QString expected;
        } cases[] = {{key::ShopName, QString()},
                     {key::ShopNameAtStart, QStringLiteral("****公司")},
                     {key::Slogan, QString()},
                     {key::Background, QString()},
                     {key::ReceiptFooter, QString()},
                     {key::Copies, QStringLiteral("1")},
                     {key::Preview, QStringLiteral("是")},
                     {key::Width, QStringLiteral("58")},
                     {key::LoginHint, QStringLiteral("是")},
                     {key::BackupPrompt, QStringLiteral("是")},
                     {key::SmsSelectAll, QStringLiteral("是")},
                     {key::NeedPassword, QStringLiteral("是")},
                     {key::Overdraft, QStringLiteral("否")},
                     {key::PrinterPort, QString()}};
        // Each key is checked through both the free read and one Reader, so the two paths must
        // agree on every default.
        const Reader together;
        for (const auto &c : cases) {
            const QString alone = read(c.key);
            // The failure message names the key and what the free read returned, so a failing row
            // points at its key.
            QVERIFY2(alone == c.expected && together.read(c.key) == c.expected,
                     qPrintable(c.key.name + QStringLiteral(": ") + alone));
        }
        QVERIFY(!read(key::PrintReceipt));
        QVERIFY(!together.read(key::PrintReceipt));
        // Unlike Background, whose default is empty, BackgroundAtStart falls back to image/001.jpg
        // inside the program folder.
        QCOMPARE(read(key::BackgroundAtStart), folder.file(QStringLiteral("image/001.jpg")));
        // Reading must not create the file: in the "no file" row myini.ini is still absent
        // afterwards.
        QCOMPARE(QFile::exists(folder.file(QStringLiteral("myini.ini"))), withFile);   // reading writes nothing
    }

    // A stored value is read as it stands, an empty one too: only the start-up's
    // picture stands in for an empty path.
    void storedValueIsReadAsItStands()
    {
        ProgramFolder folder(false);
        // Empty values stay empty rather than taking the default (需要密码= reads as "", not 是),
        // 份数=abc is returned unchecked, and the blanks around 欢迎 are dropped.
        folder.writeSettings(text::toGbk(
            QStringLiteral("[程序参数]\r\n店铺名称=小店\r\n需要密码=\r\n背景=\r\n份数=abc\r\n预览=否\r\n广告语= 欢迎 \r\n")));
        using namespace settings;
        const struct {
            const TextKey &key;
            QString expected;
        } cases[] = {{key::ShopName, QStringLiteral("小店")},
                     {key::ShopNameAtStart, QStringLiteral("小店")},
                     {key::NeedPassword, QString()},
                     {key::Background, QString()},
                     {key::Copies, QStringLiteral("abc")},
                     {key::Preview, QStringLiteral("否")},
                     {key::Slogan, QStringLiteral("欢迎")}};
        for (const auto &c : cases)
            QVERIFY2(read(c.key) == c.expected, qPrintable(c.key.name + QStringLiteral(": ") + read(c.key)));
    }

    void startPictureStandsInForAMissingOrEmptyPath_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");   // empty: the program folder's picture
        QTest::newRow("missing") << QString() << QString();
        QTest::newRow("empty") << QStringLiteral("背景=") << QString();
        // A value of blanks only counts as empty: BackgroundAtStart gives the folder's picture and
        // Background gives "".
        QTest::newRow("blanks") << QStringLiteral("背景=   ") << QString();
        QTest::newRow("a path") << QStringLiteral("背景=/pictures/shop.jpg") << QStringLiteral("/pictures/shop.jpg");
        // The path is returned even though no file exists there; neither reading checks the file.
        QTest::newRow("a missing file") << QStringLiteral("背景=/nowhere/x.jpg") << QStringLiteral("/nowhere/x.jpg");
    }
    void startPictureStandsInForAMissingOrEmptyPath()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        ProgramFolder folder(false);
        // In the "missing" row line is empty, so the section holds just a blank line.
        folder.writeSettings(text::toGbk(QStringLiteral("[程序参数]\r\n") + line + QStringLiteral("\r\n")));
        const QString picture = settings::read(settings::key::BackgroundAtStart);
        QCOMPARE(picture, expected.isEmpty() ? folder.file(QStringLiteral("image/001.jpg")) : expected);
        // Background returns the stored path, or "" in the three rows with nothing usable, never
        // the fallback picture.
        QCOMPARE(settings::read(settings::key::Background), expected);   // the settings dialog's reading
    }

    void switchReadsIntegersOnly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        // The switch is true for any nonzero whole number, 7 and -1 included, and false for 0, 是,
        // an empty value and 1.5.
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("other integer") << "7" << true;
        QTest::newRow("hand-edited yes") << "是" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("negative integer") << "-1" << true;
        QTest::newRow("no whole number") << "1.5" << false;
    }
    void switchReadsIntegersOnly()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        ProgramFolder folder(false);
        // writeText stores the string unchanged, so the switch reading sees exactly the row's
        // text.
        QVERIFY(settings::writeText(settings::key::PrintReceipt, stored));
        QCOMPARE(settings::read(settings::key::PrintReceipt), expected);
    }

    void writeKeepsUnknownLinesAndWritesGbk()
    {
        ProgramFolder folder(false);
        // The comment line, the other section with x=1, the blank line and the unknown key must
        // all survive the writes below.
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
        // The old 宽度 line is replaced, not left beside the new one.
        QVERIFY(!content.contains(QStringLiteral("宽度=58")));
        QVERIFY(content.contains(QStringLiteral("打印小票=1")));
        QCOMPARE(settings::read(settings::key::ShopName), QStringLiteral("新店"));
    }

    void lineBreaksNeverSplitAValue()
    {
        ProgramFolder folder(false);
        // The footer holds CRLF and a bare LF; each break becomes one space on writing (see 599),
        // so 宽度=99 never becomes a key line of its own, and storedSetting for Width stays empty.
        QVERIFY(settings::writeText(settings::key::ReceiptFooter, QStringLiteral("谢谢惠顾\r\n宽度=99\n[其他]")));
        QCOMPARE(storedSetting(settings::key::Width), QString());
        QCOMPARE(settings::read(settings::key::ReceiptFooter), QStringLiteral("谢谢惠顾 宽度=99 [其他]"));
    }

    void writeCreatesFileAndSection()
    {
        ProgramFolder folder(false);
        // No file exists beforehand, so this write has to create both the file and the 程序参数
        // section.
        QVERIFY(settings::writeText(settings::key::LoginHint, settings::No));
        QCOMPARE(settings::read(settings::key::LoginHint), settings::No);
        // IniFile reads the raw file apart from the settings reader, confirming the value really
        // reached the disk.
        IniFile raw(folder.file(QStringLiteral("myini.ini")));
        QCOMPARE(raw.readString(QStringLiteral("程序参数"), QStringLiteral("登陆提示"), QString()), settings::No);
    }

    // The keys of one save land together: the file is replaced once, with all of them.
    void severalKeysInOneReplacement()
    {
        ProgramFolder folder(false);
        folder.writeSettings(text::toGbk(QStringLiteral("[程序参数]\r\n未知键=保留\r\n店铺名称=旧店\r\n")));
        // The Writer only collects keys; save() writes them all at once.
        settings::Writer save;
        save.text(settings::key::ShopName, QStringLiteral("新店"));
        save.text(settings::key::ReceiptFooter, QStringLiteral("谢谢"));
        save.flag(settings::key::PrintReceipt, true);
        QVERIFY(save.save());
        QFile f(folder.file(QStringLiteral("myini.ini")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The existing keys keep their place, new keys are appended in the order given, and the
        // unknown key stays.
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
        // 200 characters of 新 take about 400 GBK bytes, far over the limit of the old size plus 16
        // set below, while the new shop name alone would fit.
        save.text(settings::key::ReceiptFooter, QString(200, u'新'));
        {
            // The limit holds only in this scope, so the checks below read the file without it.
            FileSizeLimit full(before.size() + 16);
            QVERIFY(!save.save());
        }
        QFile f(folder.file(QStringLiteral("myini.ini")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes are identical to before: the shop name that would have fitted was not written
        // on its own either.
        QCOMPARE(f.readAll(), before);
        QCOMPARE(settings::read(settings::key::ShopName), QStringLiteral("旧店"));
        QCOMPARE(settings::read(settings::key::ReceiptFooter), QStringLiteral("旧尾"));
        // Nothing of the failed write is left beside the file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("myini.ini")});
    }

    // A save cut short (the program killed before the rename) left its temporary file,
    // named with the program's mark, beside the settings file (beside the file it leads
    // to, for a link). The next save removes those, and none of the shop's files named
    // alike: a copy kept by hand, another file's leftover, the old name form.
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
        // The settings file moves into shared/ and myini.ini becomes a relative link to it, so the
        // leftovers are expected beside the link's target rather than the link.
        if (linked) {
            QVERIFY(dir.mkdir(QStringLiteral("shared")));
            QVERIFY(QFile::rename(folder.file(name), folder.file(QStringLiteral("shared/shop.ini"))));
            QVERIFY(QFile::link(QStringLiteral("shared/shop.ini"), folder.file(name)));
            dir.setPath(folder.file(QStringLiteral("shared")));
            name = QStringLiteral("shop.ini");
        }
        FilesBeside files(dir.path());
        QVERIFY(files.leftoversOf(name));
        QVERIFY(files.lookAlikes(name));
        // Named as the program's temporary files, but not of this file's saves.
        const QString leftover = QLatin1String(leftover_files::Mark) + QStringLiteral("AbCdEf");
        // Five names carry the mark but are not this file's leftovers (a dot prefix, another
        // leading letter, upper case, another file, a -journal suffix); each must survive the
        // save.
        for (const QString &other : {u'.' + name + leftover, u'x' + name + leftover, name.toUpper() + leftover,
                                     QStringLiteral("other.ini") + leftover, name + leftover + QStringLiteral("-journal")})
            QVERIFY(files.own(other));

        QVERIFY(settings::writeText(settings::key::ShopName, QStringLiteral("新店")));
        QCOMPARE(settings::read(settings::key::ShopName), QStringLiteral("新店"));
        QCOMPARE(files.check(), QString());
        // The save writes through the link and leaves myini.ini a link, not a plain file.
        QCOMPARE(QFileInfo(folder.file(QStringLiteral("myini.ini"))).isSymLink(), linked);
    }

    // The file replaced keeps its permissions; a new one gets them as any new file does.
    void saveKeepsTheFilesPermissions()
    {
        ProgramFolder folder(false);
        const QString ini = folder.file(QStringLiteral("myini.ini"));
        // plain is created the ordinary way, so its permissions are those any new file gets; the
        // settings file created by the first write must match them.
        QFile plain(folder.file(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        QVERIFY(settings::writeText(settings::key::ShopName, QStringLiteral("新店")));
        QCOMPARE(QFile::permissions(ini), plain.permissions());

        // This set differs from what a new file gets, so the second write must keep exactly these
        // permissions rather than the defaults.
        const auto own = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadUser |
                         QFileDevice::WriteUser;
        QVERIFY(QFile::setPermissions(ini, own));
        QVERIFY(settings::writeText(settings::key::ShopName, QStringLiteral("旧店")));
        QCOMPARE(QFile::permissions(ini), own);
        QCOMPARE(settings::read(settings::key::ShopName), QStringLiteral("旧店"));
    }
};

// The slots run under a QCoreApplication-based test main without a GUI.
QTEST_GUILESS_MAIN(SettingsTest)
#include "test_settings.moc"
