#pragma once

#include <QBasicTimer>
#include <QWidget>

// A line of text that scrolls from right to left without end, one pixel per step.
class Marquee : public QWidget {
    Q_OBJECT
public:
    explicit Marquee(QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    void setStepInterval(int ms);   // default 18 ms
    int stepInterval() const { return stepMs_; }
    int offset() const { return offset_; }   // x of the text's left edge

    void setPreferredWidth(int w) { preferredWidth_ = w; updateGeometry(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void restartTimer();

    QString text_;
    int offset_ = 0;
    int stepMs_ = 18;
    int preferredWidth_ = 200;
    QBasicTimer timer_;
};
