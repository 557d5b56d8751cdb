/*
 * Tests the card file window's SMS commands against FakeGateway: one message to the current card,
 * reminders to cards at or below a threshold, and group messages to the cards ticked in the picker
 * duanxinhuiyuan. A command opens its dialogs in a fixed order: the question box, the text dialog,
 * the threshold dialog for reminders, and the picker. The Fixture's on* helpers register handlers
 * that act only on their own dialog type, and they must be registered before the command is
 * triggered. Assertions read back the gateway's sendSMS calls, which go out in blocks of at most
 * 100 numbers, and the single outcome box. They also check that the picker and the settings file
 * are left as they were.
 */
#include "core/base/text.h"
#include "core/data/connection.h"
#include "core/data/data_module.h"
#include "core/settings/settings.h"
#include "core/sms/gateway_client.h"
#include "core/sms/sms_text.h"
#include "gui/cards/txinkafafang.h"
#include "gui/sms/card_file_messages.h"
#include "gui/sms/tduanxinhuiyuan.h"
#include "gui/sms/tduanxinneirong.h"
#include "gui/sms/ttixingbiaozhun.h"
#include "gui/widgets/check_list.h"
#include "support/builders.h"
#include "support/fake_gateway.h"
#include "support/stored_setting.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>
#include <QtTest>
#include <optional>

namespace {

// The signature 店 that Fixture stores, as it is appended to every sent text.
const QString Tail = QStringLiteral("【店】");
// The default reminder text; the text dialog must show it each time a reminder command opens.
const QString Reminder = QString::fromUtf8(sms::ReminderText);

// Types text key by key, Chinese included (as an input method hands it over).
void type(QWidget *w, const QString &text)
{
    // ASCII characters go through keyClick. Any other character arrives as a text-only key event
    // with Qt::Key_unknown.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The card file with its SMS account set, talking to a fake gateway.
struct Fixture : WindowFixture<Txinkafafang> {
    // Each Fixture has its own gateway, and sends() reads the calls it recorded.
    FakeGateway gateway;

    Fixture()
    {
        // Gives the SMS settings an account, a password and the signature that Tail expects; the
        // first sendSMS parameter is this account.
        Query::exec(DM1->db(), QStringLiteral("UPDATE 短信设置 SET 用户帐户 = 'acc', 用户密码 = 'pw', 签名 = '店'"));
    }

    void reload() { DM1->ADOQuery5->reopen(); }
    // The card file's current card: the one with that number.
    void select(const QString &cardNo)
    {
        // Reopens ADOQuery5 so that cards built after the window opened are included. If several
        // rows match, the last one becomes current.
        reload();
        Query *q = DM1->ADOQuery5;
        for (int r = 0; r < q->rowCount(); ++r) {
            if (q->value(r, QStringLiteral("卡号")).toString() == cardNo)
                q->setCurrentRow(r);
        }
    }

    // Every sendSMS call the fake gateway received, in order.
    QList<FakeGateway::Request> sends() const { return gateway.calls(QStringLiteral("sendSMS")); }
    QStringList sentNumbers() const
    {
        QStringList out;
        // Parameter 2 of a send holds its block of numbers, separated by commas.
        for (const auto &s : sends())
            out << s.params.value(2);
        return out;
    }

    // The message-text dialog: types into Memo1, then "确定" or the close box.
    void onText(const QString &typed, bool confirm = true, QString *shown = nullptr)
    {
        // Any other dialog is rejected untouched. A null typed keeps the preset text, so a test
        // can observe the default; shown receives the memo before any typing.
        script.onModal([typed, confirm, shown](QDialog *d) {
            auto *dialog = qobject_cast<Tduanxinneirong *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            if (shown)
                *shown = dialog->Memo1->toPlainText();
            if (!typed.isNull()) {
                dialog->Memo1->selectAll();
                QTest::keyClick(dialog->Memo1, Qt::Key_Delete);
                type(dialog->Memo1, typed);
            }
            if (confirm)
                QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
            else
                dialog->close();
            // Returns the dialog's own result after 确定 or the close box, so the command sees
            // accept or reject as it would in real use.
            return dialog->result();
        });
    }
    // The threshold dialog: the threshold typed (or pasted) into Edit1, then "确定".
    void onThreshold(const QString &threshold, bool pasted = false)
    {
        script.onModal([threshold, pasted](QDialog *d) {
            auto *dialog = qobject_cast<Ttixingbiaozhun *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            // insert bypasses key handling, so pasting can put in text, such as blanks or letters,
            // that typing would not let in.
            if (pasted)
                dialog->Edit1->insert(threshold);
            else
                type(dialog->Edit1, threshold);
            QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
            return dialog->result();
        });
    }
    // The picker: `act` runs on it, then "确定发送" (or "取消发送").
    void onPicker(std::function<void(Tduanxinhuiyuan *)> act, bool send = true)
    {
        script.onModal([act, send](QDialog *d) {
            auto *picker = qobject_cast<Tduanxinhuiyuan *>(d);
            if (!picker)
                return int(QDialog::Rejected);
            // A null act leaves the picker as it was shown.
            if (act)
                act(picker);
            // BitBtn1 sends and BitBtn2 cancels the send.
            QTest::mouseClick(send ? picker->BitBtn1 : picker->BitBtn2, Qt::LeftButton);
            return picker->result();
        });
    }
    QStringList listed() const
    {
        QStringList out;
        // Column 0 of the picker's list holds the card number.
        for (int r = 0; r < duanxinhuiyuan->DBAdvListView1->rowCount(); ++r)
            out << duanxinhuiyuan->DBAdvListView1->cellText(r, 0);
        return out;
    }
};

// Cards K0001, K0002, ... with these phones.
void cardsWithPhones(const QStringList &phones)
{
    Transaction t(DM1->db());   // one write to the disk, not one per card
    for (int i = 0; i < phones.size(); ++i)
        build::card({.no = QStringLiteral("K%1").arg(i + 1, 4, 10, QLatin1Char('0')), .phone = phones[i]});
    t.commit();
}

QStringList numbers(int n, int from = 0)
{
    QStringList out;
    for (int i = from; i < from + n; ++i)
        out << QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
    return out;
}

// The lines of a box's text.
QString lines(std::initializer_list<const char *> l)
{
    QStringList out;
    for (const char *line : l)
        out << QString::fromUtf8(line);
    // Joined with \n, as the outcome box separates its lines.
    return out.join(u'\n');
}

// The box after a send, as the operator reads it.
struct Box {
    QString text;
    ui::Icon icon;
};
Box lastBox(const UiScript &script)
{
    const auto &m = script.messages().last();
    return {m.text, m.icon};
}

// Clicks the tick of one list row.
void clickTick(CheckList *list, int row)
{
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    // Clicks 10 pixels inside the left edge of the row's column-0 cell, at vertical centre.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
}

// A real click as the window system delivers it: to the window, at a place of the widget.
void windowClick(QWidget *w, QPoint at = QPoint(-1, -1))
{
    // (-1, -1) means that no point was given, so the widget's centre is used.
    if (at == QPoint(-1, -1))
        at = w->rect().center();
    // The click goes to the top-level QWindow at the widget's position mapped into window
    // coordinates. It is then delivered the normal way to whatever is there, rather than straight
    // to w.
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), at));
}

// Another program holding the database: nothing reads it until release().
struct DatabaseHolder {
    Connection other;
    DatabaseHolder()
    {
        QString error;
        // A second connection to the same file with the configured key. Failing to open it aborts
        // the run.
        if (!other.open(DM1->db().path(), Connection::configuredKey(), &error))
            qFatal("second connection: %s", qPrintable(error));
        // BEGIN EXCLUSIVE takes the exclusive lock at once rather than at the first write, so the
        // database is held from construction on.
        other.executeScript(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    void release()
    {
        // Rolls back only while a transaction is open, so release() and then the destructor can
        // both run.
        if (other.inTransaction())
            other.executeScript(QStringLiteral("ROLLBACK"));
    }
    ~DatabaseHolder() { release(); }
};

// After a run the picker is back as it was, and the card file takes a click and
// keys as the window system delivers them.
void checkUsableAfterRun(Txinkafafang *cardFile)
{
    // Hidden, both buttons and the list enabled again, and BitBtn3, the stop button, hidden again.
    QVERIFY(!duanxinhuiyuan->isVisible());
    QVERIFY(duanxinhuiyuan->BitBtn1->isEnabled());
    QVERIFY(duanxinhuiyuan->BitBtn2->isEnabled());
    QVERIFY(duanxinhuiyuan->DBAdvListView1->isEnabled());
    QVERIFY(!duanxinhuiyuan->BitBtn3->isVisibleTo(duanxinhuiyuan));
    cardFile->Edit8->clear();
    // Edit8 must then take a real click and keys through the window, which fails if the run left
    // input blocked.
    windowClick(cardFile->Edit8);
    for (char c : {'1', '3', '8'})
        QTest::keyClick(cardFile->windowHandle(), c);
    QCOMPARE(cardFile->Edit8->text(), QStringLiteral("138"));
}

} // namespace

class CardFileMessagesTest : public QObject {
    Q_OBJECT
private slots:
    void singleMessage_data()
    {
        // greeting is the prefix expected before the typed text; it contains no name when the card
        // has none.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("named") << "张三" << "尊敬的张三。";
        QTest::newRow("no name") << "" << "尊敬的。";
    }
    void singleMessage()
    {
        QFETCH(QString, name);
        QFETCH(QString, greeting);
        Fixture f;
        // The phone has blanks around it, and the number sent has them trimmed.
        build::card({.no = QStringLiteral("A1"), .name = name, .phone = QStringLiteral(" 13800000001 ")});
        build::card({.no = QStringLiteral("A2"), .phone = QStringLiteral("13800000002")});
        f.select(QStringLiteral("A1"));
        // Blanks around the typed text are trimmed as well. Inner characters stay and are escaped,
        // as the %20 and %3B check shows.
        f.onText(QStringLiteral(" 明天 8折; "));
        f.window->MenuItem1->trigger();

        QCOMPARE(f.script.messages().size(), 1);   // the question, nothing after the send
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("询问"));
        QCOMPARE(f.script.messages()[0].text, QStringLiteral("确实对该会员发送短信吗？"));
        QCOMPARE(f.script.messages()[0].icon, ui::Icon::Question);
        QCOMPARE(f.sends().size(), 1);
        const QStringList p = f.sends()[0].params;
        QCOMPARE(p.value(0), QStringLiteral("acc"));
        QCOMPARE(p.value(2), QStringLiteral("13800000001"));
        // Parameter 3 is the escaped text: greeting, trimmed text and signature.
        QCOMPARE(p.value(3), sms::EscapeSmsText(greeting + QStringLiteral("明天 8折;") + Tail));
        QVERIFY(p.value(3).contains(QStringLiteral("明天%208折%3B")));
    }

    void singleMessageSendsNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel at the question") << "cancel";
        QTest::newRow("no phone") << "no phone";
        QTest::newRow("close box with text typed") << "close box";
        QTest::newRow("only blanks") << "blanks";
    }
    void singleMessageSendsNothing()
    {
        QFETCH(QString, how);
        Fixture f;
        // For "no phone" the phone holds only blanks, which counts as none.
        build::card({.no = QStringLiteral("A1"), .phone = how == u"no phone" ? QStringLiteral("  ") : QStringLiteral("13800000001")});
        f.select(QStringLiteral("A1"));
        if (how == u"cancel")
            f.script.answer(ui::Answer::Cancel);
        // Only in "close box" mode is the dialog closed instead of confirmed. Text made only of
        // blanks is confirmed but still sends nothing.
        f.onText(how == u"blanks" ? QStringLiteral("   ") : QStringLiteral("你好"), how != u"close box");
        f.window->N6->trigger();
        QCOMPARE(f.sends().size(), 0);
        // Exactly one box appears in every case.
        QCOMPARE(f.script.messages().size(), 1);
        // Cancelling at the question, or a card without a phone, stops before the text dialog
        // opens; the other two cases open it once.
        QCOMPARE(f.script.modalCount(), how == u"cancel" || how == u"no phone" ? 0 : 1);
    }

    void reminderTextIsTheDefaultEveryTime()
    {
        Fixture f;
        // One card with balance 1, below the threshold 5 used below, so each reminder reaches one
        // number.
        build::card({.no = QStringLiteral("A1"), .balance = "1", .phone = QStringLiteral("13800000001")});
        QString first, second;
        // First run through N8: the dialog shows the default, which is replaced before sending.
        f.onText(QStringLiteral("改过的提醒"), true, &first);
        f.onThreshold(QStringLiteral("5"));
        f.onPicker({});
        f.window->N8->trigger();
        QCOMPARE(f.sends().size(), 1);
        QCOMPARE(f.sends()[0].params.value(3), sms::EscapeSmsText(QStringLiteral("改过的提醒") + Tail));

        // Second run through N4 leaves the text alone. It still shows the default, not the text
        // edited in the first run.
        f.onText(QString(), true, &second);
        f.onThreshold(QStringLiteral("5"));
        f.onPicker({});
        f.window->N4->trigger();
        QCOMPARE(first, Reminder);
        QCOMPARE(second, Reminder);
        QCOMPARE(f.sends().size(), 2);
        QCOMPARE(f.sends()[1].params.value(3), sms::EscapeSmsText(Reminder + Tail));
        QCOMPARE(f.script.messages()[0].text, QStringLiteral("确实要群发充值提醒短信吗？"));
        QCOMPARE(f.script.messages()[0].title, QStringLiteral("询问"));
    }

    void threshold_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QStringList>("listed");   // empty: no picker
        QTest::addColumn<QString>("message");      // the box after the command, if any
        const QString notANumber = QStringLiteral("提醒金额不是正确的数字，请重新输入！");
        // Cards at or below the threshold are listed by card number. 10 takes A1 (9.5), A2 (10),
        // A5 (0) and A6 (-3), but not A3 (10.0001) or A4 (100).
        QTest::newRow("10") << "10" << false << QStringList{"A1", "A2", "A5", "A6"} << "";
        QTest::newRow("10.0000") << "10.0000" << false << QStringList{"A1", "A2", "A5", "A6"} << "";
        // An empty or blank threshold counts as 0, which still lists A5 (0) and A6 (-3).
        QTest::newRow("empty: 0") << "" << false << QStringList{"A5", "A6"} << "";
        QTest::newRow("blanks pasted: 0") << "  " << true << QStringList{"A5", "A6"} << "";
        // -5 is a valid number below every balance, so there is no picker and no error box.
        QTest::newRow("nothing at or below") << "-5" << false << QStringList{} << "";
        QTest::newRow("-") << "-" << false << QStringList{} << notANumber;
        QTest::newRow("1.2.3") << "1.2.3" << false << QStringList{} << notANumber;
        // Anything that is not a number gets the error box, and no picker opens.
        QTest::newRow("pasted text") << "10' OR 1=1 --" << true << QStringList{} << notANumber;
    }
    void threshold()
    {
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(QStringList, listed);
        QFETCH(QString, message);
        Fixture f;
        // The cards are inserted out of order, and the list shows them by card number.
        const QList<std::pair<const char *, const char *>> cards = {
            {"A4", "100"}, {"A1", "9.5"}, {"A3", "10.0001"}, {"A2", "10"}, {"A5", "0"}, {"A6", "-3"}};
        for (const auto &[no, balance] : cards)
            build::card({.no = QString::fromLatin1(no), .balance = balance, .phone = QStringLiteral("13800000001")});
        f.onText(QString());
        f.onThreshold(typed, pasted);
        QStringList shown;
        // The handler records the listed rows and then cancels, so nothing is sent.
        f.onPicker([&](Tduanxinhuiyuan *) { shown = f.listed(); }, false);
        f.window->N4->trigger();

        QCOMPARE(shown, listed);
        // Two modal dialogs (text and threshold) when no picker opens, three otherwise.
        QCOMPARE(f.script.modalCount(), listed.isEmpty() ? 2 : 3);
        // The threshold box keeps what was entered, but shows 0 when the entry was empty or blank.
        QCOMPARE(tixingbiaozhun->Edit1->text(), text::Trim(typed).isEmpty() ? QStringLiteral("0") : typed);
        QCOMPARE(f.sends().size(), 0);
        const QStringList boxes = f.script.texts();
        // The question box, plus the error box for a value that is not a number.
        QCOMPARE(boxes.size(), message.isEmpty() ? 1 : 2);
        if (!message.isEmpty()) {
            QCOMPARE(boxes.last(), message);
            QCOMPARE(f.script.messages().last().icon, ui::Icon::Error);
        }
    }

    void thresholdCloseBoxGivesZero()
    {
        Fixture f;
        QString typed;
        f.script.onModal([&typed](QDialog *d) {
            // static_cast is enough here, because the only dialog shown is the threshold dialog.
            auto *t = static_cast<Ttixingbiaozhun *>(d);
            type(t->Edit1, QStringLiteral(" 7a元"));   // only the digit gets in
            typed = t->Edit1->text();
            // Blanks and then clearing leave the box empty before the close box, which must still
            // give 0.
            t->Edit1->insert(QStringLiteral("   "));
            t->Edit1->clear();
            t->close();
            return t->result();
        });
        tixingbiaozhun->Edit1->setText(QStringLiteral("left over"));
        // Shown directly rather than through a command.
        ui::showModal(tixingbiaozhun);
        QCOMPARE(typed, QStringLiteral("7"));   // cleared at showing, then typed
        QCOMPARE(tixingbiaozhun->Edit1->text(), QStringLiteral("0"));
    }

    void groupMessageToEveryCardByNumber()
    {
        Fixture f;
        // B2 has a password, and later ADOQuery54 is checked not to load the 密码 column.
        build::card({.no = QStringLiteral("B2"), .phone = QStringLiteral("13800000002"), .password = QStringLiteral("pw2")});
        // Lower-case a1 is listed before B2 (see shown below), so the card-number order ignores
        // case.
        build::card({.no = QStringLiteral("a1"), .phone = QStringLiteral("13800000001")});
        build::card({.no = QStringLiteral("C3"), .balance = "99", .phone = QStringLiteral("13800000003")});
        f.onText(QStringLiteral("周末 上新"));
        QStringList shown;
        int columns = 0;
        int ticked = 0;
        f.onPicker([&](Tduanxinhuiyuan *p) {
            shown = f.listed();
            columns = p->DBAdvListView1->model()->columnCount();
            ticked = p->DBAdvListView1->checkedCount();
        });
        f.window->N7->trigger();

        QCOMPARE(f.script.messages()[0].text, QStringLiteral("确实要群发短信吗？"));
        QCOMPARE(shown, (QStringList{"a1", "B2", "C3"}));
        QCOMPARE(columns, 6);
        QCOMPARE(ticked, 3);   // no setting yet: every row
        QCOMPARE(DM1->ADOQuery54->columnIndex(QStringLiteral("密码")), -1);
        QCOMPARE(f.sends().size(), 1);
        // All three numbers go in one call, in list order.
        QCOMPARE(f.sends()[0].params.value(2), QStringLiteral("13800000001,13800000002,13800000003"));
        QCOMPARE(f.sends()[0].params.value(3), sms::EscapeSmsText(QStringLiteral("周末 上新") + Tail));   // no greeting
        const Box box = lastBox(f.script);
        // The box counts the numbers the gateway answered for, without checking what the answer
        // said.
        QCOMPARE(box.text, lines({"发送完毕。", "短信网关已回答：3 个号码（回答的内容未核对）"}));
        QCOMPARE(box.icon, ui::Icon::Information);
        QCOMPARE(f.script.messages().last().title, QStringLiteral("提示"));
    }

    void groupMessageEndsQuietly_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel at the question") << "cancel";
        QTest::newRow("close box") << "close box";
        QTest::newRow("取消发送") << "cancel sending";
    }
    void groupMessageEndsQuietly()
    {
        QFETCH(QString, how);
        Fixture f;
        cardsWithPhones(numbers(3));
        if (how == u"cancel")
            f.script.answer(ui::Answer::Cancel);
        f.onText(QStringLiteral("你好"), how != u"close box");
        f.onPicker({}, false);
        f.window->MenuItem2->trigger();
        QCOMPARE(f.sends().size(), 0);
        QCOMPARE(f.script.messages().size(), 1);
        // No modal dialog when cancelled at the question, one when the text dialog is closed, two
        // when the picker is cancelled.
        QCOMPARE(f.script.modalCount(), how == u"cancel" ? 0 : how == u"close box" ? 1 : 2);
    }

    void blocksOfAtMost100_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("blocks");
        // Numbers go out in blocks of 100 in list order: 250 gives 100, 100 and the remaining 50.
        QTest::newRow("250") << 250 << QList<int>{100, 100, 50};
        QTest::newRow("200") << 200 << QList<int>{100, 100};
        QTest::newRow("101") << 101 << QList<int>{100, 1};
        QTest::newRow("1") << 1 << QList<int>{1};
    }
    void blocksOfAtMost100()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, blocks);
        Fixture f;
        cardsWithPhones(numbers(count));
        f.onText(QStringLiteral("通知"));
        f.onPicker({});
        f.window->MenuItem2->trigger();
        QList<int> sizes;
        QStringList all;
        for (const QString &block : f.sentNumbers()) {
            sizes << int(block.split(u',').size());
            all << block.split(u',');
        }
        QCOMPARE(sizes, blocks);
        QCOMPARE(all, numbers(count));   // list order
        // The box totals the numbers of all blocks.
        QCOMPARE(lastBox(f.script).text,
                 lines({"发送完毕。", "短信网关已回答：%1 个号码（回答的内容未核对）"}).arg(count));
    }

    void whichNumbersGo()
    {
        Fixture f;
        cardsWithPhones({
            QStringLiteral("13800000001"),     // goes
            QStringLiteral(" 13800000002\t"),  // blanks around don't count
            QStringLiteral("1380000000"),      // 10
            QStringLiteral("138000000012"),    // 12
            QStringLiteral("1380000000１"),    // full-width digit: 12 bytes
            QStringLiteral("138000000１"),     // full-width digit: 11 bytes, 10 characters
            QStringLiteral("23800000006"),     // not "1" first
            QStringLiteral("1380000,007"),     // would split into two numbers
            QStringLiteral("1380000a008"),     // a letter still goes
            QStringLiteral("138-0000-09"),     // dashes still go
            QStringLiteral("13800000001"),     // the same number again goes again
            QStringLiteral("13800000011"),     // unticked below
            QString(),                         // no phone
        });
        f.onText(QStringLiteral("通知"));
        // Every row starts ticked; clicking row 11 unticks 13800000011.
        f.onPicker([](Tduanxinhuiyuan *p) { clickTick(p->DBAdvListView1, 11); });
        f.window->MenuItem2->trigger();
        // Five valid numbers go in one block, trimmed and in list order, the repeated one
        // included.
        QCOMPARE(f.sentNumbers(),
                 QStringList{QStringLiteral("13800000001,13800000002,1380000a008,138-0000-09,13800000001")});
        // Seven are skipped: the 10- and 12-digit numbers, both full-width ones, the one not
        // starting with 1, the one with a comma, and the empty phone. The unticked row is not
        // counted at all.
        QCOMPARE(lastBox(f.script).text,
                 lines({"发送完毕。", "短信网关已回答：5 个号码（回答的内容未核对）", "跳过无效号码：7 个"}));
    }

    void nothingTickedNoCall()
    {
        Fixture f;
        cardsWithPhones(numbers(3));
        // With 全选短信=否 in the GBK settings file the picker starts with nothing ticked, so the
        // confirmed send has no numbers and makes no call.
        f.folder.writeSettings(text::toGbk(QStringLiteral("[程序参数]\r\n全选短信=否\r\n")));
        f.onText(QStringLiteral("通知"));
        f.onPicker({});
        f.window->MenuItem2->trigger();
        QCOMPARE(f.sends().size(), 0);
        QCOMPARE(lastBox(f.script).text, lines({"发送完毕。", "短信网关已回答：0 个号码（回答的内容未核对）"}));
    }

    void failedBlockDoesNotStopTheNext()
    {
        Fixture f;
        cardsWithPhones(numbers(250));
        // sends() already counts the request being handled. So the second sendSMS gets the fault,
        // and the first and third are answered with 0.
        f.gateway.setOnRequest([&f](const FakeGateway::Request &r) {
            if (r.operation != u"sendSMS")
                return;
            if (f.sends().size() == 2)
                f.gateway.setFault(QStringLiteral("sendSMS"), QStringLiteral("busy"));
            else
                f.gateway.setAnswer(QStringLiteral("sendSMS"), QStringLiteral("0"));
        });
        f.onText(QStringLiteral("通知"));
        f.onPicker({});
        f.window->MenuItem2->trigger();
        QCOMPARE(f.sends().size(), 3);
        const Box box = lastBox(f.script);
        // 150 answered is the first and third blocks, 100 + 50. The faulty second block is counted
        // on its own line, followed by the fault text.
        QCOMPARE(box.text, lines({"发送完毕。", "短信网关已回答：150 个号码（回答的内容未核对）",
                                  "短信网关回答出错：100 个号码", "短信网关返回错误：busy"}));
        QCOMPARE(box.icon, ui::Icon::Error);
    }

    void absentGatewayFailsEveryBlock()
    {
        Fixture f;
        // The 150 valid numbers make two blocks; 12 is skipped as invalid.
        cardsWithPhones(numbers(150) << QStringLiteral("12"));
        f.gateway.stop();
        f.onText(QStringLiteral("通知"));
        f.onPicker({});
        f.window->MenuItem2->trigger();
        const Box box = lastBox(f.script);
        QCOMPARE(box.text.section(u'\n', 0, 3),
                 lines({"发送完毕。", "短信网关已回答：0 个号码（回答的内容未核对）", "没有交给短信网关：150 个号码",
                        "跳过无效号码：1 个"}));
        QVERIFY(box.text.section(u'\n', 4).startsWith(QStringLiteral("无法连接短信网关：")));   // once for both blocks
        // Four line breaks mean five lines, so the connection error appears once.
        QCOMPARE(box.text.count(u'\n'), 4);
        QCOMPARE(box.icon, ui::Icon::Error);
    }

    void stopDuringTheFirstBlock()
    {
        Fixture f;
        cardsWithPhones(numbers(250));
        // A 300 ms delay keeps the first request pending while the hook tries the picker's
        // controls.
        f.gateway.setDelayMs(300);
        QString progress;
        bool cancelWorked = true;
        f.gateway.setOnRequest([&](const FakeGateway::Request &r) {
            // Acts only while the first sendSMS is being handled.
            if (r.operation != u"sendSMS" || f.sends().size() != 1)
                return;
            // While the first block waits: only "停止发送" takes a click.
            progress = duanxinhuiyuan->Label1->isVisible() ? duanxinhuiyuan->Label1->text() : QString();
            windowClick(duanxinhuiyuan->BitBtn2);
            QTest::keyClick(duanxinhuiyuan->windowHandle(), Qt::Key_Escape);
            CheckList *list = duanxinhuiyuan->DBAdvListView1;
            const QRect tick = list->visualRect(list->model()->index(0, 0));
            windowClick(list->viewport(), QPoint(tick.left() + 10, tick.center().y()));
            // cancelWorked stays false only if 取消发送, Escape and the tick click all had no effect,
            // leaving the picker visible with all 250 rows ticked.
            cancelWorked = !duanxinhuiyuan->isVisible() || duanxinhuiyuan->DBAdvListView1->checkedCount() != 250;
            // BitBtn3 is the stop button, the one control expected to respond during a send.
            windowClick(duanxinhuiyuan->BitBtn3);
        });
        f.onText(QStringLiteral("通知"));
        f.onPicker({});
        f.window->MenuItem2->trigger();
        // While the first block is in flight, the progress label reads 0 sent of 250.
        QCOMPARE(progress, QStringLiteral("正在发送短信：已发送 0 个号码，共 250 个号码"));
        QVERIFY(!cancelWorked);
        // Only the first block went out. It was allowed to finish, and the other 150 numbers are
        // reported as not sent.
        QCOMPARE(f.sends().size(), 1);
        const Box box = lastBox(f.script);
        QCOMPARE(box.text, lines({"已停止发送。", "短信网关已回答：100 个号码（回答的内容未核对）", "未发送：150 个号码"}));
        // A stop is reported as information, not as an error.
        QCOMPARE(box.icon, ui::Icon::Information);
        QVERIFY(!duanxinhuiyuan->isVisible());
        QVERIFY(!duanxinhuiyuan->BitBtn3->isVisible());
        QVERIFY(duanxinhuiyuan->BitBtn1->isEnabled());
    }

    // A gateway that fails from its second call on: every block is counted by how
    // far its call got, and the run goes on to the end.
    void gatewayFailsMidRun_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("line");    // how the failed 150 numbers are counted
        QTest::addColumn<QString>("error");   // how the error's text begins
        QTest::addColumn<int>("calls");       // sendSMS calls the gateway got
        const QString notTaken = QStringLiteral("没有交给短信网关：150 个号码");
        const QString unknown = QStringLiteral("没有收到短信网关的回答，不知是否已发出：150 个号码");
        // Refused connections count as not handed over. A refused call is never recorded as a
        // send, so only the first is recorded.
        QTest::newRow("refuses connections") << "refused" << notTaken << "无法连接短信网关：" << 1;
        QTest::newRow("answers with a fault") << "fault" << "短信网关回答出错：150 个号码" << "短信网关返回错误：网关故障" << 3;
        // For the silent, hang-up and oversized cases it stays unknown whether the numbers went
        // out.
        QTest::newRow("stops answering") << "silent" << unknown << "短信网关在限定时间内没有回答" << 3;
        QTest::newRow("hangs up") << "hang up" << unknown << "短信网关没有回答就断开了连接" << 3;
        QTest::newRow("answers too much") << "too large" << unknown << "短信网关的回答超过 1 MB，已停止接收" << 3;
    }
    void gatewayFailsMidRun()
    {
        QFETCH(QString, how);
        QFETCH(QString, line);
        QFETCH(QString, error);
        QFETCH(int, calls);
        Fixture f;
        cardsWithPhones(numbers(250));
        FakeGateway::setDeadlines(10000, 1000);
        const QString send = QStringLiteral("sendSMS");
        using F = FakeGateway::Failure;
        if (how == u"too large") {
            // From the second send on, the answer is set to four times sms::MaxAnswerBytes,
            // streamed until the connection closes.
            f.gateway.setOnRequest([&f](const FakeGateway::Request &r) {
                if (r.operation == u"sendSMS" && f.sends().size() == 2)
                    f.gateway.setStream(QStringLiteral("sendSMS"), {.bytes = 4 * sms::MaxAnswerBytes,
                                                                    .framing = FakeGateway::Framing::UntilClose});
            });
        } else {
            // failFrom(send, 2, ...) makes calls fail in the chosen way from the second call on.
            f.gateway.failFrom(send, 2, how == u"refused" ? F::Refusal : how == u"fault" ? F::Fault
                                        : how == u"silent"  ? F::Silent
                                                            : F::HangUp);
        }
        f.onText(QStringLiteral("通知"));
        f.onPicker({});
        f.window->MenuItem2->trigger();

        QCOMPARE(f.sends().size(), calls);   // never a block posted twice
        QCOMPARE(f.script.messages().size(), 2);   // the question, then the outcome once
        const Box box = lastBox(f.script);
        QCOMPARE(box.icon, ui::Icon::Error);
        const QStringList shown = box.text.split(u'\n');
        // The first block of 100 was answered; the second and third blocks, 150 numbers, are
        // counted together on the third line.
        QCOMPARE(shown.mid(0, 3),
                 (QStringList{QStringLiteral("发送完毕。"), QStringLiteral("短信网关已回答：100 个号码（回答的内容未核对）"), line}));
        QCOMPARE(shown.size(), 4);
        QVERIFY2(shown[3].startsWith(error), qPrintable(box.text));
        checkUsableAfterRun(f.window);
    }

    // A gateway that keeps its connections alive and closes each after its first
    // answer, taking nothing more on it: every block still arrives, exactly once.
    void gatewayClosesKeptAliveConnections_data()
    {
        QTest::addColumn<int>("closeAfterMs");
        QTest::newRow("at once") << 0;
        QTest::newRow("half a second later") << 500;
        QTest::newRow("after the run") << 60000;   // the answers still end at their length
    }
    void gatewayClosesKeptAliveConnections()
    {
        QFETCH(int, closeAfterMs);
        Fixture f;
        cardsWithPhones(numbers(250));
        f.gateway.setKeepAlive(closeAfterMs);
        f.onText(QStringLiteral("通知"));
        f.onPicker({});
        f.window->MenuItem2->trigger();

        QStringList all;
        for (const QString &block : f.sentNumbers())
            all << block.split(u',');
        // Every number arrives exactly once and in order, so no block was lost or resent after a
        // connection closed.
        QCOMPARE(all, numbers(250));
        QCOMPARE(f.script.texts(), (QStringList{QStringLiteral("确实要群发短信吗？"),
                                                lines({"发送完毕。", "短信网关已回答：250 个号码（回答的内容未核对）"})}));
    }

    // The database held by another program while the blocks go out: the run
    // needs nothing of it and ends as usual.
    void databaseHeldMidRun()
    {
        Fixture f;
        cardsWithPhones(numbers(250));
        std::optional<DatabaseHolder> holder;
        f.gateway.setOnRequest([&](const FakeGateway::Request &r) {
            // The lock is taken while the first block is handled, so the last two blocks go out
            // while it is held.
            if (r.operation == u"sendSMS" && f.sends().size() == 1)
                holder.emplace();
        });
        f.onText(QStringLiteral("通知"));
        f.onPicker({});
        f.window->MenuItem2->trigger();
        QVERIFY(holder.has_value());
        holder->release();

        // All three blocks went out although the database was held for the last two.
        QCOMPARE(f.sends().size(), 3);
        QCOMPARE(f.script.texts(), (QStringList{QStringLiteral("确实要群发短信吗？"),
                                                lines({"发送完毕。", "短信网关已回答：250 个号码（回答的内容未核对）"})}));
        checkUsableAfterRun(f.window);
    }

    // The database held when "确定发送" is pressed: the account can't be read, so
    // nothing goes out; the error is told once, with what was (not) sent.
    void databaseHeldAtSend()
    {
        Fixture f;
        cardsWithPhones(numbers(150) << QStringLiteral("12"));
        std::optional<DatabaseHolder> holder;
        f.onText(QStringLiteral("通知"));
        // The lock is taken inside the picker handler, before 确定发送 is clicked, so the send finds
        // the database held.
        f.onPicker([&](Tduanxinhuiyuan *) { holder.emplace(); });
        f.window->MenuItem2->trigger();
        QVERIFY(holder.has_value());
        holder->release();

        QCOMPARE(f.sends().size(), 0);
        QCOMPARE(f.script.messages().size(), 2);   // no second report of the same error
        const Box box = lastBox(f.script);
        QCOMPARE(box.icon, ui::Icon::Error);
        // The box still gives the counts: none answered, 150 not sent, one invalid number skipped.
        QCOMPARE(box.text, lines({"发送中断：数据库正被其他程序使用", "短信网关已回答：0 个号码（回答的内容未核对）",
                                  "未发送：150 个号码", "跳过无效号码：1 个"}));
        checkUsableAfterRun(f.window);
    }

    void showingNeverWritesTheSetting_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("ticked");
        // A file without 全选短信 ticks every row, as 是 does.
        QTest::newRow("否") << text::toGbk(QStringLiteral("[程序参数]\r\n全选短信=否\r\n店铺名称=小店\r\n")) << false;
        QTest::newRow("是") << text::toGbk(QStringLiteral("[程序参数]\r\n全选短信=是\r\n")) << true;
        QTest::newRow("missing") << text::toGbk(QStringLiteral("[程序参数]\r\n店铺名称=小店\r\n")) << true;
    }
    void showingNeverWritesTheSetting()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, ticked);
        Fixture f;
        cardsWithPhones(numbers(3));
        f.folder.writeSettings(file);
        int count = -1;
        // Starts as the opposite of the expected value, so the check fails if the handler never
        // ran.
        bool box = !ticked;
        f.onText(QStringLiteral("通知"));
        f.onPicker(
            [&](Tduanxinhuiyuan *p) {
                count = p->DBAdvListView1->checkedCount();
                box = p->CheckBox1->isChecked();
                clickTick(p->DBAdvListView1, 0);   // a single row never writes
            },
            false);
        f.window->MenuItem2->trigger();
        QCOMPARE(count, ticked ? 3 : 0);
        QCOMPARE(box, ticked);
        QFile ini(f.folder.file(QStringLiteral("myini.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The file is unchanged byte for byte: showing the picker and ticking a row write nothing,
        // not even the same keys again.
        QCOMPARE(ini.readAll(), file);
        QCOMPARE(f.sends().size(), 0);   // "取消发送"
    }

    void tickAllBoxWritesAtOnce()
    {
        Fixture f;
        cardsWithPhones(numbers(3));
        QStringList stored;
        QList<int> counts;
        bool boxAfterRow = false;
        f.onText(QStringLiteral("通知"));
        f.onPicker(
            [&](Tduanxinhuiyuan *p) {
                // Records the stored setting and the number of ticked rows after each step.
                auto note = [&] {
                    stored << storedSetting(settings::key::SmsSelectAll, QStringLiteral("missing"));
                    counts << p->DBAdvListView1->checkedCount();
                };
                note();
                // A click on CheckBox1 unticks every row and stores 否 at once. Space ticks them
                // all again and stores 是. A single row click unticks one row but leaves both the
                // setting and the box as they were.
                QTest::mouseClick(p->CheckBox1, Qt::LeftButton);
                note();
                p->CheckBox1->setFocus();
                QTest::keyClick(p->CheckBox1, Qt::Key_Space);
                note();
                clickTick(p->DBAdvListView1, 1);
                note();
                boxAfterRow = p->CheckBox1->isChecked();
            },
            false);
        f.window->MenuItem2->trigger();
        // "missing" at first, because showing the picker does not write the setting.
        QCOMPARE(stored, (QStringList{"missing", "否", "是", "是"}));
        QCOMPARE(counts, (QList<int>{3, 0, 3, 2}));
        QVERIFY(boxAfterRow);
    }

    void pickerLooks()
    {
        // A plain ProgramRun rather than Fixture. ADOQuery54 is opened with an explicit SELECT so
        // the picker can be shown directly, without a command.
        ProgramRun run;
        cardsWithPhones(numbers(2));
        DM1->ADOQuery54->setSql(QStringLiteral("SELECT id, 卡号, 姓名, 联系电话, 使用单位, 金额, 发卡日期 FROM 卡信息"));
        DM1->ADOQuery54->open();
        ProgramRun::showActive(duanxinhuiyuan);
        QCOMPARE(duanxinhuiyuan->windowTitle(), QStringLiteral("请选择要发送短信的会员"));
        QVERIFY(!(duanxinhuiyuan->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(duanxinhuiyuan->CheckBox1->toolTip(), QStringLiteral("全选/全不选"));
        QCOMPARE(duanxinhuiyuan->DBAdvListView1->verticalHeader()->sectionSize(0), 20);
        QStringList titles;
        for (int c = 0; c < 6; ++c)
            titles << duanxinhuiyuan->DBAdvListView1->model()->headerData(c, Qt::Horizontal).toString();
        // id is not among the six titles, although the SELECT reads it first.
        QCOMPARE(titles, (QStringList{"卡号", "姓名", "联系电话", "购卡单位", "卡内金额", "发卡日期"}));
        QCOMPARE(duanxinhuiyuan->BitBtn1->text(), QStringLiteral("确定发送"));
        QCOMPARE(duanxinhuiyuan->BitBtn2->text(), QStringLiteral("取消发送"));
        duanxinhuiyuan->hide();
    }
};

QTEST_MAIN(CardFileMessagesTest)
#include "test_card_file_messages.moc"
