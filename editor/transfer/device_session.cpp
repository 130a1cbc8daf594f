// SPDX-License-Identifier: MIT
#include "editor/transfer/device_session.h"

#include <utility>

#include "device/permission_help.h"
#include "device/stoppable_library.h"
#include "device/units.h"
#include "editor/dialogs/prompts.h"
#include "editor/transfer/transfer_gate.h"
#include "editor/transfer/transfer_status_window.h"
#include "ui/screen_ratio.h"

namespace vpe::editor {

namespace {

// The unit choice as the user sees it, noting the serial number of the board picked.
class PickedUnitNote final : public UnitChooser {
public:
    explicit PickedUnitNote(UnitChooser& shown) : shown_(shown) {}
    void ProcessEvents() override { shown_.ProcessEvents(); }
    void ShowDetecting() override { shown_.ShowDetecting(); }
    int Choose(const std::array<std::string, kMaxUnits>& texts, int found, UnitUse use) override
    {
        const int unit = shown_.Choose(texts, found, use);
        if (unit >= 1 && unit <= kMaxUnits)
            picked = texts.at(static_cast<std::size_t>(unit - 1));
        return unit;
    }
    std::string picked;

private:
    UnitChooser& shown_;
};

}  // namespace

QString FailedWriteMessage()
{
    return QStringLiteral("Device I/O Error\n\nThe VELMOR-PE may now hold a partly written configuration. "
                          "Write it again before using it.");
}

QString DeviceNotFoundMessage()
{
    QString text = QStringLiteral("Device Not Found\n\nCheck that the VELMOR-PE is plugged in and its USB cable is "
                                  "seated at both ends; try another cable or USB port.");
#ifdef Q_OS_LINUX
    text += QStringLiteral(" If it is plugged in, check that the VELMOR-PE udev rule is installed and the board was "
                           "plugged in again since.");
#endif
    return text;
}

QString InterruptedBy(const QString& text, int signal)
{
    if (signal == 0)
        return text;
    return text + QStringLiteral("\n\nInterrupted by ") + QLatin1String(StopSignalName(signal)) + QLatin1Char('.');
}

QString NamingTheBoard(const QString& text, const TransferOutcome& outcome)
{
    // Which board it was, by the serial number its unit button shows, when it is known.
    if (outcome.unitText.empty())
        return text;
    return text + QStringLiteral("\n\nBoard: Unit ") + QString::fromStdString(outcome.unitText);
}

DeviceSession::DeviceSession(HidLibrary& hid, Prompts& prompts, TransferGate& gate, QWidget& owner)
    : hid_(hid), prompts_(prompts), gate_(gate), owner_(owner), runner_(hid)
{
    connect(&runner_, &TransferRunner::finished, this, &DeviceSession::TransferEnded);
}

DeviceSession::~DeviceSession() = default;

bool DeviceSession::Busy() const { return gate_.Busy(); }

void DeviceSession::Write(std::int32_t productId, const ConfigImage& image, Done done)
{
    Run(
        productId, UnitUse::Write,
        [this, productId, image](int unit) { runner_.StartWrite(productId, unit, image, unitText_); }, std::move(done));
}

void DeviceSession::Read(std::int32_t productId, Done done, UnitUse use)
{
    Run(
        productId, use, [this, productId](int unit) { runner_.StartRead(productId, unit, unitText_); },
        std::move(done));
}

void DeviceSession::Run(std::int32_t productId, UnitUse use, const std::function<void(int unit)>& start, Done done)
{
    if (gate_.Busy())
        return;
    gate_.SetBusy(true);
    status_ = std::make_unique<TransferStatusWindow>(HorizontalTwipsPerPixel(), &owner_);
    connect(&runner_, &TransferRunner::progress, status_.get(), &TransferStatusWindow::SetStatus);
    status_->ShowModeless();
    PickedUnitNote choice(prompts_.Units());
    const int unit = SelectUnit(hid_, productId, choice, use);
    unitText_ = choice.picked;
    if (unit == 0) {
        End();
        return;
    }
    done_ = std::move(done);
    use_ = use;
    start(unit);
}

void DeviceSession::TransferEnded(const TransferOutcome& outcome)
{
    if (outcome.result == DeviceResult::NotFound)
        prompts_.Message(status_.get(),
                         outcome.openFailure == VELMORPE_ERROR_NO_PERMISSION
                             ? QString::fromStdString(NoPermissionHelp())
                             : DeviceNotFoundMessage(),
                         QStringLiteral("Error"), Prompts::Icon::Exclamation);
    else if (outcome.result == DeviceResult::IoError)
        prompts_.Message(status_.get(),
                         NamingTheBoard(InterruptedBy(use_ == UnitUse::Write ? FailedWriteMessage()
                                                                             : QStringLiteral("Device I/O Error"),
                                                      outcome.stopSignal),
                                        outcome),
                         QStringLiteral("Error"), Prompts::Icon::Exclamation);
    status_.reset();
    if (const Done done = std::exchange(done_, nullptr))
        done(outcome);
    End();
    if (outcome.stopSignal != 0)
        emit stopped(outcome.stopSignal);
}

void DeviceSession::End()
{
    status_.reset();
    gate_.SetBusy(false);
    emit finished();
}

}  // namespace vpe::editor
