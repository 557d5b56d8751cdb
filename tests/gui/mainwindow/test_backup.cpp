/*
 * Tests the main window's backup, restore and initialisation paths through a logged-in
 * MainFixture: closing it (the exit question, the daily copy into backup/<day>.bak, then the
 * backup prompt), the manual backup action N3, restore N12 and initialisation N4. Results are
 * checked from outside: fileHoldsCard opens a copy read-only with the configured key, contentOf
 * compares files byte for byte, and DatabaseOpens hooks SQLite's default VFS to see which database
 * files are opened and whether the busy cursor is up. A destructive action either completes and
 * ends the program, or leaves the database, the backup folder and the transaction state as they
 * were.
 */
#include "core/base/dates.h"
#include "core/data/card_table.h"
#include "core/data/ledger_table.h"
#include "core/data/query.h"
#include "core/data/sms_settings_table.h"
#include "core/maintenance/database_maintenance.h"
#include "core/settings/settings.h"
#include "gui/mainwindow/main_fixture.h"
#include "support/files_beside.h"
#include "support/program_end.h"
#include "support/stored_setting.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QtTest>
#include <sqlite3.h>

namespace {
// The first box at every close that reaches the prompt.
const QString ExitQuestion = QStringLiteral("确实要退出本系统吗？");

// The daily copy's file name stem, from dates::fileDay of the current date.
QString today() { return dates::fileDay(QDate::currentDate()); }

// Inserts a card with a balance of 100 dated today; its number marks which state a copy or
// database holds.
void addCard(const QString &cardNo)
{
    card_table::Card c;
    c.cardNo = cardNo;
    c.balance = Money::fromWhole(100);
    c.issueDate = QDate::currentDate();
    card_table::insert(DM1->db(), c);
}

// The table name is concatenated into the SQL, so the assertion limits it to the four names below;
// the result is the first cell of the single row.
int count(Connection &c, const QString &table)
{
    static const QStringList known = {"卡信息", "流水", "收款记录", "操作员"};
    Q_ASSERT(known.contains(table));
    return Query::select(c, QStringLiteral("SELECT count(*) FROM ") + table)[0][0].toInt();
}

// False both when the file won't open read-only with the configured key (not a database, another
// key) and when the card is absent.
bool fileHoldsCard(const QString &path, const QString &cardNo)
{
    Connection c;
    return c.openReadOnly(path, Connection::configuredKey()) && card_table::exists(c, cardNo);
}

// A missing or unreadable file reads as an empty array, so two missing files compare equal.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The prompt's answer: a button, or the close box (no button).
std::function<int(QDialog *)> answerPrompt(const char *button)
{
    // Clicks the named button found by object name, or rejects as the close box does; the dialog's
    // result is returned as its exec() value.
    return [button](QDialog *d) {
        if (button)
            d->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        else
            d->reject();
        return d->result();
    };
}

// The three confirmations a restore asks in turn; cancelling any one stops it.
const QStringList RestoreQuestions = {
    QStringLiteral("只有系统管理员有数据恢复的权限，确实进行数据恢复？如果进行本项操作，将要覆盖数据库中的全部内容！该操作不可恢复！"),
    QStringLiteral("再次核对:确实进行数据恢复？如果进行本项操作，将要覆盖数据库中的全部内容！该操作不可恢复！"),
    QStringLiteral("第三次核对：确实进行数据恢复？如果进行本项操作，将要覆盖数据库中的全部内容！该操作不可恢复！")};
// The three confirmations before initialisation; the third uses an ASCII colon where the restore's
// uses a full-width one.
const QStringList InitialiseQuestions = {
    QStringLiteral("只有系统管理员有数据初始化的权限，确实进行数据初始化？如果进行本项操作，将要清空数据库中的全部内容！该操作不可恢复！"),
    QStringLiteral("再次核对:确实进行数据初始化？如果进行本项操作，将要清空数据库中的全部内容！该操作不可恢复！"),
    QStringLiteral("第三次核对:确实进行数据初始化？如果进行本项操作，将要清空数据库中的全部内容！该操作不可恢复！")};
// While it lives, tells each database file SQLite opens (a copy being written, a file
// checked before a restore) just before it is opened.
class DatabaseOpens {
public:
    // The shim copies the default VFS, renames it, swaps in open() and is registered as the new
    // default, so every later open goes through it. original_ and seen_ are static because xOpen
    // gets no user pointer; copying is deleted and only one instance can be in effect at a time.
    explicit DatabaseOpens(std::function<void(const QString &)> seen)
    {
        seen_ = std::move(seen);
        original_ = sqlite3_vfs_find(nullptr);
        shim_ = *original_;
        shim_.zName = "test-database-opens";
        shim_.pNext = nullptr;
        shim_.xOpen = &DatabaseOpens::open;
        sqlite3_vfs_register(&shim_, 1);
    }
    ~DatabaseOpens()
    {
        // The original VFS is made the default again and the callback cleared, so opens after the
        // test are not reported.
        sqlite3_vfs_unregister(&shim_);
        sqlite3_vfs_register(original_, 1);
        seen_ = nullptr;
    }
    DatabaseOpens(const DatabaseOpens &) = delete;
    DatabaseOpens &operator=(const DatabaseOpens &) = delete;

private:
    static int open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        // Only main database files are reported, not journals or temporary files; the call is then
        // passed to the original VFS unchanged.
        if (name && (flags & SQLITE_OPEN_MAIN_DB) && seen_)
            seen_(QString::fromUtf8(name));
        return original_->xOpen(original_, name, file, flags, outFlags);
    }

    static inline sqlite3_vfs *original_ = nullptr;
    static inline std::function<void(const QString &)> seen_;
    sqlite3_vfs shim_;
};

// True only while the override cursor on top of the stack is the wait cursor.
bool busyCursor()
{
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}
} // namespace

class BackupTest : public QObject {
    Q_OBJECT
private slots:
    // Four answers to the exit prompt: the close box, BitBtn2, BitBtn3, which also stores "否" as
    // the prompt setting, and BitBtn1, which also asks for a file and writes a manual copy.
    void closingCopiesThenAsks_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("manualCopy");
        QTest::newRow("close box") << QByteArray() << QString() << false;
        QTest::newRow("不手动备份") << QByteArray("BitBtn2") << QString() << false;
        QTest::newRow("下次不提醒备份") << QByteArray("BitBtn3") << QStringLiteral("否") << false;
        QTest::newRow("再次备份") << QByteArray("BitBtn1") << QString() << true;
    }
    void closingCopiesThenAsks()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, setting);
        QFETCH(bool, manualCopy);
        MainFixture f;
        addCard(QStringLiteral("A1"));
        // The queued file is used only by the BitBtn1 row; the others make no file request.
        f.script.onModal(answerPrompt(button.isEmpty() ? nullptr : button.constData()));
        f.script.file(f.folder.file(QStringLiteral("again")));
        f.window->close();

        QCOMPARE(f.script.messages().first().text, ExitQuestion);
        QCOMPARE(f.script.modalCount(), 1);
        QCOMPARE(beifentishi->windowTitle(), QStringLiteral("退出备份提示"));
        // Whatever the answer, the daily copy exists and holds the card added before closing.
        QVERIFY(fileHoldsCard(f.folder.file(QStringLiteral("backup/") + today() + QStringLiteral(".bak")),
                              QStringLiteral("A1")));
        QCOMPARE(storedSetting(settings::key::BackupPrompt), setting);
        QCOMPARE(f.script.fileRequests().size(), manualCopy ? 1 : 0);
        // The chosen name "again" gets .bak appended.
        QCOMPARE(fileHoldsCard(f.folder.file(QStringLiteral("again.bak")), QStringLiteral("A1")), manualCopy);
        QVERIFY(f.window->isEnding());
        QVERIFY(!f.window->isVisible());
    }

    // A daily copy that can't be made is not reported, and the prompt still offers a copy.
    void failedDailyCopyStillOffersTheBackup()
    {
        // A daily copy that can't be made shows no error, and the prompt still follows the exit
        // question.
        MainFixture f;
        addCard(QStringLiteral("A1"));
        const QString backup = f.folder.file(QStringLiteral("backup"));
        QVERIFY(QDir(backup).removeRecursively());
        // A plain file named backup stops the folder from being created, and it is still a file
        // afterwards.
        QFile inTheWay(backup);   // a file where the folder should be
        QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        inTheWay.close();
        f.script.onModal(answerPrompt("BitBtn1"));
        f.script.file(f.folder.file(QStringLiteral("again")));
        f.window->close();

        QCOMPARE(f.script.modalCount(), 1);
        QCOMPARE(f.script.texts(), (QStringList{ExitQuestion, QStringLiteral("备份数据成功！")}));
        QVERIFY(fileHoldsCard(f.folder.file(QStringLiteral("again.bak")), QStringLiteral("A1")));
        QVERIFY(QFileInfo(backup).isFile());
        QVERIFY(f.window->isEnding());
    }

    // Closing twice on one day overwrites the single daily copy; B2, added between the closes,
    // proves it holds the later state.
    void closingTwiceOnOneDayLeavesTheSecondCopy()
    {
        MainFixture f;
        f.script.onModal(answerPrompt("BitBtn2"));
        f.window->close();
        addCard(QStringLiteral("B2"));
        f.openWindow(operator_table::AdministratorCode);
        f.script.onModal(answerPrompt("BitBtn2"));
        f.window->close();
        const QStringList copies = QDir(f.folder.file(QStringLiteral("backup"))).entryList(QDir::Files);
        QCOMPARE(copies, QStringList{today() + QStringLiteral(".bak")});
        QVERIFY(fileHoldsCard(f.folder.file(QStringLiteral("backup/") + copies.first()), QStringLiteral("B2")));
        // No temporary file is left beside the copy.
        QCOMPARE(QDir(f.folder.file(QStringLiteral("backup"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // BitBtn3 stores the no-reminder setting; after reopening, closing shows only the exit
    // question.
    void noReminderSkipsThePromptButStillCopies()
    {
        MainFixture f;
        f.script.onModal(answerPrompt("BitBtn3"));
        f.window->close();
        const QString daily = f.folder.file(QStringLiteral("backup/") + today() + QStringLiteral(".bak"));
        // Deleting the first close's copy means its reappearance proves the second close still
        // made one.
        QVERIFY(QFile::remove(daily));

        f.openWindow(operator_table::AdministratorCode);
        f.script.clear();
        f.window->close();
        QCOMPARE(f.script.texts(), QStringList{ExitQuestion});
        QCOMPARE(f.script.modalCount(), 1);
        QVERIFY(QFile::exists(daily));
    }

    // A deleted backup folder is recreated at close, and the copy in it passes isProgramDatabase.
    void missingBackupFolderIsMade()
    {
        MainFixture f;
        QVERIFY(QDir(f.folder.file(QStringLiteral("backup"))).removeRecursively());
        f.window->close();
        QVERIFY(maintenance::isProgramDatabase(f.folder.file(QStringLiteral("backup/") + today() + QStringLiteral(".bak"))));
    }

    // .bak is appended even when the chosen name already ends in it: copy.bak becomes
    // copy.bak.bak; the filter lists both cases and a save dialog is asked for.
    void manualBackupAlwaysAppendsBak()
    {
        MainFixture f;
        f.script.file(f.folder.file(QStringLiteral("copy.bak")));
        f.window->N3->trigger();
        QVERIFY(maintenance::isProgramDatabase(f.folder.file(QStringLiteral("copy.bak.bak"))));
        QVERIFY(!QFile::exists(f.folder.file(QStringLiteral("copy.bak"))));
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("备份数据成功！")});
        QCOMPARE(f.script.messages().first().title, QStringLiteral("提示！"));
        QCOMPARE(f.script.messages().first().icon, ui::Icon::Information);
        const QString filter = f.script.fileRequests().first().filter;
        QVERIFY(filter.contains(QStringLiteral("*.BAK")) && filter.contains(QStringLiteral("*.bak")));
        QCOMPARE(f.script.fileRequests().first().kind, ui::FileDialogKind::Save);

        // The dialog offers the last name chosen; Cancel does nothing.
        f.script.clear();
        // No file is queued this time, so the dialog is cancelled; its starting directory must be
        // the previous choice.
        f.window->N3->trigger();
        QCOMPARE(f.script.fileRequests().last().directory, f.folder.file(QStringLiteral("copy.bak")));
        QVERIFY(f.script.messages().isEmpty());
    }

    // Every clean-up of what the program's writes cut short left (the program killed
    // meanwhile), reached through the windows: the settings saved at the prompt, the
    // daily copy, a manual backup (for any name it backed up to), the restore and the
    // copy it keeps. The leftovers go; the shop's own files named alike stay byte for
    // byte, the file chosen to restore from too.
    void cleanUpsRemoveOnlyTheProgramsLeftovers_data()
    {
        // Each row plants leftovers in a folder of the program directory and look-alike files
        // there, runs one action and checks only the leftovers went.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("prefix");   // of the program's temporary names there
        QTest::addColumn<bool>("journal");     // SQLite's journal beside each leftover
        QTest::addColumn<QStringList>("leftoversOf");
        QTest::addColumn<QString>("lookAlikesOf");
        QTest::addColumn<QString>("chosen");   // restored from
        // The name pattern of the copy a restore keeps; leftovers of such a name must go too.
        const QString kept = QStringLiteral("2024-03-05-093000-恢复前.bak");
        QTest::newRow("下次不提醒备份 saves the settings")
            << "no reminder" << "" << "" << false << QStringList{"myini.ini"} << "myini.ini" << "";
        QTest::newRow("daily copy at close")
            << "close" << "backup" << "." << true << QStringList{"2024-03-05.bak", today() + ".bak"} << "shop.bak" << "";
        QTest::newRow("manual backup")
            << "backup" << "chosen" << "." << true << QStringList{"b1.bak", "b2.bak", kept} << "b1.bak" << "";
        QTest::newRow("restore")
            << "restore" << "database" << "" << false << QStringList{"database.mdb"} << "database.mdb" << "saved.bak";
        QTest::newRow("copy kept at a restore")
            << "restore" << "backup" << "." << true << QStringList{kept} << "shop.bak" << "saved.bak";
        QTest::newRow("restore from database/database.mdb.backup")
            << "restore" << "database" << "" << false << QStringList{"database.mdb"} << "database.mdb"
            << "database/database.mdb.backup";
        QTest::newRow("restore from backup/.shop.bak.backup")
            << "restore" << "backup" << "." << true << QStringList{kept} << "shop.bak" << "backup/.shop.bak.backup";
    }
    void cleanUpsRemoveOnlyTheProgramsLeftovers()
    {
        QFETCH(QString, action);
        QFETCH(QString, folder);
        QFETCH(QString, prefix);
        QFETCH(bool, journal);
        QFETCH(QStringList, leftoversOf);
        QFETCH(QString, lookAlikesOf);
        QFETCH(QString, chosen);
        MainFixture f;
        addCard(QStringLiteral("A1"));
        // An empty folder means the program directory itself.
        QVERIFY(QDir(f.folder.path()).mkpath(folder.isEmpty() ? QStringLiteral(".") : folder));
        FilesBeside files(f.folder.file(folder));
        QByteArray restored;
        // For a restore the chosen file is a real copy holding A1; its bytes are kept for
        // comparison and, when it lies in the watched folder, it is marked to stay. A1 is then
        // removed so the live database differs from it.
        if (!chosen.isEmpty()) {
            maintenance::copyDatabase(DM1->db(), f.folder.file(chosen));
            restored = contentOf(f.folder.file(chosen));
            if (QFileInfo(chosen).path() == folder)
                QVERIFY(files.keep(QFileInfo(chosen).fileName()));
            card_table::remove(DM1->db(), QStringLiteral("A1"));
        }
        // Leftovers use the row's temporary prefix and, where journal is set, a SQLite journal
        // beside each.
        for (const QString &name : leftoversOf)
            QVERIFY(files.leftoversOf(name, prefix, journal));
        QVERIFY(files.lookAlikes(lookAlikesOf, prefix));

        QStringList said;
        if (action == QLatin1String("backup")) {
            f.script.file(f.folder.file(folder + QStringLiteral("/b1")));
            f.window->N3->trigger();
            said = QStringList{QStringLiteral("备份数据成功！")};
            QVERIFY(fileHoldsCard(f.folder.file(folder + QStringLiteral("/b1.bak")), QStringLiteral("A1")));
        } else if (action == QLatin1String("restore")) {
            f.script.file(f.folder.file(chosen));
            f.window->N12->trigger();
            said = RestoreQuestions + QStringList{QStringLiteral("恢复数据成功！请重新打开软件使用！")};
            QVERIFY(programEnds());
            QCOMPARE(contentOf(f.folder.file(QStringLiteral("database/database.mdb"))), restored);
        } else {
            f.script.onModal(answerPrompt(action == QLatin1String("close") ? "BitBtn2" : "BitBtn3"));
            f.window->close();
            said = QStringList{ExitQuestion};
            QVERIFY(fileHoldsCard(f.folder.file(QStringLiteral("backup/") + today() + QStringLiteral(".bak")),
                                  QStringLiteral("A1")));
            QCOMPARE(storedSetting(settings::key::BackupPrompt), action == QLatin1String("close") ? QString() : settings::No);
        }
        QCOMPARE(f.script.texts(), said);
        // check() returns an empty string when exactly the leftovers were removed and every other
        // file kept its bytes.
        QCOMPARE(files.check(), QString());
    }

    // Two ways a manual backup fails: the chosen folder doesn't exist, or a transaction is open on
    // the live database.
    void failedManualBackupSaysSo_data()
    {
        QTest::addColumn<bool>("missingFolder");
        QTest::newRow("missing folder") << true;
        QTest::newRow("transaction open") << false;
    }
    void failedManualBackupSaysSo()
    {
        QFETCH(bool, missingFolder);
        MainFixture f;
        const QString chosen = f.folder.file(missingFolder ? QStringLiteral("nowhere/copy") : QStringLiteral("copy"));
        f.script.file(chosen);
        if (!missingFolder)
            DM1->db().begin();
        f.window->N3->trigger();
        // Rolled back after the action so the connection is not left in a transaction for the
        // fixture's teardown.
        DM1->db().rollback();
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("备份数据失败，请重试！!")});
        QCOMPARE(f.script.messages().first().title, QStringLiteral("错误！"));
        QCOMPARE(f.script.messages().first().icon, ui::Icon::Error);
        // A failed backup leaves no file under the chosen name with .bak added.
        QVERIFY(!QFile::exists(chosen + QStringLiteral(".bak")));
    }

    // The copy of a manual backup or a restore runs under the busy cursor; the box after
    // it is shown without.
    void copiesShowTheBusyCursor_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("done");
        QTest::newRow("backup") << QStringLiteral("N3") << QStringLiteral("备份数据成功！");
        QTest::newRow("restore") << QStringLiteral("N12") << QStringLiteral("恢复数据成功！请重新打开软件使用！");
    }
    // The chosen file is copied before the watch starts, so only opens made by the action itself
    // are recorded.
    void copiesShowTheBusyCursor()
    {
        QFETCH(QString, item);
        QFETCH(QString, done);
        MainFixture f;
        addCard(QStringLiteral("A1"));
        const QString saved = f.folder.file(QStringLiteral("saved.bak"));
        maintenance::copyDatabase(DM1->db(), saved);

        QStringList opened, openedBusy;
        DatabaseOpens watch([&](const QString &path) {
            opened << path;
            if (busyCursor())
                openedBusy << path;
        });
        bool busyAtBox = true;
        f.script.whenShown(done, [&] { busyAtBox = busyCursor(); });
        f.script.file(item == QLatin1String("N3") ? f.folder.file(QStringLiteral("copy")) : saved);
        f.window->findChild<QAction *>(item)->trigger();
        QCOMPARE(f.script.lastText(), done);
        QVERIFY(!opened.isEmpty());
        // Every database opened during the action was opened under the wait cursor, yet the
        // closing box and the end state have none.
        QCOMPARE(openedBusy, opened);
        QVERIFY(!busyAtBox);
        QVERIFY(!busyCursor());
        if (item == QLatin1String("N12"))
            QVERIFY(programEnds());
    }

    // Six rows: restore and initialisation, cancelled at the first, second or third question.
    void cancelAtAnyQuestionChangesNothing_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("cancelAt");
        for (const char *item : {"N12", "N4"})
            for (int n : {1, 2, 3})
                QTest::addRow("%s cancel %d", item, n) << QString::fromLatin1(item) << n;
    }
    void cancelAtAnyQuestionChangesNothing()
    {
        QFETCH(QString, item);
        QFETCH(int, cancelAt);
        MainFixture f;
        addCard(QStringLiteral("A1"));
        const QByteArray before = contentOf(f.folder.file(QStringLiteral("database/database.mdb")));
        // Questions before cancelAt are confirmed and that one cancelled, so cancelAt messages are
        // shown in all.
        f.script.answerCancelAt(cancelAt);
        // The file is queued but never asked for, since the file dialog comes only after all three
        // questions.
        f.script.file(f.folder.file(QStringLiteral("database/database.mdb")));
        f.window->findChild<QAction *>(item)->trigger();
        QCOMPARE(f.script.messages().size(), cancelAt);
        const QStringList &asked = item == QLatin1String("N12") ? RestoreQuestions : InitialiseQuestions;
        QCOMPARE(f.script.texts(), asked.mid(0, cancelAt));
        QCOMPARE(f.script.messages().first().title,
                 item == QLatin1String("N12") ? QStringLiteral("提示") : QStringLiteral("数据初始化"));
        QVERIFY(f.script.fileRequests().isEmpty());
        QVERIFY(!f.window->isEnding());
        QVERIFY(card_table::exists(DM1->db(), QStringLiteral("A1")));
        QCOMPARE(contentOf(f.folder.file(QStringLiteral("database/database.mdb"))), before);
    }

    // Four files a restore must refuse: plain text, a database under another key, one lacking the
    // program's tables, and no file at all.
    void restoreRefusesAFileThatIsNotOurDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << "text";
        QTest::newRow("other key") << "key";
        QTest::newRow("without our tables") << "tables";
        QTest::newRow("missing") << "missing";
    }
    void restoreRefusesAFileThatIsNotOurDatabase()
    {
        QFETCH(QString, kind);
        MainFixture f;
        addCard(QStringLiteral("A1"));
        const QString chosen = f.folder.file(QStringLiteral("chosen.bak"));
        if (kind == QLatin1String("text")) {
            QFile t(chosen);
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write("not a database\n");
        } else if (kind != QLatin1String("missing")) {
            Connection c;
            // The "key" file has another key and one table; the "tables" file has the configured
            // key but only 卡信息 and 操作员.
            QVERIFY(c.create(chosen, kind == QLatin1String("key") ? QByteArray("another key") : Connection::configuredKey()));
            c.executeScript(kind == QLatin1String("key") ? QStringLiteral("CREATE TABLE 卡信息(卡号 TEXT);")
                                                          : QStringLiteral("CREATE TABLE 卡信息(卡号 TEXT);"
                                                                           "CREATE TABLE 操作员(操作员 TEXT);"));
        }
        const QByteArray before = contentOf(f.folder.file(QStringLiteral("database/database.mdb")));
        f.script.file(chosen);
        f.window->N12->trigger();
        // Three questions plus the error; the live database keeps its bytes, no pre-restore copy
        // is kept and the program does not end.
        QCOMPARE(f.script.messages().size(), 4);
        QCOMPARE(f.script.lastText(), QStringLiteral("恢复数据失败，请重试！!"));
        QCOMPARE(f.script.messages().last().title, QStringLiteral("错误"));
        QCOMPARE(f.script.messages().last().icon, ui::Icon::Error);
        QVERIFY(!f.window->isEnding());
        QCOMPARE(contentOf(f.folder.file(QStringLiteral("database/database.mdb"))), before);
        QVERIFY(QDir(f.folder.file(QStringLiteral("backup"))).isEmpty());
        // The program goes on with its connection.
        QVERIFY(card_table::exists(DM1->db(), QStringLiteral("A1")));
    }

    // The live database is changed after saving (A1 removed, B2 added) so byte equality proves the
    // restore; the upper-case .BAK extension is accepted.
    void restoreReplacesTheDatabaseAndKeepsTheOldOne()
    {
        MainFixture f;
        addCard(QStringLiteral("A1"));
        const QString saved = f.folder.file(QStringLiteral("saved.BAK"));
        maintenance::copyDatabase(DM1->db(), saved);
        card_table::remove(DM1->db(), QStringLiteral("A1"));
        addCard(QStringLiteral("B2"));

        f.script.file(saved);
        f.window->N12->trigger();
        QCOMPARE(f.script.texts(), RestoreQuestions + QStringList{QStringLiteral("恢复数据成功！请重新打开软件使用！")});
        QCOMPARE(f.script.messages().last().icon, ui::Icon::Information);
        QCOMPARE(f.script.fileRequests().first().kind, ui::FileDialogKind::Open);
        QVERIFY(f.window->isEnding());
        QVERIFY(programEnds());
        QVERIFY(!DM1->db().isOpen());

        const QString database = f.folder.file(QStringLiteral("database/database.mdb"));
        QCOMPARE(contentOf(database), contentOf(saved));
        // The replaced data is kept as one copy ending 恢复前.bak in the backup folder, and it holds
        // B2.
        const QStringList kept = QDir(f.folder.file(QStringLiteral("backup"))).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().endsWith(QStringLiteral("恢复前.bak")));
        QVERIFY(fileHoldsCard(f.folder.file(QStringLiteral("backup/") + kept.first()), QStringLiteral("B2")));

        // Ending now runs neither the exit question nor the daily copy.
        f.script.clear();
        // After a restore, closing shows no exit question and makes no daily copy; the file on
        // disk holds the restored A1.
        f.window->close();
        QVERIFY(f.script.messages().isEmpty());
        QCOMPARE(QDir(f.folder.file(QStringLiteral("backup"))).entryList(QDir::Files), kept);
        QVERIFY(fileHoldsCard(database, QStringLiteral("A1")));
    }

    // Cards, ledger, collections, a second operator, an administrator password and SMS settings
    // are filled so initialisation has something to clear in each.
    void initialisationLeavesOnlyTheAdministrator()
    {
        MainFixture f;
        Connection &db = DM1->db();
        addCard(QStringLiteral("A1"));
        ledger_table::LedgerRow l;
        l.cardNo = QStringLiteral("A1");
        l.category = ledger_table::category::Recharge;
        ledger_table::insert(db, l);
        ledger_table::CollectionRow r;
        r.cardNo = QStringLiteral("A1");
        ledger_table::insert(db, r);
        f.addOperator(QStringLiteral("0002"), {PermOperators});
        operator_table::setPassword(db, operator_table::AdministratorCode, QStringLiteral("x"));
        Query::exec(db, QStringLiteral("UPDATE 短信设置 SET 签名 = '店', 充值发 = 1, 短信3 = 'x', 服务电话 = '123'"));

        f.window->N4->trigger();
        QCOMPARE(f.script.texts(), InitialiseQuestions + QStringList{QStringLiteral("数据初始化成功！请重新打开软件使用！")});
        QCOMPARE(f.script.messages().last().title, QStringLiteral("提示"));
        QVERIFY(f.window->isEnding());
        QVERIFY(programEnds());

        for (const char *table : {"卡信息", "流水", "收款记录"})
            QCOMPARE(count(db, QString::fromUtf8(table)), 0);
        QCOMPARE(operator_table::codes(db), QStringList{operator_table::AdministratorCode});
        QCOMPARE(operator_table::name(db, operator_table::AdministratorCode), QStringLiteral("系统管理员"));
        // value_or turns a missing row into "?", so an empty result means the administrator's row
        // exists with an empty password.
        QCOMPARE(operator_table::storedPassword(db, operator_table::AdministratorCode).value_or(QStringLiteral("?")),
                 QString());
        const auto flags = operator_table::flags(db, operator_table::AdministratorCode);
        QVERIFY(flags == PermissionFlags::all());
        // Columns 2 to 8 are the seven sending flags, reset to 0; 9 and 10 the message texts,
        // reset to "无"; 11 and 12 the service contacts, reset to null.
        const auto sms = Query::select(db, QStringLiteral("SELECT 签名, 用户帐户, 充值发, 消费发, 散客消费发, 生日发, 欠费发, "
                                                          "备发1, 备发5, 充值短信, 短信3, 服务电话, 服务微信 FROM 短信设置"));
        QCOMPARE(sms.size(), 1);
        QCOMPARE(sms[0][0].toString(), QStringLiteral("您的签名"));
        QCOMPARE(sms[0][1].toString(), QStringLiteral("账户"));
        for (int i = 2; i <= 8; ++i)
            QCOMPARE(sms[0][i].toInt(), 0);
        QCOMPARE(sms[0][9].toString(), QStringLiteral("无"));
        QCOMPARE(sms[0][10].toString(), QStringLiteral("无"));
        QVERIFY(sms[0][11].isNull() && sms[0][12].isNull());

        f.script.clear();
        // As after a restore, closing now asks nothing and leaves the backup folder empty.
        f.window->close();
        QVERIFY(f.script.messages().isEmpty());
        QVERIFY(QDir(f.folder.file(QStringLiteral("backup"))).isEmpty());
    }

    // An insert into 操作员 that fails midway must roll back the whole initialisation.
    void failedInitialisationChangesNothing()
    {
        MainFixture f;
        Connection &db = DM1->db();
        addCard(QStringLiteral("A1"));
        f.addOperator(QStringLiteral("0002"), {PermOperators});
        // The administrator's row cannot be written: the fifth step fails.
        build::failingStatements(QStringLiteral("操作员"), QStringLiteral("INSERT"), QStringLiteral("写入被拒绝"));
        f.window->N4->trigger();
        // Three questions plus one error box carrying the failure text; the card and both
        // operators remain and no transaction is left open.
        QCOMPARE(f.script.messages().size(), 4);
        QVERIFY(f.script.lastText().contains(QStringLiteral("写入被拒绝")));
        QCOMPARE(f.script.messages().last().title, QStringLiteral("Quenby"));
        QVERIFY(!f.window->isEnding());
        QVERIFY(!db.inTransaction());
        QCOMPARE(count(db, QStringLiteral("卡信息")), 1);
        QCOMPARE(operator_table::codes(db).size(), 2);
    }
};

QTEST_MAIN(BackupTest)
#include "test_backup.moc"
