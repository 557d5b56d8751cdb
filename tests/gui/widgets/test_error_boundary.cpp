/*
 * Throws from a button's click handler once as a DbError and once as a std::runtime_error, then
 * checks through the UiScript's recorded messages that exactly one error box titled Quenby
 * appears.
 */
#include "core/data/db_error.h"
#include "gui/widgets/application.h"
#include "support/ui_script.h"

#include <QPushButton>
#include <QtTest>

// A handler that throws must not end the program: the boundary shows the error.
class ErrorBoundaryTest : public QObject {
    Q_OBJECT
private slots:
    void exceptionInAHandlerBecomesTheQuenbyBox_data()
    {
        QTest::addColumn<bool>("database");
        QTest::newRow("database error") << true;
        QTest::newRow("other error") << false;
    }
    void exceptionInAHandlerBecomesTheQuenbyBox()
    {
        QFETCH(bool, database);
        // Made before the click so that it records the box raised while the click is handled.
        UiScript script;
        QPushButton button;
        connect(&button, &QPushButton::clicked, [database] {
            if (database)
                throw DbError(QStringLiteral("disk I/O error"));
            throw std::runtime_error("boom");
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages()[0].title, QStringLiteral("Quenby"));
        QCOMPARE(script.messages()[0].icon, ui::Icon::Error);
        // Both exception kinds pass their message text through to the box unchanged.
        QCOMPARE(script.lastText(), database ? QStringLiteral("disk I/O error") : QStringLiteral("boom"));
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    ErrorBoundaryTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_error_boundary.moc"
