#pragma once

#include <QBasicTimer>
#include <QDateTime>
#include <QLabel>

// A running clock: the workstation's long date followed by its long time.
class ClockLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClockLabel(QWidget *parent = nullptr);

    static QString textFor(const QDateTime &at);
    void refresh();   // shows the current time now

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer timer_;
};
