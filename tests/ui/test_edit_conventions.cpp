/*
 * Checks what installEditConventions does for every widget of the application. When focus reaches
 * a line edit by keyboard, by a FocusChain step or from code, its whole text is selected, so
 * typing replaces it. A mouse click or a return to the window keeps the caret instead. An editable
 * combo selects its text, a date picker is one Tab stop, and password fields show one star per
 * character. Each test builds its own window and waits until it is the active window, because the
 * focus checks depend on that.
 */
#include "ui/edit_conventions.h"
#include "ui/focus_chain.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

namespace {
// A small window: an old number in the first field, a second field, a button.
struct Form {
    // window is declared first, so it already exists when the members below are built with it as
    // their parent; it owns and deletes them.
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
        // The Enter row expects Return in amount to move focus to number through this link.
        keys->link(amount, number);
        // The arrow row expects Up on the button to reach number through this handler, which calls
        // FocusChain::focus.
        keys->on(button, Qt::Key_Up, [this] { ui::FocusChain::focus(number); });
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};
} // namespace

class EditConventionsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test function, so each widget built later is already covered;
    // passwordsEchoStars installs a second time on purpose.
    void initTestCase() { ui::installEditConventions(qApp); }

    void howTheFocusArrives_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("after");   // the field after the next swipe "B2"
        // Tab from the button, the last widget in creation order, wraps round to number; Shift+Tab
        // from amount steps back to it.
        QTest::newRow("Tab") << "tab" << "B2";
        QTest::newRow("Shift+Tab") << "backtab" << "B2";
        QTest::newRow("Enter chain") << "enter" << "B2";
        QTest::newRow("arrow key") << "arrow" << "B2";
        QTest::newRow("a handler") << "handler" << "B2";
        // In the last two rows the old "A1" must stay, and the typed text follows it at the caret.
        QTest::newRow("mouse click places the caret") << "mouse" << "A1B2";
        QTest::newRow("window active again") << "reactivate" << "A1B2";
    }
    void howTheFocusArrives()
    {
        QFETCH(QString, how);
        QFETCH(QString, after);
        Form f;
        if (how == "tab") {
            // Each case first puts focus somewhere other than where the check expects it, so the
            // check below sees a fresh arrival on number.
            f.button->setFocus(Qt::MouseFocusReason);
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
            f.amount->setFocus(Qt::MouseFocusReason);
            // setFocus without a reason uses Qt::OtherFocusReason, which is what focus set from
            // code carries.
            f.number->setFocus();
        } else if (how == "mouse") {
            // amount takes focus first, so it is the click itself that brings focus to number.
            f.amount->setFocus(Qt::MouseFocusReason);
            // A click right of the text puts the caret after it.
            QTest::mouseClick(f.number, Qt::LeftButton, {}, QPoint(f.number->width() - 4, f.number->height() / 2));
            QVERIFY(!f.number->hasSelectedText());
        } else {
            f.number->setFocus(Qt::MouseFocusReason);
            // The caret goes to the end with no selection, so this row shows whether reactivation
            // keeps it there or selects the text again.
            f.number->end(false);
            // A second top-level window; activating it and then the form again returns focus to
            // number with Qt::ActiveWindowFocusReason.
            QWidget other;
            other.show();
            QApplication::setActiveWindow(&other);
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QApplication::setActiveWindow(&f.window);
            QVERIFY(QTest::qWaitForWindowActive(&f.window));
        }
        QCOMPARE(QApplication::focusWidget(), f.number);
        // With all of "A1" selected, typing "B2" replaces it; with only a caret at the end, it
        // appends to give "A1B2".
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
        // Focusing the other field first makes the combo's focus a fresh arrival.
        other->setFocus();
        combo->setFocus();
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("0001"));
    }

    // A date picker is one stop of Tab and Shift+Tab from whichever part the caret is in;
    // the arrow keys change that part.
    void datePickerIsOneStop_data()
    {
        QTest::addColumn<QList<int>>("caretKeys");   // put the caret into one part of "2024-01-02"
        QTest::addColumn<QDate>("afterUp");
        const int L = Qt::Key_Left;
        QTest::newRow("year") << QList<int>{Qt::Key_Home} << QDate(2025, 1, 2);
        // In "2024-01-02" the year fills positions 0 to 3, the month 5 to 6 and the day 8 to 9;
        // End puts the caret at 10 and four Left steps bring it to 6, inside the month.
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
        // Tab from inside any part must leave the picker for after, not step on to the next part
        // of the date.
        QTest::keyClick(picker, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);

        QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), picker);
        caretIntoThePart();
        // Shift+Tab likewise leaves for before, and the date raised by Up stays as it was.
        QTest::keyClick(picker, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), before);
        QCOMPARE(picker->date(), afterUp);
    }

    void passwordsEchoStars()
    {
        QLineEdit password;
        password.setEchoMode(QLineEdit::Password);
        password.setText(QStringLiteral("ab1"));
        // Three characters give three stars.
        QCOMPARE(password.displayText(), QStringLiteral("***"));
        // Installing again changes nothing.
        ui::installEditConventions(qApp);
        QLineEdit again;
        again.setEchoMode(QLineEdit::Password);
        again.setText(QStringLiteral("x"));
        QCOMPARE(again.displayText(), QStringLiteral("*"));
    }
};

QTEST_MAIN(EditConventionsTest)
#include "test_edit_conventions.moc"
