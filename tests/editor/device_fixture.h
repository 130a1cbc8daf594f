// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config_image.h"
#include "device/hid_library.h"
#include "editor/device_commands.h"
#include "editor/form1.h"
#include "editor/frm_multi_units.h"
#include "editor/frm_status.h"
#include "editor/module1.h"
#include "fake_prompts.h"
#include "support/sim_fixture.h"

// The scripted prompts, noting for every message box whether the status window was on
// screen when it came up. Units() is the scripted chooser unless a real window is asked for.
class DevicePrompts final : public Prompts {
public:
    struct Shown {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
        bool statusUp;        // a frmStatus was visible
        bool overStatus;      // the box's owner was that frmStatus
    };

    Answer Message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                   Buttons buttons = Buttons::Ok) override
    {
        const frmStatus* status = VisibleStatus();
        shown.push_back({text, title, icon, buttons, status != nullptr, status != nullptr && parent == status});
        return fake.Message(parent, text, title, icon, buttons);
    }
    QString OpenFileName(QWidget* parent) override { return fake.OpenFileName(parent); }
    QString SaveFileName(QWidget* parent) override { return fake.SaveFileName(parent); }
    int ChooseKey(QWidget* parent) override { return fake.ChooseKey(parent); }
    vpe::UnitChooser& Units() override
    {
        if (useRealUnits) {
            if (!realUnits)
                realUnits = std::make_unique<frmMultiUnits>(15.0F);
            return *realUnits;
        }
        return fake.units;
    }

    static frmStatus* VisibleStatus()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* status = qobject_cast<frmStatus*>(w); status != nullptr && status->isVisible())
                return status;
        return nullptr;
    }
    static int StatusWindows()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<frmStatus*>(w) != nullptr ? 1 : 0;
        return n;
    }

    FakePrompts fake;
    std::vector<Shown> shown;
    bool useRealUnits = false;
    std::unique_ptr<frmMultiUnits> realUnits;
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
    // Runs inside the progress sink, before the pending events are processed.
    std::function<void(frmStatus&, int step)> onStep;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* status = qobject_cast<frmStatus*>(watched);
        if (status == nullptr || seen_.contains(status))
            return false;
        seen_.append(status);
        ++shown;
        firstTexts.append(status->lblStatus()->text());
        connect(status, &frmStatus::statusSet, this, [this, status](const QString& text) {
            steps.push_back({text, status->lblStatus()->text(), status->isVisible()});
            if (onStep)
                onStep(*status, static_cast<int>(steps.size()));
        });
        return false;
    }

private:
    QList<QPointer<frmStatus>> seen_;
};

// A main window as start-up leaves it, the board library bound at run time as the editor
// binds it, a directory of simulated boards, and the device commands under test.
struct DeviceFixture {
    vpe::test::SimDir sim;
    DevicePrompts prompts;
    std::unique_ptr<vpe::HidLibrary> hid;
    std::unique_ptr<Module1> module;
    std::unique_ptr<Form1> form;
    std::unique_ptr<DeviceCommands> commands;
    StatusWatcher watcher;
    // What the document's Save does when the read's save prompt is answered Yes.
    bool saveSucceeds = true;
    int saves = 0;

    DeviceFixture()
    {
        sim.Activate();
        hid = vpe::MakeRuntimeHidLibrary(VELMORPE_LIBRARY_FILE, [](const std::string&) {});
        module = std::make_unique<Module1>(prompts, *hid);
        module->endProgram = [](int) {};
        form = std::make_unique<Form1>(*module);
        form->ClearVariables();
        form->BuildInputGrid();
        commands = std::make_unique<DeviceCommands>(*form, [this] {
            ++saves;
            if (saveSucceeds)
                module->modified = false;
        });
    }

    void Plug(int unit, const vpe::test::SimBoard& board) const { sim.WriteBoard(unit, board); }
    void PlugWithImage(int unit, const vpe::ConfigImage& image, std::string_view serial = "1001") const
    {
        auto board = vpe::test::SimBoard::WithSerial(serial);
        board.registers.assign(image.begin(), image.end());
        board.registers[0] = 0;
        sim.WriteBoard(unit, board);
    }

    void Write() { commands->SendConfiguration(vpe::kProductId); }
    void Read() { commands->ReceiveConfiguration(vpe::kProductId); }
};

// The lines a board logs for the editor's write of `image`: 94 registers, then the closing report.
inline std::vector<std::string> WriteLog(const vpe::ConfigImage& image)
{
    std::vector<std::string> lines{"open"};
    for (int reg = vpe::kFirstRegister; reg <= vpe::kLastRegister; ++reg)
        lines.push_back(vpe::test::WriteLine(reg, vpe::RegisterValue(image, reg)));
    lines.push_back("02 81 00 fe 9a 00");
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

// A configuration that differs from the default everywhere an image can hold it and that
// comes back unchanged through the controls: input flags 0 or 8..15, AUX flags 0..15.
inline vpe::ConfigImage SampleImage()
{
    vpe::ConfigImage image{};
    image[0] = vpe::kImageTag;
    for (int e = 0; e < vpe::kEntryCount; ++e) {
        const bool input = e < vpe::kInputCount;
        image[vpe::FlagsOffset(e)] = static_cast<std::uint8_t>(input ? (e % 3 == 0 ? 0 : 8 + e % 8) : e % 16);
        image[vpe::KeyOffset(e)] = static_cast<std::uint8_t>(4 + e);
    }
    image[vpe::KeyOffset(5)] = 232;  // a mouse button
    image[vpe::kOptionsOffset] = 8 | 1;
    return image;
}
