#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QWidget;

// The steps an operation takes once its change is committed (the lists that show it,
// the holder's message, the receipt): none of them can undo what was saved. Each step
// runs whatever failed before it; what failed is told afterwards in one box saying the
// operation is saved, never as a failed save.
class AfterCommit {
public:
    // Runs f; a failure is noted under the step's name.
    void run(const QString &step, const std::function<void()> &f);
    // After the operation's success box (successText): the box with what failed, if
    // anything did. A database file gone under the connection is passed on here instead.
    void report(QWidget *window, const QString &successText) const;

private:
    QStringList failures_;
    std::exception_ptr gone_;
};
