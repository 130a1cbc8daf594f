// SPDX-License-Identifier: MIT
// Not a test: shows the banner or the About box on a real display so they can be looked at.
//   show_about banner WIDTH [WIDTH...]   banners of the given widths, stacked in one window
//   show_about about                     the About box, modal
#include "data/artwork.h"
#include "about/about_dialog.h"
#include "editor/widgets/banner.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

using namespace vpe;  // NOLINT(google-build-using-namespace)

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1] == "about") {
        AboutDialog dialog;
        return dialog.exec() == QDialog::Accepted ? 0 : 1;
    }
    QWidget host;
    host.setWindowIcon(AppIcon());
    host.setWindowTitle("Banner");
    int top = 0;
    int widest = 0;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const int width = args[i].toInt();
        const int height = width * 141 / 454;
        auto* banner = new vpe::editor::Banner(&host);
        banner->setGeometry(0, top, width, height);
        top += height + 4;
        widest = std::max(widest, width);
    }
    host.resize(std::max(widest, 100), std::max(top, 100));
    host.move(0, 0);
    host.show();
    return app.exec();
}
