// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;

namespace vpe::editor {

// What the label editor says once a label holding `length` of at most `limit` characters can take
// no more; empty below the limit. A longer text typed or pasted is cut there, so it is said then.
QString LabelLimitText(qsizetype length, qsizetype limit);

// Shows LabelLimitText under a line editor (above it where there is no room below) while the
// editor is full, and gives it to screen readers as the editor's description.
class LabelLimitNote final : public QObject {
    Q_OBJECT
public:
    explicit LabelLimitNote(QLineEdit& editor);
    ~LabelLimitNote() override;

    QLabel* Note() const { return note_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow();

    QLineEdit& editor_;
    const QString description_;  // the editor's own, before any note
    QPointer<QLabel> note_;
};

}  // namespace vpe::editor
