// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config_image.h"
#include "device/hid_library.h"
#include "editor/app/editor.h"
#include "editor/commands/device_commands.h"
#include "editor/commands/save_prompt.h"
#include "editor/dialogs/unit_choice_dialog.h"
#include "editor/transfer/transfer_status_window.h"
#include "controls.h"
#include "fake_prompts.h"
#include "support/other_product_library.h"
#include "support/sample_image.h"
#include "support/sim_fixture.h"

namespace vpe::editor {

using vpe::test::SampleImage;

// The editor's commands that take a board, for tables that try each.
enum class BoardCommand { Write, Read, Verify };

// A simulated board whose registers hold `image`, for a test to change further before plugging it.
inline vpe::test::SimBoard BoardHolding(const vpe::ConfigImage& image, std::string_view serial = "1001")
{
    auto board = vpe::test::SimBoard::WithSerial(serial);
    board.registers.assign(image.begin(), image.end());
    board.registers[0] = 0;
    return board;
}

// The scripted prompts, noting for every message box whether the status window was on
// screen when it came up. Units() is the scripted chooser unless a real window is asked for.
class DevicePrompts final : public Prompts {
public:
    struct Shown {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
        bool statusUp;  // a TransferStatusWindow was visible
        bool overStatus;  // the box's owner was that TransferStatusWindow
    };

    Answer Message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                   Buttons buttons = Buttons::Ok) override
    {
        const TransferStatusWindow* status = VisibleStatus();
        shown.push_back({text, title, icon, buttons, status != nullptr, status != nullptr && parent == status});
        return fake.Message(parent, text, title, icon, buttons);
    }
    void ShowReport(QWidget* parent, const Report& report) override
    {
        reportsOverStatus.push_back(VisibleStatus() != nullptr);
        fake.ShowReport(parent, report);
    }
    QString OpenFileName(QWidget* parent, const QString& folder) override { return fake.OpenFileName(parent, folder); }
    QString SaveFileName(QWidget* parent, const QString& startName) override
    {
        return fake.SaveFileName(parent, startName);
    }
    QString PdfFileName(QWidget* parent) override { return fake.PdfFileName(parent); }
    std::optional<vpe::KeyChord> ChooseKey(QWidget* parent, const KeyRequest& request) override
    {
        return fake.ChooseKey(parent, request);
    }
    vpe::UnitChooser& Units() override
    {
        if (useRealUnits) {
            if (!realUnits)
                realUnits = std::make_unique<UnitChoiceDialog>(vpe::TwipsPerPixel{15.0});
            return *realUnits;
        }
        return fake.units;
    }

    static TransferStatusWindow* VisibleStatus()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* status = qobject_cast<TransferStatusWindow*>(w); status != nullptr && status->isVisible())
                return status;
        return nullptr;
    }
    static int StatusWindows()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<TransferStatusWindow*>(w) != nullptr ? 1 : 0;
        return n;
    }

    FakePrompts fake;
    std::vector<Shown> shown;
    // For each report: whether a TransferStatusWindow was still on screen.
    std::vector<bool> reportsOverStatus;
    bool useRealUnits = false;
    std::unique_ptr<UnitChoiceDialog> realUnits;
};

// Watches every status window that comes up: the text it shows first, and each progress
// text with what its label showed at that moment.
class StatusWatcher final : public QObject {
public:
    StatusWatcher() { qApp->installEventFilter(this); }
    ~StatusWatcher() override { qApp->removeEventFilter(this); }
    StatusWatcher(const StatusWatcher&) = delete;
    StatusWatcher& operator=(const StatusWatcher&) = delete;

    struct Step {
        QString text;
        QString label;
        bool visible;
    };

    int shown = 0;
    QStringList firstTexts;
    std::vector<Step> steps;
    // Runs as the status window takes each progress text, while the transfer goes on.
    std::function<void(TransferStatusWindow&, int step)> onStep;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* status = qobject_cast<TransferStatusWindow*>(watched);
        if (status == nullptr || seen_.contains(status))
            return false;
        seen_.append(status);
        ++shown;
        firstTexts.append(status->StatusLabel()->text());
        connect(status, &TransferStatusWindow::statusSet, this, [this, status](const QString& text) {
            steps.push_back({text, status->StatusLabel()->text(), status->isVisible()});
            if (onStep)
                onStep(*status, static_cast<int>(steps.size()));
        });
        return false;
    }

private:
    QList<QPointer<TransferStatusWindow>> seen_;
};

// The editor as start-up builds it around the board library bound at run time as the editor
// binds it, a directory of simulated boards, and device commands whose read asks the save
// prompt with a Save the test steers. The simulated boards carry `boardsProductId`.
struct DeviceFixture {
    vpe::test::SimDir sim;
    DevicePrompts prompts;
    std::unique_ptr<vpe::HidLibrary> hid;
    std::unique_ptr<vpe::test::OtherProductLibrary> otherModel;
    std::unique_ptr<Editor> editor;
    MainWindow* window = nullptr;
    Document* document = nullptr;
    StatusWatcher watcher;
    // What the document's Save does when the read's save prompt is answered Yes.
    bool saveSucceeds = true;
    int saves = 0;
    std::unique_ptr<SavePrompt> askToSave;
    std::unique_ptr<DeviceCommands> commands;

    explicit DeviceFixture(std::int32_t boardsProductId = vpe::kProductId)
    {
        sim.Activate();
        hid = vpe::MakeRuntimeHidLibrary(VELMORPE_LIBRARY_FILE, [](const std::string&) {});
        if (boardsProductId != vpe::kProductId)
            otherModel = std::make_unique<vpe::test::OtherProductLibrary>(*hid, boardsProductId);
        editor = std::make_unique<Editor>(prompts, otherModel ? *otherModel : *hid);
        window = &editor->Window();
        document = &editor->GetDocument();
        askToSave = std::make_unique<SavePrompt>(*document, prompts, *window, [this] {
            ++saves;
            if (saveSucceeds)
                document->SetModified(false);
            return saveSucceeds;
        });
        commands = std::make_unique<DeviceCommands>(*document, editor->Session(), *askToSave, prompts, *window);
    }

    void Plug(int unit, const vpe::test::SimBoard& board) const { sim.WriteBoard(unit, board); }
    void PlugWithImage(int unit, const vpe::ConfigImage& image, std::string_view serial = "1001") const
    {
        sim.WriteBoard(unit, BoardHolding(image, serial));
    }

    bool Busy() const { return editor->Gate().Busy(); }

    void Write()
    {
        RunToEnd([this] { commands->Write(vpe::kProductId); });
    }
    void Read()
    {
        RunToEnd([this] { commands->Read(vpe::kProductId); });
    }

    // Runs the editor's own `command`, as its menu does, to the end of its transfer.
    void Run(BoardCommand command, std::int32_t productId = vpe::kProductId)
    {
        RunToEnd([this, command, productId] {
            switch (command) {
            case BoardCommand::Write:
                editor->Devices().Write(productId);
                break;
            case BoardCommand::Read:
                editor->Devices().Read(productId);
                break;
            case BoardCommand::Verify:
                editor->Verify().Verify(productId);
                break;
            }
        });
    }

    // Starts a command and, when it started a transfer, waits until the session has ended.
    template <class Start>
    void RunToEnd(Start start)
    {
        QSignalSpy finished(&editor->Session(), &DeviceSession::finished);
        const bool wasBusy = Busy();
        start();
        if (!wasBusy && finished.isEmpty() && Busy())
            QVERIFY(finished.wait(20000));
    }
};

// Whether a transfer that went through asks the board its serial number for the success
// message (it does unless the unit choice already showed it), and whether the board answers.
enum class SerialAsked { Yes, No, Fails };

// The lines a board logs for the editor's write of `image`: 94 registers, the closing report,
// then the serial-number query when it is asked.
inline std::vector<std::string> WriteLog(const vpe::ConfigImage& image, SerialAsked asked = SerialAsked::Yes)
{
    std::vector<std::string> lines{"open"};
    for (int reg = vpe::kFirstRegister; reg <= vpe::kLastRegister; ++reg)
        lines.push_back(vpe::test::WriteLine(reg, vpe::RegisterValue(image, reg)));
    lines.push_back("02 81 00 fe 9a 00");
    if (asked != SerialAsked::No)
        lines.push_back(vpe::test::SerialQueryLine(asked == SerialAsked::Fails));
    lines.push_back("close");
    return lines;
}

// The board's log of a read that went through: every register once, nothing written, then the
// serial-number query when it is asked.
inline std::vector<std::string> ReadLog(SerialAsked asked = SerialAsked::Yes)
{
    std::vector<std::string> lines{"open"};
    for (int reg = vpe::kFirstRegister; reg <= vpe::kLastRegister; ++reg)
        lines.push_back(vpe::test::ReadLine(reg));
    if (asked != SerialAsked::No)
        lines.push_back(vpe::test::SerialQueryLine(asked == SerialAsked::Fails));
    lines.push_back("close");
    return lines;
}

// Log lines as one text, so that a mismatch shows where.
inline QString Join(const std::vector<std::string>& lines)
{
    QStringList out;
    for (const std::string& line : lines)
        out.append(QString::fromStdString(line));
    return out.join(QLatin1Char('|'));
}

}  // namespace vpe::editor

Q_DECLARE_METATYPE(vpe::editor::BoardCommand)
