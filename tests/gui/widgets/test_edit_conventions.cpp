/*
 * Tests for the edit conventions that ui::installEditConventions puts on the whole application:
 * how a field treats its text when focus arrives, a date picker taking one Tab stop, password
 * echo, edits that bring control characters in, and spin and date edits keeping their own
 * validators. Form and CardNumber build small active windows to type into, bringIn drives each
 * route by which text can enter a field, and UiScript records the message boxes shown.
 * initTestCase installs the conventions once, before any test slot runs, and every later check
 * relies on that.
 */
#include "gui/widgets/edit_conventions.h"
#include "gui/widgets/focus_chain.h"
#include "gui/widgets/form.h"
#include "support/ui_script.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

namespace {
// A small window: an old number in the first field, a second field, a button.
struct Form {
    // The window parents the fields, the button and the focus chain, so all of them go when the
    // Form does.
    QWidget window;
    QLineEdit *number = new QLineEdit(QStringLiteral("A1"), &window);
    QLineEdit *amount = new QLineEdit(&window);
    QPushButton *button = new QPushButton(QStringLiteral("OK"), &window);
    ui::FocusChain *keys = new ui::FocusChain(&window);
    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(number);
        layout->addWidget(amount);
        layout->addWidget(button);
        // Return in the amount field moves focus back to the number field, which the "enter" row
        // of howTheFocusArrives relies on.
        keys->link(amount, number);
        // Up on the button focuses the number field through FocusChain::focus, which the "arrow"
        // row of howTheFocusArrives relies on.
        keys->on(button, Qt::Key_Up, [this] { ui::FocusChain::focus(number); });
        window.show();
        // The window must be active before any keys are sent, or QTest's key clicks would reach no
        // focused widget.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

// This is the refusal text for the field captioned "卡    号": the spaces in the caption are dropped
// from the name, as theBoxNamesTheField also shows.
const QString Refusal = QStringLiteral("“卡号”不能含有换行符或控制字符！");

// A window with one field captioned "卡    号" in which the operator typed "AB"; the
// caret stands between the two letters.
struct CardNumber {
    QWidget window;
    // The label made below is tied to this field, and the refusal box takes the field's name from
    // that label's caption.
    QLineEdit *edit = ui::control<QLineEdit>(&window, "Edit1");
    CardNumber()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(ui::label(&window, "Label1", QStringLiteral("卡    号"), edit));
        layout->addWidget(edit);
        window.show();
        QApplication::setActiveWindow(&window);
        // qFatal stops the whole run here, because every test using this window sends keys and
        // would fail without focus.
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("window not active");
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("AB"));
        // With the caret between A and B, an accepted edit lands in the middle ("A1 2B"), while a
        // refused one must leave both the text "AB" and the caret at 1.
        edit->setCursorPosition(1);
    }
    void paste(const QString &clip)
    {
        QApplication::clipboard()->setText(clip);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
};

// Edits the operator can make, each bringing text into the field.
void bringIn(QLineEdit *edit, const QString &how, const QString &text)
{
    // The three paste routes each set the clipboard first, then press their key or trigger the
    // menu's item.
    if (how == QLatin1String("Ctrl+V")) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else if (how == QLatin1String("Shift+Insert")) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (how == QLatin1String("menu")) {
        QApplication::clipboard()->setText(text);
        // createStandardContextMenu hands the menu to the caller, so the unique_ptr deletes it
        // when this branch ends.
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        // The menu's items show their keys: the paste item is the one with Ctrl+V.
        const QString keys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        QAction *paste = nullptr;
        for (QAction *a : menu->actions()) {
            // The item is matched on the shortcut shown after its tab, not on its caption, so the
            // search still works whatever language the caption is in.
            if (a->text().endsWith(u'\t' + keys))
                paste = a;
        }
        // On failure this QVERIFY returns from bringIn only, and the calling test then goes on to
        // its own checks.
        QVERIFY(paste && paste->isEnabled());
        paste->trigger();
    } else if (how == QLatin1String("input method")) {
        QInputMethodEvent commit;
        // An input method event that carries only a commit string stands for finished text handed
        // over by an input method.
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    } else if (how == QLatin1String("key")) {
        // Key_unknown with text: only the key event's text can bring the characters in here, with
        // no key code to act on.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &press);
    } else {
        QFAIL("unknown edit");
    }
}
} // namespace

class EditConventionsTest : public QObject {
    Q_OBJECT
private slots:
    // The conventions are installed once for the whole class; passwordsEchoStars installs them a
    // second time to show that doing so changes nothing.
    void initTestCase() { ui::installEditConventions(qApp); }

    void howTheFocusArrives_data()
    {
        QTest::addColumn<QString>("how");
        // "B2" means the old "A1" was selected on arrival and replaced by the typing; "A1B2" means
        // the caret sat after the old text and kept it.
        QTest::addColumn<QString>("after");   // the field after the next swipe "B2"
        QTest::newRow("Tab") << "tab" << "B2";
        QTest::newRow("Shift+Tab") << "backtab" << "B2";
        QTest::newRow("Enter chain") << "enter" << "B2";
        QTest::newRow("arrow key") << "arrow" << "B2";
        QTest::newRow("a handler") << "handler" << "B2";
        QTest::newRow("mouse click places the caret") << "mouse" << "A1B2";
        QTest::newRow("window active again") << "reactivate" << "A1B2";
    }
    void howTheFocusArrives()
    {
        QFETCH(QString, how);
        QFETCH(QString, after);
        Form f;
        if (how == "tab") {
            f.button->setFocus(Qt::MouseFocusReason);
            // Tab from the button, the last widget in the window, wraps round to the number field.
            QTest::keyClick(f.button, Qt::Key_Tab);
        } else if (how == "backtab") {
            f.amount->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(f.amount, Qt::Key_Backtab, Qt::ShiftModifier);
        } else if (how == "enter") {
            f.amount->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(f.amount, Qt::Key_Return);
        } else if (how == "arrow") {
            f.button->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(f.button, Qt::Key_Up);
        } else if (how == "handler") {
            // A plain setFocus from code, with no mouse or key involved, counts as an arrival that
            // selects the text.
            f.amount->setFocus(Qt::MouseFocusReason);
            f.number->setFocus();
        } else if (how == "mouse") {
            f.amount->setFocus(Qt::MouseFocusReason);
            // A click right of the text puts the caret after it.
            QTest::mouseClick(f.number, Qt::LeftButton, {}, QPoint(f.number->width() - 4, f.number->height() / 2));
            QVERIFY(!f.number->hasSelectedText());
        } else {
            f.number->setFocus(Qt::MouseFocusReason);
            // The caret goes to the end first; when the window becomes active again it must keep
            // that caret, not select the text.
            f.number->end(false);
            // The other window is a local of this block, and it is destroyed once focus has
            // returned to the form.
            QWidget other;
            other.show();
            QApplication::setActiveWindow(&other);
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QApplication::setActiveWindow(&f.window);
            QVERIFY(QTest::qWaitForWindowActive(&f.window));
        }
        QCOMPARE(QApplication::focusWidget(), f.number);
        QTest::keyClicks(f.number, QStringLiteral("B2"));
        QCOMPARE(f.number->text(), after);
    }

    void editableComboSelectsItsText()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *combo = new QComboBox(&window);
        combo->setEditable(true);
        combo->setEditText(QStringLiteral("0001"));
        auto *other = new QLineEdit(&window);
        layout->addWidget(combo);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        combo->setFocus();
        // Focus arriving in an editable combo box selects the whole text of its line edit, just as
        // a plain field does.
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("0001"));
    }

    // A date picker is one stop of Tab and Shift+Tab from whichever part the caret is in;
    // the arrow keys change that part.
    void datePickerIsOneStop_data()
    {
        // In "2024-01-02", Home puts the caret in the year and End in the day; End and then four
        // Lefts moves it from position 10 to position 6, inside the month.
        QTest::addColumn<QList<int>>("caretKeys");   // put the caret into one part of "2024-01-02"
        QTest::addColumn<QDate>("afterUp");
        const int L = Qt::Key_Left;
        // Up raises only the part that holds the caret: the year 2024 becomes 2025, the month 1
        // becomes 2, the day 2 becomes 3.
        QTest::newRow("year") << QList<int>{Qt::Key_Home} << QDate(2025, 1, 2);
        QTest::newRow("month") << QList<int>{Qt::Key_End, L, L, L, L} << QDate(2024, 2, 2);
        QTest::newRow("day") << QList<int>{Qt::Key_End} << QDate(2024, 1, 3);
    }
    void datePickerIsOneStop()
    {
        QFETCH(QList<int>, caretKeys);
        QFETCH(QDate, afterUp);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        auto *picker = new QDateEdit(QDate(2024, 1, 2), &window);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setCalendarPopup(true);
        auto *after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(picker);
        layout->addWidget(after);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        auto caretIntoThePart = [&] {
            for (int key : caretKeys)
                QTest::keyClick(picker, Qt::Key(key));
        };

        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), picker);
        caretIntoThePart();
        QTest::keyClick(picker, Qt::Key_Up);
        QCOMPARE(picker->date(), afterUp);
        // Tab leaves the picker at once, whichever part holds the caret, instead of stepping on to
        // the picker's next part.
        QTest::keyClick(picker, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);

        QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), picker);
        caretIntoThePart();
        QTest::keyClick(picker, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), before);
        // Shift+Tab only moves the focus away: the date set by Up is kept.
        QCOMPARE(picker->date(), afterUp);
    }

    void passwordsEchoStars()
    {
        QLineEdit password;
        password.setEchoMode(QLineEdit::Password);
        password.setText(QStringLiteral("ab1"));
        // The conventions make every password echo as '*', one star for each character typed.
        QCOMPARE(password.displayText(), QStringLiteral("***"));
        // Installing again changes nothing.
        ui::installEditConventions(qApp);
        QLineEdit again;
        again.setEchoMode(QLineEdit::Password);
        again.setText(QStringLiteral("x"));
        QCOMPARE(again.displayText(), QStringLiteral("*"));
    }

    // A card number, a code or a password holding a line break can never be typed
    // or swiped again: an edit that would bring one in is refused whole.
    void editsBringingControlCharactersAreRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        // The rows cover each route of entry and each kind of character: C0 controls, DEL, NEL,
        // and the Unicode line and paragraph separators.
        QTest::newRow("Ctrl+V, a line break") << "Ctrl+V" << "12\n34";
        QTest::newRow("Ctrl+V, a spreadsheet cell") << "Ctrl+V" << "12\r\n";
        QTest::newRow("Shift+Insert, a tab") << "Shift+Insert" << "12\t34";
        QTest::newRow("the menu's paste") << "menu" << "12\n";
        QTest::newRow("a line separator") << "Ctrl+V" << QStringLiteral("12") + QChar(0x2028) + QStringLiteral("34");
        QTest::newRow("a paragraph separator") << "Ctrl+V" << QStringLiteral("12") + QChar(0x2029);
        QTest::newRow("NEL") << "Ctrl+V" << QStringLiteral("12") + QChar(0x85);
        QTest::newRow("DEL") << "Ctrl+V" << QStringLiteral("12") + QChar(0x7f);
        QTest::newRow("SOH") << "Ctrl+V" << QChar(0x01) + QStringLiteral("12");
        QTest::newRow("an input method's text") << "input method" << "12\n34";
        QTest::newRow("a key whose text ends in a line break") << "key" << "1\n";
    }
    void editsBringingControlCharactersAreRefused()
    {
        QFETCH(QString, how);
        QFETCH(QString, text);
        UiScript script;
        CardNumber f;
        QSignalSpy edited(f.edit, &QLineEdit::textEdited);
        bringIn(f.edit, how, text);
        // The edit is refused whole, not filtered: neither the text nor the caret changes, and no
        // part of the pasted text is kept.
        QCOMPARE(f.edit->text(), QStringLiteral("AB"));
        QCOMPARE(f.edit->cursorPosition(), 1);
        QCOMPARE(edited.count(), 0);   // no window ever sees the refused text
        // The box is posted, not shown inside the edit: it only appears after the event loop runs
        // in the next step.
        QVERIFY(script.texts().isEmpty());   // the box follows the edit, not inside it
        QCoreApplication::processEvents();
        QCOMPARE(script.texts(), QStringList{Refusal});
        QCOMPARE(script.messages().first().title, QStringLiteral("提示"));
        QCOMPARE(script.messages().first().icon, ui::Icon::Error);
        // The box is owned by the window that holds the field.
        QCOMPARE(script.messages().first().owner, &f.window);
        // The operator goes on where they were.
        QTest::keyClicks(f.edit, QStringLiteral("x"));
        QCOMPARE(f.edit->text(), QStringLiteral("AxB"));
    }

    void ordinaryInputPasses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::newRow("a paste") << "Ctrl+V" << "1 2" << "A1 2B";
        QTest::newRow("Chinese") << "input method" << "卡" << "A卡B";
        QTest::newRow("a key") << "key" << "7" << "A7B";
        // A card reader's Enter and control keys are keys, not text.
        QTest::newRow("Ctrl+J") << "Ctrl+J" << "" << "AB";
        QTest::newRow("Enter") << "Enter" << "" << "AB";
    }
    void ordinaryInputPasses()
    {
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QString, after);
        UiScript script;
        CardNumber f;
        if (how == QLatin1String("Ctrl+J"))
            QTest::keyClick(f.edit, Qt::Key_J, Qt::ControlModifier);
        else if (how == QLatin1String("Enter"))
            QTest::keyClick(f.edit, Qt::Key_Return);
        else
            bringIn(f.edit, how, text);
        // The events are processed first, so that a posted box, if there were one, would show up
        // in script.texts().
        QCoreApplication::processEvents();
        QCOMPARE(f.edit->text(), after);
        QVERIFY(script.texts().isEmpty());
    }

    // A text the program puts in (a stored value) is shown and kept as it is, and
    // stays editable; the operator's edits still bring no new break in.
    void storedTextStaysAsItIs()
    {
        UiScript script;
        CardNumber f;
        QSignalSpy entered(f.edit, &QLineEdit::returnPressed);
        // A break that the program puts in through setText is kept in the field as it is, and
        // brings up no box.
        f.edit->setText(QStringLiteral("A\nB"));
        QCoreApplication::processEvents();
        QCOMPARE(f.edit->text(), QStringLiteral("A\nB"));
        QVERIFY(f.edit->hasAcceptableInput());
        // Return is still reported as returnPressed while the field holds the stored break.
        QTest::keyClick(f.edit, Qt::Key_Return);
        QCOMPARE(entered.count(), 1);

        QTest::keyClicks(f.edit, QStringLiteral("C"));
        QCOMPARE(f.edit->text(), QStringLiteral("A\nBC"));
        // Pasting another break is refused, even though the field already holds one that was
        // stored.
        f.paste(QStringLiteral("\n"));
        QCOMPARE(f.edit->text(), QStringLiteral("A\nBC"));
        QCoreApplication::processEvents();
        QCOMPARE(script.texts(), QStringList{Refusal});

        // Deleting the stored break and taking the deletion back.
        f.edit->setCursorPosition(2);
        QTest::keyClick(f.edit, Qt::Key_Backspace);
        QCOMPARE(f.edit->text(), QStringLiteral("ABC"));
        QTest::keyClick(f.edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.edit->text(), QStringLiteral("A\nBC"));
        // Ctrl+Shift+Z redoes the removal; a second undo brings the stored break back once more.
        QTest::keyClick(f.edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.edit->text(), QStringLiteral("ABC"));
        QTest::keyClick(f.edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.edit->text(), QStringLiteral("A\nBC"));
        // Undo and redo only go back to texts the field held: still guarded after them.
        f.paste(QStringLiteral("\t"));
        QCOMPARE(f.edit->text(), QStringLiteral("A\nBC"));
        QCoreApplication::processEvents();

        // The program clears the field for the next card: a break is refused again.
        f.edit->clear();
        f.paste(QStringLiteral("1\n"));
        QCOMPARE(f.edit->text(), QString());
        QCoreApplication::processEvents();
        // There are three refusals in all: the "\n", the "\t" and the "1\n" pastes.
        QCOMPARE(script.texts(), (QStringList{Refusal, Refusal, Refusal}));
    }

    void theBoxNamesTheField_data()
    {
        QTest::addColumn<QString>("caption");   // empty: no label names the field
        QTest::addColumn<bool>("combo");
        QTest::addColumn<QString>("message");
        // The name is the caption with its spaces and a trailing full-width colon removed; with no
        // label the message says "此处" in place of a name.
        QTest::newRow("a label spaced out") << "卡    号" << false << "“卡号”不能含有换行符或控制字符！";
        QTest::newRow("a label with a colon") << "卡号前缀：" << false << "“卡号前缀”不能含有换行符或控制字符！";
        QTest::newRow("an editable combo box") << "操作员编号" << true << "“操作员编号”不能含有换行符或控制字符！";
        QTest::newRow("no label") << "" << false << "此处不能含有换行符或控制字符！";
    }
    void theBoxNamesTheField()
    {
        QFETCH(QString, caption);
        QFETCH(bool, combo);
        QFETCH(QString, message);
        UiScript script;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QWidget *field = nullptr;
        QLineEdit *edit = nullptr;
        if (combo) {
            // The label is tied to the combo box, but the paste goes into its line edit, and the
            // box still names the field by the combo's caption.
            auto *c = ui::control<QComboBox>(&window, "cbusername");
            c->setEditable(true);
            field = c;
            edit = c->lineEdit();
        } else {
            edit = ui::control<QLineEdit>(&window, "Edit8");
            field = edit;
        }
        if (!caption.isEmpty())
            layout->addWidget(ui::label(&window, "Label1", caption, field));
        layout->addWidget(field);
        window.show();
        edit->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("0001\n"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        // The whole paste is refused, so even the "0001" before the break never reaches the field.
        QCOMPARE(edit->text(), QString());
        QCOMPARE(script.texts(), QStringList{message});
    }

    // Spin boxes and date edits judge their text themselves.
    void spinAndDateEditsKeepTheirOwnJudges()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *spin = new QSpinBox(&window);
        auto *date = new QDateEdit(&window);
        layout->addWidget(spin);
        layout->addWidget(date);
        // The validators are taken before the window is shown and compared after it, so the
        // conventions must leave these inner line edits' own validators in place.
        const QValidator *spinJudge = spin->findChild<QLineEdit *>()->validator();
        const QValidator *dateJudge = date->findChild<QLineEdit *>()->validator();
        window.show();
        QCOMPARE(spin->findChild<QLineEdit *>()->validator(), spinJudge);
        QCOMPARE(date->findChild<QLineEdit *>()->validator(), dateJudge);
        spin->setFocus();
        // Ctrl+A selects the spin box's text, so typing 7 replaces it and the value becomes 7.
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, QStringLiteral("7"));
        QCOMPARE(spin->value(), 7);
    }
};

QTEST_MAIN(EditConventionsTest)
#include "test_edit_conventions.moc"
