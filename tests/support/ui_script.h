#pragma once

#include "gui/widgets/dialogs.h"
#include "gui/widgets/message_box.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <utility>

class QDialog;

// Answers the program's message boxes, modal dialogs and file dialogs while it
// lives, and records what was shown. Unscripted boxes are answered OK; an
// unscripted modal dialog is rejected; an unscripted file dialog is cancelled.
class UiScript {
public:
    UiScript();
    ~UiScript();

    // Queue of answers for the next boxes, in order.
    void answer(ui::Answer a) { answers_.append(a); }
    void answerCancelAt(int boxNumber);   // 1-based: that box is answered Cancel
    // Next modal dialogs, in order.
    void onModal(std::function<int(QDialog *)> f) { modals_.append(std::move(f)); }
    // Next file dialogs, in order.
    void onFile(std::function<QString(ui::FileDialogRequest &)> f) { files_.append(std::move(f)); }
    void file(const QString &path) { files_.append([path](ui::FileDialogRequest &) { return path; }); }
    // Runs act once, when a box with this text is shown, before it is answered
    // (something happens while the box is up).
    void whenShown(const QString &text, std::function<void()> act) { whenShown_.append({text, std::move(act)}); }

    const QList<ui::MessageRequest> &messages() const { return messages_; }
    QStringList texts() const;
    QString lastText() const { return messages_.isEmpty() ? QString() : messages_.last().text; }
    int modalCount() const { return modalCount_; }
    // The last modal dialog shown (an unscripted one is rejected), or null.
    QDialog *lastModal() const { return lastModal_; }
    const QList<ui::FileDialogRequest> &fileRequests() const { return fileRequests_; }
    void clear() { messages_.clear(); }

private:
    QList<ui::Answer> answers_;
    QList<int> cancelAt_;
    QList<std::function<int(QDialog *)>> modals_;
    QList<std::function<QString(ui::FileDialogRequest &)>> files_;
    QList<std::pair<QString, std::function<void()>>> whenShown_;
    QList<ui::MessageRequest> messages_;
    QList<ui::FileDialogRequest> fileRequests_;
    int modalCount_ = 0;
    QDialog *lastModal_ = nullptr;
};
