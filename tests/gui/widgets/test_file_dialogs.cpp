#include "core/base/dates.h"
#include "core/data/query.h"
#include "gui/mainwindow/main_fixture.h"
#include "gui/widgets/application.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/export_grid.h"
#include "support/typing.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

// The program's file dialogs on a workstation set up in English: every text of them
// is Chinese, the file list writes its dates as the program does, whole, and what is
// chosen in them is what the commands get.
namespace {

// Types a name into the file dialog's name field over what it shows, and Enter.
void enterName(QLineEdit *name, const QString &text)
{
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    typeInto(name, text);
    // The list of names completing the typed one takes the first Enter.
    if (name->completer() && name->completer()->popup()->isVisible())
        name->completer()->popup()->hide();
    QTest::keyClick(name, Qt::Key_Return);
}

struct Seen {
    QStringList texts;         // title, labels, buttons, tips, menus, column titles
    QList<QStringList> rows;   // name, size, type, modified
    QStringList cut;           // cells wider than their column
};

// A list of one card, for the list export's save dialog.
struct OneCardList {
    Query q{&DM1->db()};
    DataGrid grid;
    OneCardList()
    {
        q.setSql(QStringLiteral("SELECT '卡1' AS a"));
        q.open();
        grid.setColumns({{QStringLiteral("a"), QStringLiteral("卡号")}});
        grid.setQuery(&q);
    }
};

// Waits for the list of the dialog's folder, then reads what the dialog shows.
Seen read(QFileDialog *d, int rows)
{
    Seen s;
    auto *list = d->findChild<QTreeView *>(QStringLiteral("treeView"));
    const QAbstractItemModel *m = list->model();
    if (!QTest::qWaitFor([&] { return m->rowCount(list->rootIndex()) == rows; }))
        return s;
    s.texts << d->windowTitle();
    for (QLabel *l : d->findChildren<QLabel *>())
        s.texts << l->text();
    for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
        s.texts << b->text() << b->toolTip();
    for (QAction *a : d->findChildren<QAction *>())
        s.texts << a->text();
    for (int c = 0; c < m->columnCount(); ++c)
        s.texts << m->headerData(c, Qt::Horizontal).toString();
    QStyleOptionViewItem option;
    option.initFrom(list);
    auto cells = [&] {
        s.rows.clear();
        s.cut.clear();
        for (int r = 0; r < m->rowCount(list->rootIndex()); ++r) {
            QStringList row;
            for (int c = 0; c < m->columnCount(); ++c) {
                const QModelIndex i = m->index(r, c, list->rootIndex());
                row << i.data().toString();
                if (c > 0 && list->itemDelegateForIndex(i)->sizeHint(option, i).width() > list->header()->sectionSize(c))
                    s.cut << i.data().toString();
            }
            s.rows << row;
        }
        return s.cut.isEmpty();
    };
    // The columns are fitted once the list has been read.
    static_cast<void>(QTest::qWaitFor(cells, 2000));
    std::sort(s.rows.begin(), s.rows.end());
    s.texts.removeAll(QString());
    return s;
}

// Picks a file type in the dialog's type list with the arrow keys, as the operator would.
void pickType(QFileDialog *d, const QString &type)
{
    auto *types = d->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    const int wanted = types->findText(type);
    QVERIFY(wanted >= 0);
    while (types->currentIndex() != wanted)
        QTest::keyClick(types, types->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
}

// Types name into the dialog's file name field, picks the file type, and presses
// the dialog's save button.
std::function<int(QDialog *)> choose(const QString &name, const QString &type = QString())
{
    return [name, type](QDialog *d) {
        auto *files = qobject_cast<QFileDialog *>(d);
        if (!files)
            return int(QDialog::Rejected);
        if (!type.isEmpty())
            pickType(files, type);
        files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
        auto *buttons = files->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        for (QAbstractButton *b : buttons->buttons()) {
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                b->click();
        }
        return files->result();
    };
}
// The names the dialog lists in its folder, once it lists wanted (or as it stands
// after a while).
QStringList listed(QFileDialog *d, const QStringList &wanted)
{
    auto *list = d->findChild<QTreeView *>(QStringLiteral("treeView"));
    QStringList names;
    auto read = [&] {
        names.clear();
        const QAbstractItemModel *m = list->model();
        for (int r = 0; r < m->rowCount(list->rootIndex()); ++r)
            names << m->index(r, 0, list->rootIndex()).data().toString();
        names.sort();
        return names == wanted;
    };
    static_cast<void>(QTest::qWaitFor(read, 5000));
    return names;
}
} // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QLocale::system().language() == QLocale::English, qPrintable(QLocale::system().name()));
    }

    void chineseAndWhole_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("acceptButton");
        QTest::newRow("数据备份") << "N3" << "保存(&S)";
        QTest::newRow("数据恢复") << "N12" << "打开(&O)";
    }
    void chineseAndWhole()
    {
        QFETCH(QString, item);
        QFETCH(QString, acceptButton);
        MainFixture f;
        QTemporaryDir backups;
        QDir(backups.path()).mkdir(QStringLiteral("旧备份"));
        // The widest date and time of a year.
        const QDateTime modified(QDate(2026, 12, 28), QTime(23, 58));
        QFile bak(backups.filePath(QStringLiteral("2026-12-28.bak")));
        QVERIFY(bak.open(QIODevice::WriteOnly));
        bak.write(QByteArray(3000, 'x'));
        bak.flush();
        QVERIFY(bak.setFileTime(modified, QFileDevice::FileModificationTime));
        bak.close();
        // Shown under "所有文件": a type and a size wider than Qt's columns.
        QFile notes(backups.filePath(QStringLiteral("说明.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        QVERIFY(notes.resize(123456789));   // sparse: takes no room
        notes.close();
        f.window->SaveDialog1FileName = backups.filePath(QStringLiteral("2026-12-29"));
        f.window->OpenDialog1FileName = backups.filePath(QStringLiteral("2026-12-28.bak"));

        ui::setFileHandler({});   // the real dialog, shown through the modal seam
        Seen seen, all;
        bool fileDialog = false;
        auto look = [&](QDialog *d) {
            if (auto *files = qobject_cast<QFileDialog *>(d)) {
                fileDialog = true;
                seen = read(files, 2);
                pickType(files, QStringLiteral("所有文件 (*)"));
                all = read(files, 3);
            }
            return int(QDialog::Rejected);
        };
        f.script.onModal(look);
        f.window->findChild<QAction *>(item)->trigger();

        QVERIFY(fileDialog);
        QCOMPARE(seen.rows.size(), 2);
        const QString when = dates::locale().toString(modified, QLocale::ShortFormat);
        QCOMPARE(when, QStringLiteral("2026/12/28 23:58"));
        QCOMPARE(seen.rows[0], (QStringList{QStringLiteral("2026-12-28.bak"), QStringLiteral("2.93 KiB"),
                                            seen.rows[0][2], when}));
        QCOMPARE(seen.rows[1].mid(0, 3), (QStringList{QStringLiteral("旧备份"), QString(), QStringLiteral("文件夹")}));
        QVERIFY2(seen.cut.isEmpty(), qPrintable(seen.cut.join(u'|')));
        QCOMPARE(all.rows.size(), 3);
        QCOMPARE(all.rows[2].mid(0, 2), (QStringList{QStringLiteral("说明.txt"), QStringLiteral("117.74 MiB")}));
        QVERIFY2(all.cut.isEmpty(), qPrintable(all.cut.join(u'|')));
        QVERIFY(seen.texts.contains(acceptButton));
        QVERIFY(seen.texts.contains(QStringLiteral("修改日期")));
        // No English word anywhere: every text and the file types are Chinese.
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
        for (const QString &t : seen.texts + QStringList{seen.rows[0][2], seen.rows[1][2], all.rows[2][2]})
            QVERIFY2(!latin.match(t).hasMatch(), qPrintable(t));
    }

    // The manual backup's real save dialog: the name typed there, with ".bak" added.
    void backupToTheNameTyped()
    {
        MainFixture f;
        QTemporaryDir backups;
        ui::setFileHandler({});
        f.script.onModal(choose(backups.filePath(QStringLiteral("手动"))));
        f.window->N3->trigger();
        QVERIFY(QFile::exists(backups.filePath(QStringLiteral("手动.bak"))));
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("备份数据成功！")});
    }

    // A name with wildcards typed into a save dialog and entered lists the files it
    // matches and leaves the dialog open; nothing is written until a name is entered.
    // A file that exists under that very name is still taken.
    void wildcardsFilterTheList_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");   // empty: taken as the file's name
        for (const char *command : {"backup", "export"}) {
            QTest::addRow("%s: *", command) << command << "*"
                                            << QStringList{"2026-12-28.bak", "[1].bak", "旧备份", "说明.txt"};
            QTest::addRow("%s: ?", command) << command << "2026-1?-2?.bak" << QStringList{"2026-12-28.bak", "旧备份"};
            QTest::addRow("%s: [ ]", command) << command << "[0-9]*" << QStringList{"2026-12-28.bak", "旧备份"};
            QTest::addRow("%s: Chinese", command) << command << "说*" << QStringList{"旧备份", "说明.txt"};
            QTest::addRow("%s: in a folder", command) << command << "旧备份/*.bak" << QStringList{"old.bak"};
        }
        QTest::newRow("backup: a file of that name") << "backup" << "[1].bak" << QStringList{};
    }
    void wildcardsFilterTheList()
    {
        QFETCH(QString, command);
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        const bool backup = command == QLatin1String("backup");
        MainFixture f;
        QTemporaryDir folder;
        const QDir dir(folder.path());
        QVERIFY(dir.mkdir(QStringLiteral("旧备份")));
        for (const QString &name : {QStringLiteral("2026-12-28.bak"), QStringLiteral("[1].bak"),
                                    QStringLiteral("说明.txt"), QStringLiteral("旧备份/old.bak")}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QStringList before = dir.entryList(QDir::Files);
        OneCardList list;
        SaveDialog exportDialog{ExportFilterA};

        ui::setFileHandler({});
        bool stayedOpen = false;
        QStringList seen;
        f.script.onModal([&](QDialog *d) {
            auto *files = qobject_cast<QFileDialog *>(d);
            if (!files)
                return int(QDialog::Rejected);
            // The folder, opened as from the folder list: nothing in it selected.
            files->setDirectory(dir.path());
            files->findChild<QTreeView *>(QStringLiteral("treeView"))->clearSelection();
            auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto enter = [name](const QString &text) { enterName(name, text); };
            enter(typed);
            if (shown.isEmpty())
                return files->result();
            stayedOpen = files->isVisible() && files->result() != QDialog::Accepted;
            seen = listed(files, shown);
            enter(QStringLiteral("manual"));
            return files->result();
        });
        if (backup)
            f.window->N3->trigger();
        else
            ExportGridToFile(&list.grid, exportDialog, QStringLiteral("默认名"));

        const QString chosen = shown.isEmpty() ? typed : (shown == QStringList{"old.bak"} ? QStringLiteral("旧备份/manual")
                                                                                          : QStringLiteral("manual"));
        const QString written = chosen + (backup ? QStringLiteral(".bak") : QStringLiteral(".xls"));
        if (!shown.isEmpty()) {
            QVERIFY(stayedOpen);
            QCOMPARE(seen, shown);
        }
        QVERIFY2(QFile::exists(dir.filePath(written)), qPrintable(written));
        QStringList after = dir.entryList(QDir::Files);
        after.removeOne(QFileInfo(written).fileName());
        QCOMPARE(after, before);   // nothing else, no file named after a pattern
        QCOMPARE(f.script.texts(), QStringList{backup ? QStringLiteral("备份数据成功！") : QStringLiteral("导出数据成功！")});
    }

    // A line break pasted into the dialog's name field is refused by a box naming
    // the field by its label, without the label's key.
    void aRefusedNameNamesItsField()
    {
        MainFixture f;
        ui::setFileHandler({});
        QString kept;
        f.script.onModal([&kept](QDialog *d) {
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                return int(QDialog::Rejected);
            name->setFocus();
            name->selectAll();
            QApplication::clipboard()->setText(QStringLiteral("a\nb"));
            QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::processEvents();   // the box follows the refused edit
            kept = name->text();
            return int(QDialog::Rejected);
        });
        f.window->SaveDialog1FileName = QStringLiteral("2026-12-28");
        f.window->N3->trigger();
        QCOMPARE(kept, QStringLiteral("2026-12-28"));
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("“文件名称”不能含有换行符或控制字符！")});
    }

    // The list export's question about a file that exists is asked over its open save
    // dialog: OK replaces the file, 取消 goes back to the dialog with the name typed,
    // and another name is written there.
    void overwriteQuestionOverTheOpenDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("replace");
        QTest::newRow("OK replaces") << "旧.xls" << true;
        QTest::newRow("取消 goes back") << "旧.xls" << false;
        QTest::newRow("the name with its extension added, 取消") << "旧" << false;
    }
    void overwriteQuestionOverTheOpenDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, replace);
        ProgramFolder folder;
        UiScript script;
        ui::setFileHandler({});
        QTemporaryDir files;
        const QDir dir(files.path());
        QFile old(dir.filePath(QStringLiteral("旧.xls")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep");
        old.close();
        OneCardList list;
        SaveDialog dialog{ExportFilterA};

        script.answer(replace ? ui::Answer::Ok : ui::Answer::Cancel);
        bool backInTheDialog = false;
        QString nameShown;
        QFileDialog *save = nullptr;
        bool overTheDialog = false;
        script.whenShown(QStringLiteral("旧.xls 已存在。\n要替换它吗？"),
                         [&] { overTheDialog = save && script.messages().last().owner == save && save->isVisible(); });
        script.onModal([&](QDialog *d) {
            save = qobject_cast<QFileDialog *>(d);
            if (!save)
                return int(QDialog::Rejected);
            save->setDirectory(dir.path());
            static_cast<void>(listed(save, {QStringLiteral("旧.xls")}));
            save->findChild<QTreeView *>(QStringLiteral("treeView"))->clearSelection();
            auto *name = save->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            enterName(name, typed);
            if (save->isVisible()) {
                backInTheDialog = true;
                nameShown = name->text();
                enterName(name, QStringLiteral("新"));
            }
            return save->result();
        });
        ExportGridToFile(&list.grid, dialog, QStringLiteral("默认名"));

        QCOMPARE(script.texts(), (QStringList{QStringLiteral("旧.xls 已存在。\n要替换它吗？"), QStringLiteral("导出数据成功！")}));
        QVERIFY(overTheDialog);   // asked over the open dialog, not behind it
        QCOMPARE(backInTheDialog, !replace);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll() == "keep", !replace);
        if (!replace) {
            QCOMPARE(nameShown, typed);
            QCOMPARE(dialog.fileName, dir.filePath(QStringLiteral("新.xls")));
            QVERIFY(QFile::exists(dialog.fileName));
        }
    }

    // The list export's real save dialog offers the type chosen last and gives back
    // the type picked in it, whose extension the file gets.
    void exportToTheTypePicked()
    {
        ProgramFolder folder;
        UiScript script;
        ui::setFileHandler({});
        OneCardList list;
        SaveDialog dialog{ExportFilterA};
        QString offered;
        script.onModal([&offered](QDialog *d) {
            offered = static_cast<QFileDialog *>(d)->selectedNameFilter();
            return choose(QString(), QStringLiteral("CSV (*.CSV)"))(d);
        });
        // Nothing typed: the dialog stays open and nothing is written.
        ExportGridToFile(&list.grid, dialog, QStringLiteral("默认名"));
        QCOMPARE(offered, QStringLiteral("EXCEL表格 (*.XLS)"));
        QVERIFY(script.messages().isEmpty());

        script.onModal(choose(folder.file(QStringLiteral("列表")), QStringLiteral("CSV (*.CSV)")));
        ExportGridToFile(&list.grid, dialog, QStringLiteral("默认名"));
        QCOMPARE(dialog.filterIndex, 2);
        QCOMPARE(dialog.fileName, folder.file(QStringLiteral("列表.csv")));
        QVERIFY(QFile::exists(dialog.fileName));
        QCOMPARE(script.texts(), QStringList{QStringLiteral("导出数据成功！")});
    }
};

int main(int argc, char **argv)
{
    // A workstation set up in English. Qt's file dialog keeps its history in the
    // user's settings: here, in a folder of the test's own.
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    qunsetenv("LANGUAGE");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    Application app(argc, argv);
    FileDialogsTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_file_dialogs.moc"
