// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <QWidget>

// The banner across the top of the main window (Picture2): logo and three texts scaled to
// its height, drawn afresh on every resize and kept until the next one.
class Banner final : public QWidget {
    Q_OBJECT
public:
    explicit Banner(QWidget* parent = nullptr);

    void DrawBanner();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap drawing_;
};
