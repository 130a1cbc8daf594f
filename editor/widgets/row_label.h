// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QFontMetrics;

namespace vpe::editor {

// What a label cell shows before any cutting: "Input7", or "Input7 — P1 Up" with a label.
QString RowLabelText(const QString& entryName, const QString& userLabel);

// What a label cell `width` pixels wide shows: the entry's name always in full, then as much of
// the user's label as fits, cut with an ellipsis: "Input8 — P1 U…".
QString ShownRowLabel(const QString& entryName, const QString& userLabel, const QFontMetrics& metrics, int width);

// A row's label cell: the entry's plain name ("Input7"), drawn at (1, 1) on every paint,
// followed by the user's label when there is one; a label too long for the column
// is cut with an ellipsis and shown whole in the tooltip. A screen reader reads it as
// "Input7 label: P1 Up".
class RowLabel final : public QWidget {
    Q_OBJECT
public:
    explicit RowLabel(QWidget* parent = nullptr);

    const QString& EntryName() const { return entryName_; }
    void SetEntryName(const QString& name);
    const QString& UserLabel() const { return userLabel_; }
    void SetUserLabel(const QString& label);
    // What the cell shows before any cutting: "Input7" or "Input7 — P1 Up".
    QString FullText() const;
    // Marked in the selection colours, as the input tester marks the rows a press matches.
    bool Highlighted() const { return highlighted_; }
    void SetHighlighted(bool on);

signals:
    // A double-click asks for the label to be edited.
    void editRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void UpdateDescription();

    QString entryName_;
    QString userLabel_;
    bool highlighted_ = false;
};

}  // namespace vpe::editor
