/*
 * Installs handlers for message boxes, modal dialogs and file dialogs, and removes them on
 * destruction. Each handler records the request, then uses the next scripted answer or falls back
 * to a default.
 */
#include "support/ui_script.h"

#include <QDialog>

UiScript::UiScript()
{
    ui::setMessageHandler([this](const ui::MessageRequest &r) {
        messages_.append(r);
        // Only the first action registered for this text runs and is removed, before the answer is
        // chosen.
        for (qsizetype i = 0; i < whenShown_.size(); ++i) {
            if (whenShown_[i].first == r.text) {
                const auto act = whenShown_.takeAt(i).second;
                act();
                break;
            }
        }
        // messages_ already holds this box, so its size is the box's 1-based number. After clear()
        // the numbering starts again. A Cancel here leaves the answer queue untouched.
        if (cancelAt_.contains(int(messages_.size())))
            return ui::Answer::Cancel;
        if (!answers_.isEmpty())
            return answers_.takeFirst();
        return ui::Answer::Ok;
    });
    ui::setModalHandler([this](QDialog *d) {
        ++modalCount_;
        // Recorded even when the dialog is rejected unscripted.
        lastModal_ = d;
        if (modals_.isEmpty())
            return int(QDialog::Rejected);
        auto f = modals_.takeFirst();
        return f(d);
    });
    ui::setFileHandler([this](ui::FileDialogRequest &r) {
        fileRequests_.append(r);
        if (files_.isEmpty())
            return QString();
        auto f = files_.takeFirst();
        return f(r);
    });
}

UiScript::~UiScript()
{
    ui::setMessageHandler({});
    ui::setModalHandler({});
    ui::setFileHandler({});
}

void UiScript::answerCancelAt(int boxNumber) { cancelAt_.append(boxNumber); }

QStringList UiScript::texts() const
{
    QStringList r;
    for (const auto &m : messages_)
        r << m.text;
    return r;
}
