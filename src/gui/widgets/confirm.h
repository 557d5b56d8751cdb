#pragma once

#include <QString>

class QWidget;

namespace ui {
// Three OK/Cancel questions with one title; each next one only after OK.
// True only when all three were answered OK.
bool ConfirmThreeTimes(QWidget *owner, const QString &title, const QString &first, const QString &second,
                       const QString &third);
} // namespace ui
